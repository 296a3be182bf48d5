#include "platform/data/SqlRewrite.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "platform/data/FieldTypes.h"

namespace pdv::data {
namespace {

bool isWordStart(QChar c) {
    return c.isLetter() || c == '_' || c.unicode() >= 0x80;
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$' || c.unicode() >= 0x80;
}

// Reads a quoted run that ends at `close`, where a doubled `close` stands for itself;
// `closed` says whether it ends before the text does.
qsizetype readQuoted(const QString& sql, qsizetype i, QChar close, QString& value, bool& closed) {
    ++i;
    while (i < sql.size()) {
        if (sql.at(i) == close) {
            if (close != ']' && i + 1 < sql.size() && sql.at(i + 1) == close) {
                value += close;
                i += 2;
                continue;
            }
            closed = true;
            return i + 1;
        }
        value += sql.at(i++);
    }
    closed = false;
    return i;
}

bool endsWithDbf(const QString& name) {
    return name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
}

struct NameAt {
    QString name;
    size_t next = 0;   // index of the token after the name
    qsizetype end = 0; // text position after the name
};

// A table name at token i: a word or quoted name, "name.dbf" taken whole.
NameAt readName(const std::vector<SqlToken>& t, size_t i) {
    NameAt n;
    if (i >= t.size() || !t[i].isName())
        return n;
    n.name = t[i].value;
    n.next = i + 1;
    n.end = t[i].pos + t[i].len;
    if (i + 2 < t.size() && t[i + 1].isSymbol('.') && t[i + 2].isWord("dbf")) {
        n.next = i + 3;
        n.end = t[i + 2].pos + t[i + 2].len;
    } else if (endsWithDbf(n.name)) {
        n.name.chop(4);
    }
    return n;
}

// A text table at token i as the text driver names it: "Copia#txt" or "Copia.txt", bare or
// quoted, becomes "Copia#txt". An empty name when token i starts no such name.
NameAt readTextName(const std::vector<SqlToken>& t, size_t i) {
    static const QStringList extensions = {QStringLiteral("txt"), QStringLiteral("csv"),
                                           QStringLiteral("tab"), QStringLiteral("asc")};
    auto isExtension = [](const QString& e) { return extensions.contains(e.toLower()); };
    NameAt n;
    if (t[i].kind == SqlToken::Kind::Word && i + 2 < t.size() &&
        (t[i + 1].isSymbol('#') || t[i + 1].isSymbol('.')) &&
        t[i + 2].kind == SqlToken::Kind::Word && isExtension(t[i + 2].value) &&
        t[i + 1].pos == t[i].pos + t[i].len && t[i + 2].pos == t[i + 1].pos + 1) {
        n.name = t[i].value + '#' + t[i + 2].value;
        n.next = i + 3;
        n.end = t[i + 2].pos + t[i + 2].len;
    } else if (t[i].kind == SqlToken::Kind::QuotedName) {
        const qsizetype dot = t[i].value.lastIndexOf('.');
        if (dot > 0 && isExtension(t[i].value.mid(dot + 1))) {
            n.name = t[i].value.left(dot) + '#' + t[i].value.mid(dot + 1);
            n.next = i + 1;
            n.end = t[i].pos + t[i].len;
        }
    }
    return n;
}

// The file an INTO clause names when it is not a plain table name.
QString intoFile(const QString& raw) {
    static const QRegularExpression foreign(
        QStringLiteral(
            R"(^\[?\s*dbase[^;\]]*;\s*database\s*=\s*([^\]]*)\]\s*\.\s*\[?([^\]]+)\]?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = foreign.match(raw);
    QString path;
    if (m.hasMatch()) {
        path = QDir::fromNativeSeparators(m.captured(1).trimmed()) + '/' + m.captured(2).trimmed();
    } else {
        path = raw;
        if (path.size() >= 2 && path.startsWith('[') && path.endsWith(']')) {
            path = path.mid(1, path.size() - 2);
        } else if (path.size() >= 2 && ((path.startsWith('"') && path.endsWith('"')) ||
                                        (path.startsWith('\'') && path.endsWith('\'')))) {
            // A quote inside the path is written twice, as in any quoted name.
            const QString quote(path.front());
            path = path.mid(1, path.size() - 2).replace(quote + quote, quote);
        }
        path = QDir::fromNativeSeparators(path.trimmed());
    }
    if (!endsWithDbf(path))
        path += QStringLiteral(".dbf");
    return path;
}

// Text spans to replace: the original text from `pos` for `len` characters becomes `text`.
// Edits at one position apply in `order`: what closes the token before it, what opens the
// token there, then the token's own replacement.
struct Edit {
    qsizetype pos;
    qsizetype len;
    QString text;
    int order = 2;
};

QString applyEdits(const QString& sql, std::vector<Edit>& edits) {
    if (edits.empty())
        return sql;
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.pos != b.pos ? a.pos < b.pos : a.order < b.order;
    });
    QString out;
    out.reserve(sql.size() + qsizetype(edits.size()) * 8);
    qsizetype at = 0;
    for (const Edit& e : edits) {
        out += QStringView(sql).mid(at, e.pos - at);
        out += e.text;
        at = e.pos + e.len;
    }
    out += QStringView(sql).mid(at);
    return out;
}

// Words that come where an operand could and are none: the operand starts after them. Words
// that only follow an operand (JOIN's LEFT, a window's ROWS, ORDER BY's NULLS) may be names
// of fields where an operand is expected.
bool boundaryWord(const SqlToken& t) {
    static const QSet<QString> words = {
        "and",    "or",        "not",       "is",     "in",        "like",      "glob",
        "regexp", "match",     "between",   "escape", "isnull",    "notnull",   "collate",
        "select", "distinct",  "all",       "from",   "where",     "group",     "by",
        "having", "order",     "limit",     "offset", "union",     "intersect", "except",
        "as",     "on",        "using",     "join",   "when",      "then",      "else",
        "end",    "asc",       "desc",      "values", "set",       "into",      "window",
        "over",   "partition", "returning", "with",   "recursive", "insert",    "update",
        "delete"};
    return t.kind == SqlToken::Kind::Word && words.contains(t.value.toLower());
}

// Finds the operands of every "\" of a statement and turns "a \ b" into "pdv_idiv(a, b)".
// Operands are read, not whole expressions: a run of operands joined by operators at or above
// the precedence of "\" ("*", "/", "||", "->"), each operand a literal, a name, a call, a
// parenthesis or a CASE, with its signs before it and its COLLATE after it. Anything else
// ends a run.
class WholeDivisions {
public:
    WholeDivisions(const std::vector<SqlToken>& t, std::vector<Edit>& edits)
        : t_(t), edits_(edits), close_(t.size(), t.size()) {
        pairUp();
    }
    void run() { level(0, t_.size(), 0); }

private:
    // Deeper than SQLite evaluates an expression: a "\" down there is left to SQLite to
    // refuse, and the reading never runs out of stack.
    static constexpr int kMaxDepth = 200;

