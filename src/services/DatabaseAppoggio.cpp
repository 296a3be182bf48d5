#include "services/DatabaseAppoggio.h"

#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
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

Transazione::Transazione(data::Database& db) : db_(db) {
    db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

Transazione::~Transazione() {
    if (!open_)
        return;
    try {
        db_.execute(QStringLiteral("ROLLBACK"));
    } catch (const AppError&) {
        // closing the connection rolls back what is left
    }
}

void Transazione::Commit() {
    db_.execute(QStringLiteral("COMMIT"));
    open_ = false;
}

} // namespace pdv::DatabaseAppoggio
