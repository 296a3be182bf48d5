#include "platform/data/SqlFunctions.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <map>
#include <limits>
#include <sqlite3.h>

#include "platform/data/SqliteConnection.h"

namespace pdv::data {
namespace {

QString valueText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The text without its accents: decomposed, with the combining marks left out.
QString baseLetters(const QString& folded) {
    QString base = folded.normalized(QString::NormalizationForm_D);
    base.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return base;
}

int collateNoCase(void*, int lenA, const void* a, int lenB, const void* b) {
    return CompareNoCase(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
}

void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, valueText(argv[0]).toUpper());
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, valueText(argv[0]).toLower());
}

// SQL LIKE on case-folded text: '%' any run, '_' one character, `escape` quotes the next one.
// Every other element of the pattern stands for exactly one character, so only the last '%'
// seen needs to be tried again further on: when what follows it fails, the run it stands for
// grows by one character. A row costs at most the text's length times the pattern's, whatever
// the pattern.
// A long text against a long pattern can still take seconds: the match asks now and then
// whether its statement is to stop, and then gives up (`stopped` set).
bool likeMatch(const QString& pattern, const QString& text, QChar escape, bool* stopped) {
    const qsizetype np = pattern.size();
    const qsizetype nt = text.size();
    qsizetype p = 0;
    qsizetype t = 0;
    qsizetype afterPercent = -1; // the pattern just after the last '%' met
    qsizetype runEnd = 0;        // where the text after that '%' is tried next
    const bool escapes = !escape.isNull();
    unsigned tries = 0;
    while (t < nt) {
        if ((++tries & 0xffff) == 0 && StatementMustStop()) {
            *stopped = true;
            return false;
        }
        if (p < np) {
            const QChar c = pattern.at(p);
            if (escapes && c == escape) {
                // An escape at the end of the pattern quotes nothing and matches nothing.
                if (p + 1 < np && text.at(t) == pattern.at(p + 1)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (c == '%') {
                afterPercent = ++p;
                if (p == np)
                    return true; // a '%' at the end takes whatever is left
                runEnd = t;
                continue;
            } else if (c == '_' || c == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        if (afterPercent < 0)
            return false;
        p = afterPercent;
        t = ++runEnd;
    }
    while (p < np && pattern.at(p) == '%' && !(escapes && escape == '%'))
        ++p;
    return p == np;
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc == 3) {
        const QString e = valueText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0).toCaseFolded();
    }
    const QString pattern = valueText(argv[0]).toCaseFolded();
    const QString text = valueText(argv[1]).toCaseFolded();
    bool stopped = false;
    const bool match = likeMatch(pattern, text, escape, &stopped);
    if (stopped)
        return sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    sqlite3_result_int(ctx, match ? 1 : 0);
}

// A whole number for the whole-number division: text reads as SQLite's arithmetic reads it,
// a fraction rounds half to even (2.5 -> 2, 3.5 -> 4). False for a value beyond the 64-bit
// range, which `wide` then holds rounded.
bool wholeOperand(sqlite3_value* v, sqlite3_int64& whole, double& wide) {
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) {
        whole = sqlite3_value_int64(v);
        wide = double(whole);
        return true;
    }
    const double x = sqlite3_value_double(v);
    double r = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    wide = r;
    // 2^63 is the first double outside the range; every double below it is a whole int64.
    if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0))
        return false;
    whole = sqlite3_int64(r);
    return true;
}

// a \ b: both operands rounded to whole numbers, the quotient truncated towards zero.
// Null in gives Null out, and so does a divisor of zero, as SQLite's own "/" does.
void wholeDivisionFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_int64 a = 0;
    sqlite3_int64 b = 0;
    double wideA = 0;
    double wideB = 0;
    const bool fitA = wholeOperand(argv[0], a, wideA);
    const bool fitB = wholeOperand(argv[1], b, wideB);
    if (wideB == 0 || std::isnan(wideA) || std::isnan(wideB))
        return sqlite3_result_null(ctx);
    if (fitA && fitB && !(a == std::numeric_limits<sqlite3_int64>::min() && b == -1))
        return sqlite3_result_int64(ctx, a / b);
    sqlite3_result_double(ctx, std::trunc(wideA / wideB));
}

