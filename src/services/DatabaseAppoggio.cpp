#include "services/DatabaseAppoggio.h"

#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"

namespace pdv::DatabaseAppoggio {

QString Percorso() { return ResolveAppPath(QStringLiteral("dati/pendova.db")); }

std::unique_ptr<data::Database> Apri() { return data::Database::open(Percorso()); }

bool ErroreBloccato(long number) {
    return number == err::DbTableLocked || number == err::DbExclusive;
}

} // namespace pdv::DatabaseAppoggio
