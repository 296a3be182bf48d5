#include "platform/data/FieldTypes.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "platform/data/SqlRewrite.h"
#include "platform/base/AppError.h"

namespace pdv::data {
namespace {

AppError refused(const QString& why) {
    return AppError(err::DbSqlSyntax,
                    QStringLiteral("Errore di sintassi nella condizione: %1.").arg(why));
}

// Words that at the outer level end the condition or add a part to the statement.
bool statementWord(const SqlToken& t) {
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"),      QStringLiteral("where"),
        QStringLiteral("group"),  QStringLiteral("having"),    QStringLiteral("window"),
        QStringLiteral("order"),  QStringLiteral("limit"),     QStringLiteral("offset"),
        QStringLiteral("union"),  QStringLiteral("intersect"), QStringLiteral("except"),
        QStringLiteral("values"), QStringLiteral("into"),      QStringLiteral("returning")};
    return t.kind == SqlToken::Kind::Word && words.contains(t.value.toLower());
}

// Names of the engine's own: its catalogue, its pragma functions, its scratch tables and
// savepoints, the schema it shares tables through.
bool engineName(const SqlToken& t) {
    if (!t.isName())
        return false;
    const QString name = t.value.toLower();
    return name.startsWith(QLatin1String("sqlite_")) || name.startsWith(QLatin1String("pragma_")) ||
           name.startsWith(QLatin1String("pdv_"));
}

bool schemaName(const SqlToken& t) {
    if (!t.isName())
        return false;
    const QString name = t.value.toLower();
    return name == QLatin1String("main") || name == QLatin1String("temp") ||
           name == QLatin1String("temporary");
}

} // namespace

SqlText CheckUserCondition(const SqlText& typed) {
    const QString& condition = typed.text();
    const std::vector<SqlToken>& tokens = typed.tokens();
    if (tokens.empty())
        throw refused(QStringLiteral("la condizione è vuota"));
    int depth = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (!t.closed)
            throw refused(QStringLiteral("un testo o un nome tra virgolette non è chiuso"));
        if (t.isSymbol('(')) {
            ++depth;
        } else if (t.isSymbol(')')) {
            if (--depth < 0)
                throw refused(QStringLiteral("una parentesi chiude più di quante ne sono aperte"));
        } else if (t.isSymbol(';') || t.isSymbol('\0')) {
            throw refused(QStringLiteral("la condizione deve essere un'unica espressione"));
        } else if (depth == 0 && statementWord(t)) {
            throw refused(
                QStringLiteral("la condizione deve essere un'unica espressione (%1)").arg(t.value));
        } else if (t.kind == SqlToken::Kind::Parameter) {
            throw refused(QStringLiteral("%1 non è un valore").arg(t.value));
        } else if (engineName(t) ||
                   (schemaName(t) && i + 1 < tokens.size() && tokens[i + 1].isSymbol('.'))) {
            throw refused(QStringLiteral("%1 non è un campo né una tabella").arg(t.value));
        }
    }
    if (depth > 0)
        throw refused(QStringLiteral("una parentesi aperta non è chiusa"));

    // The text between the tokens is blanks and comments; a comment becomes one blank.
    QString out;
    out.reserve(condition.size());
    std::vector<SqlToken> read;
    read.reserve(tokens.size());
    qsizetype at = 0;
    for (const SqlToken& t : tokens) {
        const QStringView gap = QStringView(condition).mid(at, t.pos - at);
        const bool blanksOnly =
            std::all_of(gap.begin(), gap.end(), [](QChar c) { return c.isSpace(); });
        if (blanksOnly)
            out += gap;
        else if (at > 0)
            out += QLatin1Char(' ');
        read.push_back(t);
        read.back().pos = out.size();
        out += QStringView(condition).mid(t.pos, t.len);
        at = t.pos + t.len;
    }
    return SqlText(std::move(out), std::move(read));
}

QString CheckUserCondition(const QString& condition) {
    return CheckUserCondition(SqlText(condition)).text();
}

} // namespace pdv::data