    // For each "(" its ")" and for each CASE its END, t_.size() when there is none; a CASE
    // left open ends with the parenthesis around it.
    void pairUp() {
        std::vector<size_t> open;
        for (size_t i = 0; i < t_.size(); ++i) {
            if (t_[i].isSymbol('(') || t_[i].isWord("case")) {
                open.push_back(i);
            } else if (t_[i].isWord("end")) {
                if (!open.empty() && t_[open.back()].isWord("case")) {
                    close_[open.back()] = i;
                    open.pop_back();
                }
            } else if (t_[i].isSymbol(')')) {
                while (!open.empty()) {
                    const size_t o = open.back();
                    open.pop_back();
                    close_[o] = i;
                    if (t_[o].isSymbol('('))
                        break;
                }
            }
        }
    }

    // The width of an operator at or above the precedence of "\" at token i, 0 for none.
    size_t highOperator(size_t i, size_t end) const {
        const SqlToken& k = t_[i];
        if (k.isSymbol('*') || k.isSymbol('/') || k.isSymbol('\\'))
            return 1;
        auto adjacent = [&](size_t j, char c) {
            return j < end && t_[j].isSymbol(c) && t_[j].pos == t_[j - 1].pos + 1;
        };
        if (k.isSymbol('|') && adjacent(i + 1, '|'))
            return 2;
        if (k.isSymbol('-') && adjacent(i + 1, '>'))
            return adjacent(i + 2, '>') ? 3 : 2;
        return 0;
    }

