#include "platform/data/TableFiles.h"
#include "tables/AvvisoValori.h"

#include <QStringList>

#include "platform/data/Database.h"

namespace pdv {

QString AvvisoValoriNonLetti(const QString& dbfPath) {
    QList<data::DbfNullValues> nulli;
    quint32 esclusi = 0;
    try {
        nulli = data::DbfValuesReadAsNull(dbfPath);
        esclusi = data::DbfRecordsLeftOut(dbfPath);
    } catch (const std::exception&) {
        return {}; // a table that cannot be read has said so already
    }
    auto quanti = [](long n) {
        return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("valore")
                                                         : QStringLiteral("valori"));
    };
    QStringList vuoti, inParte;
    for (const data::DbfNullValues& n : nulli) {
        if (n.count > 0)
            vuoti << QStringLiteral("%1 (%2)").arg(n.field, quanti(n.count));
        // A number followed by other characters keeps its leading number, which the user
        // should know is not the whole of what is stored.
        if (n.partial > 0)
            inParte << QStringLiteral("%1 (%2, per esempio \"%3\")")
                           .arg(n.field, quanti(n.partial), n.partialExample);
    }
    QStringList frasi;
    if (!vuoti.isEmpty())
        frasi << QStringLiteral("Alcuni valori della tabella non sono validi per il tipo del loro "
                                "campo e sono letti come vuoti (Null): ") +
                     vuoti.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!inParte.isEmpty())
        frasi << QStringLiteral("Alcuni numeri della tabella sono seguiti da altri caratteri e ne "
                                "è letto solo il numero iniziale: ") +
                     inParte.join(QStringLiteral(", ")) + QLatin1Char('.');
    // The header's count is what other programs read too; the records past it are most
    // likely a write cut short, which the user should know is not in the table.
    if (esclusi > 0)
        frasi << (esclusi == 1
                      ? QStringLiteral("Il file della tabella contiene 1 record oltre il numero "
                                       "indicato nella sua intestazione: non è letto.")
                      : QStringLiteral("Il file della tabella contiene %1 record oltre il numero "
                                       "indicato nella sua intestazione: non sono letti.")
                            .arg(esclusi));
    return frasi.join(QLatin1Char('\n'));
}

} // namespace pdv
