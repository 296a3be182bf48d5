#include "tables/CondizioneQuery.h"

#include <QLocale>
#include <QStringList>

#include "platform/data/DataErrors.h"
#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "services/Utility.h"

namespace pdv {

QString VirgoleDecimali(const QString& condition) {
    return data::DecimalPoints(condition, UserLocale()).text();
}

data::SqlText CondizioneDigitata(const QString& condition) {
    const data::SqlText typed = data::DecimalPoints(condition, UserLocale());
    if (NumeroNudo(typed.text()))
        throw AppError(err::DbSqlSyntax, QStringLiteral("Errore di sintassi"));
    return data::CheckUserCondition(typed);
}

bool NumeroNudo(const QString& text) {
    if (text.contains(' '))
        return false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale::c().toDouble(t, &ok);
    if (ok)
        return true;
    QString point = t;
    point.replace(',', '.');
    QLocale::c().toDouble(point, &ok);
    return ok;
}

QString TestoCondizioneTroppoLunga() {
    return QStringLiteral("La condizione è troppo lunga: sono ammessi al massimo %1 caratteri.")
        .arg(UserLocale().toString(kLunghezzaMassimaCondizione));
}

QString TestoCondizioneRifiutata(const QString& engineText, const QString& syntaxMessage) {
    // A condition the engine stopped (too slow, too much memory, the user's stop, too
    // complex) or a table it could not read is no syntax error: the engine's words say what
    // happened. Any fault in what the condition says gets the builder's own message.
    if (data::errors::NotTheStatementsFault(engineText))
        return engineText;
    return syntaxMessage;
}

QString LetteraleTesto(const QString& value) {
    return QLatin1Char('\'') + RaddoppiaApici(value) + QLatin1Char('\'');
}

} // namespace pdv