    // Tokens [begin, end) inside a parenthesis or a CASE.
    void inner(size_t begin, size_t end, int depth) {
        if (depth < kMaxDepth)
            level(begin, end, depth + 1);
    }

    // The token after the group that opens at token i and whose inside is read.
    size_t group(size_t i, size_t end, int depth) {
        const size_t close = std::min(close_[i], end);
        inner(i + 1, close, depth);
        return close < end ? close + 1 : end;
    }

    size_t primary(size_t i, size_t end, int depth) {
        if (i >= end)
            return i;
        const SqlToken& k = t_[i];
        if (k.isSymbol('(') || k.isWord("case"))
            return group(i, end, depth);
        if (k.kind == SqlToken::Kind::Number || k.kind == SqlToken::Kind::String ||
            k.kind == SqlToken::Kind::Parameter)
            return i + 1;
        if (k.kind == SqlToken::Kind::QuotedName ||
            (k.kind == SqlToken::Kind::Word && !boundaryWord(k))) {
            size_t j = i + 1;
            while (j + 1 < end && t_[j].isSymbol('.') && t_[j + 1].isName())
                j += 2;
            if (j < end && t_[j].isSymbol('('))
                return group(j, end, depth);
            return j;
        }
        return i;
    }

    // The token after the operand that starts at i; i when none starts there.
    size_t operand(size_t i, size_t end, int depth) {
        size_t k = i;
        while (k < end && (t_[k].isSymbol('-') || t_[k].isSymbol('+') || t_[k].isSymbol('~')))
            ++k;
        const size_t p = primary(k, end, depth);
        if (p == k)
            return i;
        size_t q = p;
        while (q + 1 < end && t_[q].isWord("collate") && t_[q + 1].isName())
            q += 2;
        return q;
    }

    void level(size_t begin, size_t end, int depth) {
        size_t i = begin;
        while (i < end) {
            const size_t first = operand(i, end, depth);
            if (first == i) {
                ++i; // no operand starts here
                continue;
            }
            std::vector<size_t> cuts; // the "\" of the run
            size_t k = first;
            while (k < end) {
                const size_t width = highOperator(k, end);
                if (width == 0)
                    break;
                const size_t next = operand(k + width, end, depth);
                if (next == k + width)
                    break; // an operator without its operand: SQLite says so
                if (t_[k].isSymbol('\\'))
                    cuts.push_back(k);
                k = next;
            }
            if (!cuts.empty())
                wrap(i, cuts, k);
            // The token after a run is an operator below "\" or ends the expression; either
            // way the next operand starts after it.
            i = k + 1;
        }
    }

    // Operands o0 \ o1 \ o2 become pdv_idiv(pdv_idiv(o0, o1), o2).
    void wrap(size_t first, const std::vector<size_t>& cuts, size_t after) {
        auto endOf = [&](size_t j) { return t_[j].pos + t_[j].len; };
        QString open;
        for (size_t n = 0; n < cuts.size(); ++n)
            open += QLatin1String("pdv_idiv(");
        edits_.push_back({t_[first].pos, 0, open, 1});
        for (size_t n = 0; n < cuts.size(); ++n) {
            if (n > 0)
                edits_.push_back({endOf(cuts[n] - 1), 0, QStringLiteral(")"), 0});
            edits_.push_back({t_[cuts[n]].pos, 1, QStringLiteral(","), 2});
        }
        edits_.push_back({endOf(after - 1), 0, QStringLiteral(")"), 0});
    }

