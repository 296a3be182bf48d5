#include "tables/CondizioneQuery.h"

#include <QLocale>
#include <QStringList>
#include <vector>

#include "platform/data/DataErrors.h"
#include "platform/data/Database.h"
#include "platform/base/AppPath.h"
#include "services/Utility.h"

namespace pdv {

QString VirgoleDecimali(const QString& condition) {
    QString out = condition;
    const qsizetype n = out.size();
    // For every open parenthesis: true when its commas part items (the arguments of a
    // function, the items of an IN list), false for a parenthesis that groups.
    std::vector<bool> elenchi;
    QChar quote; // the quote or bracket being read, null outside any
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar(); // a doubled quote closes and opens again
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
        } else if (c == '[') {
            quote = QChar(']');
        } else if (c == '(') {
            // A function's name or IN just before the parenthesis: its commas part items.
            // After an operator, a word of the language (and, or, not, ...), another
            // parenthesis or nothing, it groups.
            qsizetype k = i;
            while (k > 0 && out.at(k - 1).isSpace())
                --k;
            bool elenco = false;
            if (k > 0) {
                const QChar p = out.at(k - 1);
                if (p == ']' || p == '"' || p == '`') {
                    elenco = true; // a quoted name called as a function
                } else if (p.isLetterOrNumber() || p == '_') {
                    qsizetype s = k - 1;
                    while (s > 0 && (out.at(s - 1).isLetterOrNumber() || out.at(s - 1) == '_'))
                        --s;
                    const QString word = out.mid(s, k - s).toLower();
                    static const QStringList grouping = {
                        QStringLiteral("and"),    QStringLiteral("or"),      QStringLiteral("not"),
                        QStringLiteral("like"),   QStringLiteral("between"), QStringLiteral("is"),
                        QStringLiteral("when"),   QStringLiteral("then"),    QStringLiteral("else"),
                        QStringLiteral("case"),   QStringLiteral("where"),   QStringLiteral("glob"),
                        QStringLiteral("exists"), QStringLiteral("select")};
                    // A number before a parenthesis is no name.
                    elenco = !word.front().isDigit() && !grouping.contains(word);
                }
            }
            elenchi.push_back(elenco);
        } else if (c == ')') {
            if (!elenchi.empty())
                elenchi.pop_back();
        } else if (c == ',' && (elenchi.empty() || !elenchi.back()) && i > 0 && i + 1 < n &&
                   out.at(i - 1).isDigit() && out.at(i + 1).isDigit()) {
            // The digits before the comma must be a number of their own, not the end of a
            // name such as POP2011.
            qsizetype start = i - 1;
            while (start > 0 && out.at(start - 1).isDigit())
                --start;
            const bool partOfName =
                start > 0 && (out.at(start - 1).isLetter() || out.at(start - 1) == '_' ||
                              out.at(start - 1) == '.');
            if (!partOfName)
                out[i] = '.';
        }
    }
    return out;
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
