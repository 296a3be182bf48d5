#include "platform/data/FieldTypes.h"

#include <QLocale>
#include <QSet>

#include "platform/data/SqlRewrite.h"

namespace pdv::data {
namespace {

const std::shared_ptr<const std::vector<SqlToken>>& noTokens() {
    static const auto none = std::make_shared<const std::vector<SqlToken>>();
    return none;
}

// True when the text after a part's last token is blanks only and that token is closed:
// nothing that follows can become part of a string, a quoted name or a comment of it.
bool endsWhole(const SqlText& part) {
    const std::vector<SqlToken>& t = part.tokens();
    const qsizetype end = t.empty() ? 0 : t.back().pos + t.back().len;
    if (!t.empty() && !t.back().closed)
        return false;
    for (qsizetype i = end; i < part.text().size(); ++i)
        if (!part.text().at(i).isSpace())
            return false;
    return true;
}

// Characters that are tokens of their own whatever stands beside them.
bool standsAlone(QChar c) {
    return c == '(' || c == ')' || c == ',' || c == ';';
}

} // namespace

SqlText::SqlText() : tokens_(noTokens()) {}

SqlText::SqlText(const QString& text)
    : text_(text), tokens_(std::make_shared<const std::vector<SqlToken>>(TokenizeSql(text))) {}

SqlText::SqlText(QString text, std::vector<SqlToken> tokens)
    : text_(std::move(text)),
      tokens_(std::make_shared<const std::vector<SqlToken>>(std::move(tokens))) {}

SqlText operator+(const SqlText& a, const SqlText& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    const QChar last = a.text().back();
    const QChar first = b.text().front();
    const bool apart = last.isSpace() || first.isSpace() || standsAlone(last) || standsAlone(first);
    if (!apart || !endsWhole(a))
        return SqlText(a.text() + b.text());
    std::vector<SqlToken> tokens;
    tokens.reserve(a.tokens().size() + b.tokens().size());
    tokens = a.tokens();
    const qsizetype shift = a.text().size();
    for (SqlToken t : b.tokens()) {
        t.pos += shift;
        tokens.push_back(std::move(t));
    }
    return SqlText(a.text() + b.text(), std::move(tokens));
}

SqlText DecimalPoints(const QString& condition, const QLocale& locale) {
    SqlText read(condition);
    if (locale.decimalPoint() != QLatin1String(","))
        return read;
    const std::vector<SqlToken>& in = read.tokens();
    QString text = condition;
    std::vector<SqlToken> out;
    out.reserve(in.size());
    // For every open parenthesis: true when its commas part items (the arguments of a
    // function, the items of an IN list), false for a parenthesis that groups.
    std::vector<bool> lists;
    bool changed = false;
    for (size_t i = 0; i < in.size(); ++i) {
        const SqlToken& t = in[i];
        if (t.isSymbol('(')) {
            // A function's name (quoted or not) or IN just before the parenthesis: its commas
            // part items. After an operator, a word of the language, a number, another
            // parenthesis or nothing, it groups.
            static const QSet<QString> grouping = {
                QStringLiteral("and"),    QStringLiteral("or"),      QStringLiteral("not"),
                QStringLiteral("like"),   QStringLiteral("between"), QStringLiteral("is"),
                QStringLiteral("when"),   QStringLiteral("then"),    QStringLiteral("else"),
                QStringLiteral("case"),   QStringLiteral("where"),   QStringLiteral("glob"),
                QStringLiteral("exists"), QStringLiteral("select")};
            bool list = false;
            if (!out.empty()) {
                const SqlToken& p = out.back();
                list = p.kind == SqlToken::Kind::QuotedName ||
                       (p.kind == SqlToken::Kind::Word && !grouping.contains(p.value.toLower()));
            }
            lists.push_back(list);
        } else if (t.isSymbol(')')) {
            if (!lists.empty())
                lists.pop_back();
        } else if (t.isSymbol(',') && (lists.empty() || !lists.back()) && !out.empty() &&
                   i + 1 < in.size()) {
            SqlToken& before = out.back();
            const SqlToken& after = in[i + 1];
            const bool numbers = before.kind == SqlToken::Kind::Number &&
                                 before.pos + before.len == t.pos &&
                                 after.kind == SqlToken::Kind::Number && after.pos == t.pos + 1 &&
                                 before.value.back().isDigit() && after.value.front().isDigit();
            if (numbers) {
                // The digits before the comma must be a number of their own, not the end of
                // another number's decimals or exponent.
                qsizetype start = before.value.size() - 1;
                while (start > 0 && before.value.at(start - 1).isDigit())
                    --start;
                const QChar lead = start > 0 ? before.value.at(start - 1) : QChar();
                if (!(lead.isLetter() || lead == '_' || lead == '.')) {
                    // The number now reads on through the point, as the tokenizer reads it.
                    text[t.pos] = '.';
                    before.value += QLatin1Char('.') + after.value;
                    before.len += 1 + after.len;
                    changed = true;
                    ++i;
                    continue;
                }
            }
        }
        out.push_back(t);
    }
    if (!changed)
        return read;
    return SqlText(std::move(text), std::move(out));
}

} // namespace pdv::data