    const std::vector<SqlToken>& t_;
    std::vector<Edit>& edits_;
    std::vector<size_t> close_;
};

// The edits that make the divisions of `sql`, read as tokens `t`, run as the user reads
// them (see RewriteDivisions).
void divisionEdits(const QString& sql, const std::vector<SqlToken>& t, std::vector<Edit>& edits) {
    bool whole = false;
    for (const SqlToken& k : t) {
        if (k.isSymbol('/')) {
            const bool spaced = k.pos > 0 && sql.at(k.pos - 1).isSpace();
            edits.push_back(
                {k.pos, 1, spaced ? QStringLiteral("* 1.0 /") : QStringLiteral(" * 1.0 /")});
        } else if (k.isSymbol('\\')) {
            whole = true;
        }
    }
    if (whole)
        WholeDivisions(t, edits).run();
}

} // namespace

bool SqlToken::isWord(const char* word) const {
    return kind == Kind::Word && value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

std::vector<SqlToken> TokenizeSql(const QString& sql) {
    std::vector<SqlToken> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            while (i < n && sql.at(i) != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        SqlToken t;
        t.pos = i;
        if (c == '\'') {
            t.kind = SqlToken::Kind::String;
            i = readQuoted(sql, i, '\'', t.value, t.closed);
        } else if (c == '"' || c == '`' || c == '[') {
            t.kind = SqlToken::Kind::QuotedName;
            i = readQuoted(sql, i, c == '[' ? QChar(']') : c, t.value, t.closed);
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            t.kind = SqlToken::Kind::Number;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == '.' ||
                             ((sql.at(i) == '+' || sql.at(i) == '-') &&
                              (sql.at(i - 1) == 'e' || sql.at(i - 1) == 'E'))))
                ++i;
            t.value = sql.mid(t.pos, i - t.pos);
        } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n && isWordStart(sql.at(i + 1))) {
            t.kind = SqlToken::Kind::Parameter;
            ++i;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            t.value = sql.mid(t.pos, i - t.pos);
        } else if (c == '?') {
            t.kind = SqlToken::Kind::Parameter;
            ++i;
            while (i < n && sql.at(i).isDigit())
                ++i;
            t.value = sql.mid(t.pos, i - t.pos);
        } else if (isWordStart(c)) {
            t.kind = SqlToken::Kind::Word;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            t.value = sql.mid(t.pos, i - t.pos);
        } else {
            t.kind = SqlToken::Kind::Symbol;
            t.value = QString(c);
            ++i;
        }
        t.len = i - t.pos;
        tokens.push_back(t);
    }
    return tokens;
}

SqlStatement AnalyseSql(const QString& sql, bool dbfNames, bool textNames) {
    return AnalyseSql(SqlText(sql), dbfNames, textNames);
}

