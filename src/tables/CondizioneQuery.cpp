#include "tables/CondizioneQuery.h"

#include <QLocale>

#include "services/Utility.h"

namespace pdv {

QString VirgoleDecimali(const QString& condition) {
    QString out = condition;
    bool inQuotes = false;
    bool inBrackets = false;
    bool inDoubleQuotes = false;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out.at(i);
        if (inQuotes) {
            if (c == '\'')
                inQuotes = false; // a doubled apostrophe closes and opens again
            continue;
        }
        if (inDoubleQuotes) {
            if (c == '"')
                inDoubleQuotes = false;
            continue;
        }
        if (inBrackets) {
            if (c == ']')
                inBrackets = false;
            continue;
        }
        if (c == '\'') {
            inQuotes = true;
        } else if (c == '"') {
            inDoubleQuotes = true;
        } else if (c == '[') {
            inBrackets = true;
        } else if (c == ',' && i > 0 && i + 1 < n && out.at(i - 1).isDigit() &&
                   out.at(i + 1).isDigit()) {
            // The digits before the comma must be a number of their own, not the end of a
            // name such as POP2011.
            qsizetype start = i - 1;
            while (start > 0 && (out.at(start - 1).isDigit()))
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

QString LetteraleTesto(const QString& value) {
    return QLatin1Char('\'') + RaddoppiaApici(value) + QLatin1Char('\'');
}

} // namespace pdv