// Welford's running mean and sum of squared deviations.
struct Spread {
    sqlite3_int64 n;
    double mean;
    double m2;
};

void spreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    double x = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        x = sqlite3_value_double(argv[0]);
        break;
    case SQLITE_TEXT: {
        // Number-like text counts; the value itself is left as it is.
        bool ok = false;
        x = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])))
                .trimmed()
                .toDouble(&ok);
        if (!ok)
            return;
        break;
    }
    default:
        return;
    }
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, sizeof(Spread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    ++s->n;
    const double delta = x - s->mean;
    s->mean += delta / double(s->n);
    s->m2 += delta * (x - s->mean);
}

void varFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->n < 2)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, s->m2 / double(s->n - 1));
}

void stdevFinal(sqlite3_context* ctx) {
    auto* s = static_cast<Spread*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->n < 2)
        return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, std::sqrt(s->m2 / double(s->n - 1)));
}

// The engine's own printf on a connection of this thread that overrides nothing, with the
// statement for each number of arguments kept prepared.
class PlainPrintf {
public:
    ~PlainPrintf() {
        for (auto& [count, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }
    sqlite3_stmt* statement(int argc) {
        auto it = statements_.find(argc);
        if (it != statements_.end())
            return it->second;
        if (!db_) {
            if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                nullptr) != SQLITE_OK)
                return nullptr;
            sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
        }
        QByteArray sql = "SELECT printf(?1";
        for (int i = 2; i <= argc; ++i)
            sql += ",?" + QByteArray::number(i);
        sql += ')';
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return nullptr;
        statements_.emplace(argc, stmt);
        return stmt;
    }

private:
    sqlite3* db_ = nullptr;
    std::map<int, sqlite3_stmt*> statements_;
};

// The bytes a printf format asks of its %c conversions beyond the limit: SQLite repeats the
// character one append at a time, for as many as the precision says, even long after the
// text is past the limit. The format is read as SQLite reads it: flags, a width and a
// precision ("*" takes the next argument), size letters, then the conversion, which takes
// one argument except "%%" and "%n".
bool charRepeatTooLong(int argc, sqlite3_value** argv) {
    const auto* f = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!f)
        return false;
    int next = 1;
    auto intArg = [&] { return next < argc ? sqlite3_value_int64(argv[next++]) : 0; };
    while (*f) {
        if (*f++ != '%')
            continue;
        while (*f && std::strchr("-+ #!0,", *f))
            ++f;
        if (*f == '*') {
            intArg();
            ++f;
        } else {
            while (*f >= '0' && *f <= '9')
                ++f;
        }
        long long precision = -1;
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                precision = intArg();
                ++f;
            } else {
                precision = 0;
                while (*f >= '0' && *f <= '9')
                    precision = std::min<long long>(precision * 10 + (*f++ - '0'), 1ll << 40);
            }
        }
        while (*f == 'l')
            ++f;
        if (!*f)
            break;
        const char conversion = *f++;
        if (conversion == '%' || conversion == 'n')
            continue;
        if (conversion == 'c') {
            const int bytes = next < argc ? std::max(1, sqlite3_value_bytes(argv[next])) : 1;
            if (precision > 1 && precision > kMaxValueBytes / bytes)
                return true;
        }
        ++next;
    }
    return false;
}

// printf and format as SQLite's own, except that a text past the length limit is an error
// (SQLite's gives Null for it, which a condition would read as no match) and a character
// repeated past the limit fails before it costs seconds.
void printfFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (charRepeatTooLong(argc, argv))
        return sqlite3_result_error_toobig(ctx);
    thread_local PlainPrintf plain;
    sqlite3_stmt* stmt = plain.statement(argc);
    if (!stmt)
        return sqlite3_result_error_nomem(ctx);
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(stmt, i + 1, argv[i]);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW)
        sqlite3_result_error_code(ctx, rc == SQLITE_NOMEM ? SQLITE_NOMEM : SQLITE_TOOBIG);
    else if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
        sqlite3_result_error_toobig(ctx);
    else
        sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// group_concat(X[, separator]) as SQLite's own, as an aggregate and as a window function,
