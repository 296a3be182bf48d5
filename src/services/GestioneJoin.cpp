#include "services/GestioneJoin.h"

#include "platform/win/AppError.h"
#include "services/DatabaseAppoggio.h"

namespace pdv {
namespace {

EsecutoreJoinProgetto& esecutore() {
    static EsecutoreJoinProgetto value;
    return value;
}

template <typename F> void ignoraErrori(F&& step) {
    try {
        step();
    } catch (const AppError&) {
        // the link tables are emptied as far as they can be; the next start tries again
    }
}

} // namespace

void SvuotaTabelleJoin() {
    std::unique_ptr<data::Database> db;
    ignoraErrori([&] { db = DatabaseAppoggio::Apri(); });
    if (!db)
        return;
    ignoraErrori([&] {
        if (db->openRecordset(QStringLiteral("Select * from CAMPIJOIN ")).recordCount() > 0)
            db->execute(QStringLiteral("DELETE FROM CAMPIJOIN"));
    });
    ignoraErrori([&] { db->execute(QStringLiteral("DELETE FROM LISTAJOIN")); });
    ignoraErrori([&] { db->execute(QStringLiteral("DELETE FROM STRUCTJOIN")); });
    ignoraErrori([&] { db->close(); });
}

void ImpostaEsecutoreJoinProgetto(EsecutoreJoinProgetto value) {
    esecutore() = std::move(value);
}

void EseguiJoinProgetto(const QStringList& joinItems) {
    if (!esecutore())
        throw AppError(err::ObjectMissing,
                       QStringLiteral("Il collegamento del tema %1 non può essere ripristinato.")
                           .arg(joinItems.value(5)));
    esecutore()(joinItems);
}

} // namespace pdv