SqlStatement AnalyseSql(const SqlText& statement, bool dbfNames, bool textNames) {
    SqlStatement s;
    const QString& sql = statement.text();
    const std::vector<SqlToken>& t = statement.tokens();
    // The INTO clause of a SELECT ... INTO, left out of the statement SQLite gets.
    qsizetype intoBegin = -1;
    qsizetype intoEnd = -1;

    std::vector<Edit> edits;

    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].isName())
            continue;
        if (t[i].isWord("true") || t[i].isWord("false")) {
            edits.push_back({t[i].pos, t[i].len, t[i].isWord("true") ? "-1" : "0"});
            continue;
        }
        if (textNames) {
            const NameAt text = readTextName(t, i);
            if (!text.name.isEmpty()) {
                s.names << text.name;
                edits.push_back({t[i].pos, text.end - t[i].pos, quoteIdentifier(text.name)});
                i = text.next - 1;
                continue;
            }
        }
        const NameAt n = readName(t, i);
        s.names << n.name;
        if (dbfNames && n.next != i + 1) {
            edits.push_back({t[i].pos, n.end - t[i].pos, quoteIdentifier(n.name)});
            i = n.next - 1;
        } else if (dbfNames && t[i].kind == SqlToken::Kind::QuotedName && endsWithDbf(t[i].value)) {
            edits.push_back({t[i].pos, t[i].len, quoteIdentifier(n.name)});
        }
    }

    if (!t.empty()) {
        const SqlToken& first = t[0];
        auto nameAt = [&](size_t i) { return readName(t, i).name; };
        if (first.isWord("select")) {
            s.verb = SqlVerb::Select;
            int depth = 0;
            for (size_t i = 1; i < t.size(); ++i) {
                if (t[i].isSymbol('('))
                    ++depth;
                else if (t[i].isSymbol(')'))
                    --depth;
                if (depth != 0)
                    continue;
                if (t[i].isWord("from"))
                    break;
                if (!t[i].isWord("into"))
                    continue;
                size_t from = i + 1;
                while (from < t.size() && !t[from].isWord("from"))
                    ++from;
                const qsizetype start = i + 1 < t.size() ? t[i + 1].pos : sql.size();
                const qsizetype end = from < t.size() ? t[from].pos : sql.size();
                const NameAt n = readName(t, i + 1);
                if (n.next == from && !n.name.contains('/') && !n.name.contains('\\'))
                    s.target = n.name;
                else
                    s.intoPath = intoFile(sql.mid(start, end - start).trimmed());
                s.verb = SqlVerb::SelectInto;
                const qsizetype cut = t[i].pos;
                edits.erase(
                    std::remove_if(edits.begin(), edits.end(),
                                   [&](const Edit& e) { return e.pos >= cut && e.pos < end; }),
                    edits.end());
                edits.push_back({cut, end - cut, QString()});
                intoBegin = cut;
                intoEnd = end;
                break;
            }
        } else if (first.isWord("insert") || first.isWord("replace")) {
            s.verb = SqlVerb::Insert;
            for (size_t i = 1; i < t.size(); ++i) {
                if (t[i].isWord("into")) {
                    s.target = nameAt(i + 1);
                    break;
                }
            }
        } else if (first.isWord("update")) {
            s.verb = SqlVerb::Update;
            size_t i = 1;
            if (i < t.size() && t[i].isWord("or"))
                i += 2;
            s.target = nameAt(i);
        } else if (first.isWord("delete")) {
            s.verb = SqlVerb::Delete;
            size_t i = 1;
            if (i < t.size() && t[i].isSymbol('*')) {
                edits.push_back({t[i].pos, t[i].len, QString()});
                ++i;
            }
            if (i < t.size() && t[i].isWord("from"))
                s.target = nameAt(i + 1);
        } else if (first.isWord("create")) {
            size_t i = 1;
            if (i < t.size() && (t[i].isWord("temp") || t[i].isWord("temporary"))) {
                s.temporary = true;
                ++i;
            }
            if (i < t.size() && t[i].isWord("table")) {
                s.verb = SqlVerb::CreateTable;
                ++i;
                if (i + 2 < t.size() && t[i].isWord("if") && t[i + 1].isWord("not") &&
                    t[i + 2].isWord("exists")) {
                    s.ifClause = true;
                    i += 3;
                }
                s.target = nameAt(i);
            }
        } else if (first.isWord("drop")) {
            if (t.size() > 1 && t[1].isWord("table")) {
                s.verb = SqlVerb::DropTable;
                size_t i = 2;
                if (i + 1 < t.size() && t[i].isWord("if") && t[i + 1].isWord("exists")) {
                    s.ifClause = true;
                    i += 2;
                }
                s.target = nameAt(i);
            }
        } else if (first.isWord("alter")) {
            if (t.size() > 1 && t[1].isWord("table")) {
                s.verb = SqlVerb::AlterTable;
                const NameAt n = readName(t, 2);
                s.target = n.name;
                for (size_t i = n.next; i + 1 < t.size(); ++i) {
                    if (t[i].isWord("rename") && t[i + 1].isWord("to"))
                        s.renamesTable = true;
                }
            }
        }
    }

    // The divisions are read in the statement as SQLite gets it: without the INTO clause,
    // whose path may hold a "/" or a "\\".
    if (intoBegin < 0) {
        divisionEdits(sql, t, edits);
    } else {
        std::vector<SqlToken> kept;
        kept.reserve(t.size());
        for (const SqlToken& k : t)
            if (k.pos < intoBegin || k.pos >= intoEnd)
                kept.push_back(k);
        divisionEdits(sql, kept, edits);
    }
    s.sql = applyEdits(sql, edits);
    return s;
}