// except that it stops the statement the moment its text would pass kMaxValueBytes: SQLite's
// stops growing there but reads every row left first, which over a cross join takes minutes.
struct Concatenation {
    std::string text;
    // Each value in the text with the separator before it, oldest first, for a window's
    // frame to let its oldest value go.
    std::deque<std::pair<std::size_t, std::size_t>> pieces;
    bool any = false;
};

Concatenation* concatenationOf(sqlite3_context* ctx, bool create) {
    auto** slot = static_cast<Concatenation**>(
        sqlite3_aggregate_context(ctx, create ? int(sizeof(Concatenation*)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new Concatenation;
    return *slot;
}

void concatStep(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    Concatenation* c = concatenationOf(ctx, true);
    if (!c)
        return sqlite3_result_error_nomem(ctx);
    std::size_t separatorLength = 0;
    if (c->any) {
        const char* separator = ",";
        int length = 1;
        if (argc == 2) {
            separator = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            length = separator ? sqlite3_value_bytes(argv[1]) : 0;
        }
        separatorLength = std::size_t(length);
        c->text.append(separator ? separator : "", separatorLength);
    }
    const auto* value = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const std::size_t valueLength = value ? std::size_t(sqlite3_value_bytes(argv[0])) : 0;
    // The value's place in `pieces` counts too: values that add no text (empty ones, with an
    // empty separator) would otherwise grow it without end.
    const std::size_t held = c->text.size() + valueLength +
                             (c->pieces.size() + 1) * sizeof(decltype(c->pieces)::value_type);
    if (held > std::size_t(kMaxValueBytes))
        return sqlite3_result_error_toobig(ctx);
    c->text.append(value ? value : "", valueLength);
    c->pieces.emplace_back(separatorLength, valueLength);
    c->any = true;
}

void concatInverse(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    Concatenation* c = concatenationOf(ctx, false);
    if (!c || c->pieces.empty())
        return;
    // The oldest value goes, and with it the separator that joined the next one to it.
    std::size_t cut = c->pieces.front().first + c->pieces.front().second;
    c->pieces.pop_front();
    if (!c->pieces.empty()) {
        cut += c->pieces.front().first;
        c->pieces.front().first = 0;
    }
    c->text.erase(0, cut);
    c->any = !c->pieces.empty();
}

void concatValue(sqlite3_context* ctx) {
    const Concatenation* c = concatenationOf(ctx, false);
    if (!c || !c->any)
        return sqlite3_result_null(ctx);
    sqlite3_result_text64(ctx, c->text.data(), c->text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void concatFinal(sqlite3_context* ctx) {
    concatValue(ctx);
    if (Concatenation* c = concatenationOf(ctx, false))
        delete c;
}

} // namespace

int CompareNoCase(const char* a, int lenA, const char* b, int lenB) {
    const int n = lenA < lenB ? lenA : lenB;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) & 0x80) {
            // Past ASCII: letters sort by their base letter ("À" beside "a"), then by
            // accent; texts that differ only in case are equal.
            const QString sa = QString::fromUtf8(a + i, lenA - i).toCaseFolded();
            const QString sb = QString::fromUtf8(b + i, lenB - i).toCaseFolded();
            int r = baseLetters(sa).compare(baseLetters(sb));
            if (r == 0)
                r = sa.compare(sb);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
}

void RegisterSqlFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "pdv_idiv", 2, flags, nullptr, wholeDivisionFunction, nullptr,
                            nullptr);
    sqlite3_create_function(db, "printf", -1, flags, nullptr, printfFunction, nullptr, nullptr);
    sqlite3_create_function(db, "format", -1, flags, nullptr, printfFunction, nullptr, nullptr);
    sqlite3_create_function(db, "var", 1, flags, nullptr, nullptr, spreadStep, varFinal);
    sqlite3_create_function(db, "stdev", 1, flags, nullptr, nullptr, spreadStep, stdevFinal);
    for (const int args : {1, 2})
        sqlite3_create_window_function(db, "group_concat", args, SQLITE_UTF8, nullptr, concatStep,
                                       concatFinal, concatValue, concatInverse, nullptr);
}

} // namespace pdv::data
