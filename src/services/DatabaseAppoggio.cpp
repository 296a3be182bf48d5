#include "services/DatabaseAppoggio.h"

#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "platform/win/MsgBox.h"

namespace pdv::DatabaseAppoggio {

QString Percorso() {
    return ResolveAppPath(QStringLiteral("dati/pendova.db"));
}

std::unique_ptr<data::Database> Apri() {
    return data::Database::open(Percorso());
}

bool ErroreBloccato(long number) {
    return number == err::DbTableLocked || number == err::DbExclusive;
}

void MostraBloccato() {
    win::MsgBox(QString::fromUtf8(MessaggioBloccato), win::mb::OkOnly | win::mb::Critical,
                win::ProductTitle());
}

} // namespace pdv::DatabaseAppoggio