QString RewriteDivisions(const QString& sql) {
    if (!sql.contains(QLatin1Char('/')) && !sql.contains(QLatin1Char('\\')))
        return sql;
    std::vector<Edit> edits;
    divisionEdits(sql, TokenizeSql(sql), edits);
    return applyEdits(sql, edits);
}

SqlTableSelect ReadTableSelect(const QString& sql) {
    return ReadTableSelect(SqlText(sql));
}

SqlTableSelect ReadTableSelect(const SqlText& statement) {
    const QString& sql = statement.text();
    const std::vector<SqlToken>& t = statement.tokens();
    if (t.size() < 2 || !t[0].isWord("select") || t[1].isWord("distinct"))
        return {};
    // The select list ends at the FROM outside parentheses.
    std::vector<size_t> commas;
    size_t from = 1;
    for (int depth = 0; from < t.size(); ++from) {
        if (t[from].isSymbol('('))
            ++depth;
        else if (t[from].isSymbol(')'))
            --depth;
        else if (depth == 0 && t[from].isSymbol(','))
            commas.push_back(from);
        else if (depth == 0 && t[from].isWord("from"))
            break;
    }
    if (from == 1 || from + 1 >= t.size() || !t[from + 1].isName() || t[from + 1].value.isEmpty() ||
        !t[from + 1].closed)
        return {};
    // After the table only a condition, an order or the end of the statement.
    const size_t after = from + 2;
    const bool everyRow = after == t.size() || (t[after].isSymbol(';') && after + 1 == t.size());
    const bool oneTable =
        everyRow || t[after].isWord("where") ||
        (t[after].isWord("order") && after + 1 < t.size() && t[after + 1].isWord("by"));
    if (!oneTable)
        return {};

    SqlTableSelect select;
    select.table = t[from + 1].value;
    select.everyRow = everyRow;
    if (commas.empty() && from == 5 && t[1].isWord("count") && t[2].isSymbol('(') &&
        t[3].isSymbol('*') && t[4].isSymbol(')'))
        select.count = sql.mid(t[1].pos, t[4].pos + t[4].len - t[1].pos);
    commas.push_back(from);
    size_t first = 1;
    for (const size_t end : commas) {
        // A column alone, or with its alias ("a b", "a AS b").
        const size_t n = end - first;
        const SqlToken& item = t[first];
        if (n == 1 && item.isSymbol('*'))
            select.columns << QStringLiteral("*");
        else if (n > 0 && item.isName() && item.value != QLatin1String("*") &&
                 (n == 1 || (n == 2 && t[first + 1].isName()) ||
                  (n == 3 && t[first + 1].isWord("as") && t[first + 2].isName())))
            select.columns << item.value;
        else
            select.columns << QString();
        first = end + 1;
    }
    return select;
}

SqlWholeTable ReadWholeTable(const QString& sql) {
    return ReadWholeTable(SqlText(sql));
}

SqlWholeTable ReadWholeTable(const SqlText& statement) {
    const SqlTableSelect select = ReadTableSelect(statement);
    if (select.table.isEmpty() || !select.everyRow || select.columns.size() != 1)
        return {};
    if (!select.count.isEmpty())
        return {select.table, select.count};
    if (select.columns.front() == QLatin1String("*"))
        return {select.table, {}};
    return {};
}

} // namespace pdv::data
