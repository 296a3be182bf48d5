#include "platform/data/TextValues.h"

#include <charconv>
#include <string>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace pdv::data {
namespace {

// A thousands separator may close the first group after one to three digits, and every
// later group after exactly three.
bool groupCloses(bool grouped, int groupLen) {
    return grouped ? groupLen == 3 : groupLen >= 1 && groupLen <= 3;
}


constexpr int kMaxTextSize = 255;
// Whole numbers beyond this lose digits as doubles: such columns are codes, kept as text.
constexpr double kExactWhole = 1e15;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Two-digit years as the system reads them: 00-29 in this century, 30-99 in the last.
int fullYear(int year, int digits) {
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

QVariant dateOrDateTime(const QDate& date, const QTime& time, bool hasTime) {
    if (!date.isValid() || (hasTime && !time.isValid()))
        return {};
    if (!hasTime)
        return QVariant(date);
    return QVariant(QDateTime(date, time));
}

// A DateTimeFormat ("dd/mm/yyyy hh:nn:ss", "m/d/yy") in Qt's notation: "m" after an hour
// is the minute, as "n" is; day, month and hour take one or two digits.
QString qtDateFormat(const QString& format, bool* hasTime) {
    QString out;
    QChar lastLetter;
    bool ampm = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    *hasTime = false;
    for (qsizetype i = 0; i < format.size();) {
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QLatin1String("AP");
            i += 5;
            continue;
        }
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        i += run;
        switch (c.unicode()) {
        case 'd':
            out += run <= 2 ? QStringLiteral("d") : QString(run, QChar('d'));
            break;
        case 'm':
            if (lastLetter == u'h') {
                out += QLatin1String("m");
                *hasTime = true;
            } else {
                out += run <= 2 ? QStringLiteral("M") : QString(run, QChar('M'));
            }
            break;
        case 'n':
            out += QLatin1String("m");
            *hasTime = true;
            break;
        case 'y':
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            out += ampm ? QStringLiteral("h") : QStringLiteral("H");
            *hasTime = true;
            break;
        case 's':
            out += QLatin1String("s");
            *hasTime = true;
            break;
        default:
            if (c.isLetter())
                out += '\'' + QString(run, format.at(i - 1)) + '\'';
            else
                out += QString(run, format.at(i - 1));
            continue;
        }
        lastLetter = c;
    }
    return out;
}

bool fitsLong(double v) {
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

QVariant wholeValue(double v, FieldType type) {
    int whole = 0;
    return TextWholeValue(v, type, &whole) ? QVariant(whole) : QVariant();
}

QVariant yesNo(const QString& text) {
    static const QStringList yes = {"true", "yes", "vero", "sì", "si", "on", "-1", "1", "t", "s"};
    static const QStringList no = {"false", "no", "falso", "off", "0", "f", "n"};
    const QString t = text.toLower();
    if (yes.contains(t))
        return QVariant(-1);
    if (no.contains(t))
        return QVariant(0);
    return {};
}

} // namespace

namespace {

// The canonical form of a number as it is built, in a buffer on the stack: numbers longer
// than it are no numbers of a table.
// Whole numbers of up to 15 digits and the powers of ten up to 10^15 are exact as doubles.
constexpr int kExactDigits = 15;
constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

class Canon {
public:
    static constexpr size_t kCapacity = 400;
    void push(char c) {
        if (size_ < kCapacity)
            buffer_[size_] = c;
        ++size_;
    }
    void pop() { --size_; }
    size_t size() const { return size_; }
    char at(size_t i) const { return buffer_[i]; }
    bool overflowed() const { return size_ > kCapacity; }
    const char* begin() const { return buffer_; }
    const char* end() const { return buffer_ + size_; }

private:
    char buffer_[kCapacity];
    size_t size_ = 0;
};

} // namespace

bool TextWholeValue(double v, FieldType type, int* whole) {
    const double r = std::round(v);
    switch (type) {
    case FieldType::Byte:
        if (r < 0 || r > 255)
            return false;
        break;
    case FieldType::Integer:
        if (r < std::numeric_limits<qint16>::min() || r > std::numeric_limits<qint16>::max())
            return false;
        break;
    default:
        if (!fitsLong(r))
            return false;
    }
    *whole = int(r);
    return true;
}

namespace {

// ParseNumber for any value: the canonical form ("-123.45e6") is built in a byte buffer and
// read with from_chars.
bool parseCanonical(QStringView t, const NumberConvention& c, double* value, bool* whole) {
    const qsizetype n = t.size();
    qsizetype i = 0;
    Canon canon;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        if (t[i] == u'-')
            canon.push('-');
        ++i;
    }
    const size_t intFrom = canon.size();
    int groupLen = 0;
    bool grouped = false;
    while (i < n) {
        const QChar ch = t[i];
        if (isAsciiDigit(ch)) {
            canon.push(char(ch.unicode()));
            ++groupLen;
        } else if (!c.grouping.isNull() && ch == c.grouping) {
            if (!groupCloses(grouped, groupLen))
                return false;
            grouped = true;
            groupLen = 0;
        } else {
            break;
        }
        ++i;
    }
    if (grouped && groupLen != 3)
        return false;
    const size_t intDigits = canon.size() - intFrom;
    if (intDigits > 1 && canon.at(intFrom) == '0')
        return false;
    if (intDigits == 0)
        canon.push('0');
    size_t fraction = 0;
    bool point = false;
    if (i < n && t[i] == c.decimal) {
        point = true;
        canon.push('.');
        for (++i; i < n && isAsciiDigit(t[i]); ++i, ++fraction)
            canon.push(char(t[i].unicode()));
        if (fraction == 0)
            canon.pop();
    }
    if (intDigits == 0 && fraction == 0)
        return false;
    if (point && fraction == 0 && grouped)
        return false;
    bool exponent = false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        exponent = true;
        canon.push('e');
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            canon.push(char(t[i++].unicode()));
        const qsizetype digitsFrom = i;
        for (; i < n && isAsciiDigit(t[i]); ++i)
            canon.push(char(t[i].unicode()));
        if (i == digitsFrom)
            return false;
    }
    if (i != n || canon.overflowed())
        return false;
    double v = 0;
    const auto [end, error] = std::from_chars(canon.begin(), canon.end(), v);
    if (error != std::errc() || end != canon.end() || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    if (whole)
        *whole = fraction == 0 && !exponent;
    return true;
}

} // namespace

bool ParseNumber(QStringView t, const NumberConvention& c, double* value, bool* whole) {
    // Text tables hold thousands of numbers, mostly of a few digits: those are checked and
    // their digits counted into a whole number in one pass, and the value is that number
    // divided by a power of ten, both exact, which rounds as from_chars does (one correctly
    // rounded division). A longer number or one with an exponent is read the general way.
    const char16_t* p = t.utf16();
    const char16_t* const end = p + t.size();
    const bool hasGrouping = !c.grouping.isNull();
    const char16_t grouping = c.grouping.unicode();
    const char16_t decimal = c.decimal.unicode();
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    const char16_t* const intFrom = p;
    quint64 mantissa = 0;
    int digits = 0;
    int groupLen = 0;
    bool grouped = false;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - u'0';
        if (digit < 10) {
            mantissa = mantissa * 10 + digit;
            ++digits;
            ++groupLen;
        } else if (hasGrouping && *p == grouping) {
            if (!groupCloses(grouped, groupLen))
                return false;
            grouped = true;
            groupLen = 0;
        } else {
            break;
        }
    }
    if (digits > kExactDigits)
        return parseCanonical(t, c, value, whole);
    if (grouped && groupLen != 3)
        return false;
    const int intDigits = digits;
    if (intDigits > 1 && *intFrom == u'0')
        return false;
    int fraction = 0;
    bool point = false;
    if (p < end && *p == decimal) {
        point = true;
        for (++p; p < end; ++p, ++fraction) {
            const unsigned digit = unsigned(*p) - u'0';
            if (digit >= 10)
                break;
            mantissa = mantissa * 10 + digit;
        }
        digits += fraction;
        if (digits > kExactDigits)
            return parseCanonical(t, c, value, whole);
    }
    if (intDigits == 0 && fraction == 0)
        return false;
    if (point && fraction == 0 && grouped)
        return false;
    if (p < end && (*p == u'e' || *p == u'E'))
        return parseCanonical(t, c, value, whole);
    if (p != end)
        return false;
    double v = double(mantissa);
    if (fraction > 0)
        v /= kPowersOfTen[fraction];
    if (value)
        *value = negative ? -v : v;
    if (whole)
        *whole = fraction == 0;
    return true;
}

DateReader::DateReader(const QLocale& locale, const QString& schemaFormat) {
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = shortFormat.indexOf(u'd');
    const qsizetype m = shortFormat.indexOf(u'M');
    dayFirst_ = d < 0 || m < 0 || d < m;
    if (!schemaFormat.isEmpty())
        qtFormat_ = qtDateFormat(schemaFormat, &formatHasTime_);
}

QVariant DateReader::read(QStringView text) const {
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return {};
    if (!qtFormat_.isEmpty()) {
        QDateTime dt = QDateTime::fromString(t, qtFormat_);
        if (dt.isValid()) {
            if (!qtFormat_.contains(QLatin1String("yyyy")) && dt.date().year() < 1930)
                dt = dt.addYears(100);
            return dateOrDateTime(dt.date(), dt.time(), formatHasTime_);
        }
    }
    return readDefault(t);
}

QVariant DateReader::readDefault(QStringView t) const {
    static const QRegularExpression yearFirst(QStringLiteral(
        R"(^(\d{4})([-/])(\d{1,2})\2(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    static const QRegularExpression yearLast(QStringLiteral(
        R"(^(\d{1,2})([-/.])(\d{1,2})\2(\d{4}|\d{2})(?: +(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m = yearFirst.match(t.toString());
    if (m.hasMatch()) {
        year = m.capturedView(1).toInt();
        month = m.capturedView(3).toInt();
        day = m.capturedView(4).toInt();
    } else {
        m = yearLast.match(t.toString());
        if (!m.hasMatch())
            return {};
        const int first = m.capturedView(1).toInt();
        const int second = m.capturedView(3).toInt();
        day = dayFirst_ ? first : second;
        month = dayFirst_ ? second : first;
        year = fullYear(m.capturedView(4).toInt(), int(m.capturedLength(4)));
    }
    const bool hasTime = m.capturedLength(5) > 0;
    const QTime time = hasTime ? QTime(m.capturedView(5).toInt(), m.capturedView(6).toInt(),
                                       m.capturedView(7).toInt())
                               : QTime();
    return dateOrDateTime(QDate(year, month, day), time, hasTime);
}

namespace {

// The conventions a column's numbers may follow, the preferred first.
QList<NumberConvention> candidateConventions(QChar decimal, const QLocale& locale) {
    const NumberConvention point{u'.', u','};
    const NumberConvention comma{u',', u'.'};
    QList<NumberConvention> candidates;
    if (decimal == u'.')
        candidates = {point};
    else if (decimal == u',')
        candidates = {comma};
    else if (!decimal.isNull())
        candidates = {NumberConvention{decimal, QChar()}};
    else if (locale.decimalPoint() == QLatin1String(","))
        candidates = {comma, point};
    else
        candidates = {point, comma};
    return candidates;
}

} // namespace

QList<NumberConvention> NumberConventions(const QList<QStringView>& values, QChar decimal,
                                          const QLocale& locale) {
    QList<NumberConvention> allowed;
    for (const NumberConvention& c : candidateConventions(decimal, locale)) {
        bool all = true;
        for (const QStringView v : values) {
            if (!ParseNumber(TrimmedValue(v), c, nullptr)) {
                all = false;
                break;
            }
        }
        if (all) {
            allowed << c;
            break; // the preferred one is all that is read
        }
    }
    return allowed;
}

FieldDef GuessTextColumn(const QString& name, const QList<QStringView>& values, QChar decimal,
                         const QLocale& locale, const DateReader& dates,
                         NumberConvention* convention, std::vector<double>* numbers) {
    FieldDef f;
    f.name = name;
    bool anyPresent = false;
    qsizetype longest = 0;
    for (const QStringView v : values) {
        if (TrimmedValue(v).isEmpty())
            continue;
        anyPresent = true;
        longest = qMax(longest, v.size());
    }
    // The first convention that reads every value (as NumberConventions chooses it), the
    // values read once: a column of numbers is thousands of them.
    bool allNumbers = false;
    bool allWhole = true, allLong = true, allExact = true;
    std::vector<double> read;
    for (const NumberConvention& c : candidateConventions(decimal, locale)) {
        allWhole = allLong = allExact = true;
        bool all = true;
        read.clear();
        if (numbers)
            read.reserve(size_t(values.size()));
        for (const QStringView value : values) {
            const QStringView v = TrimmedValue(value);
            if (v.isEmpty()) {
                if (numbers)
                    read.push_back(std::numeric_limits<double>::quiet_NaN());
                continue;
            }
            double x = 0;
            bool whole = false;
            if (!ParseNumber(v, c, &x, &whole)) {
                all = false;
                break;
            }
            if (numbers)
                read.push_back(x);
            allWhole &= whole;
            allLong &= whole && fitsLong(x);
            allExact &= std::abs(x) < kExactWhole;
        }
        if (all) {
            allNumbers = true;
            if (convention)
                *convention = c;
            break;
        }
    }
    if (convention && !allNumbers)
        *convention = NumberConvention{};
    if (numbers)
        numbers->clear();
    if (anyPresent && allNumbers) {
        if (allLong) {
            f.type = FieldType::Long;
            if (numbers)
                *numbers = std::move(read);
            return f;
        }
        if (!allWhole || allExact) {
            f.type = FieldType::Double;
            if (numbers)
                *numbers = std::move(read);
            return f;
        }
    } else if (anyPresent) {
        bool allDates = true;
        for (const QStringView v : values) {
            if (!TrimmedValue(v).isEmpty() && !dates.read(v).isValid()) {
                allDates = false;
                break;
            }
        }
        if (allDates) {
            f.type = FieldType::Date;
            return f;
        }
    }
    if (longest > kMaxTextSize) {
        f.type = FieldType::Memo;
        return f;
    }
    f.type = FieldType::Text;
    f.size = int(qMax<qsizetype>(1, longest));
    return f;
}

QVariant TextValue(QStringView text, const FieldDef& field, const NumberConvention& convention,
                   const DateReader& dates) {
    const QStringView trimmed = TrimmedValue(text);
    if (trimmed.isEmpty())
        return {};
    double v = 0;
    switch (field.type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (!ParseNumber(trimmed, convention, &v))
            return {};
        return wholeValue(v, field.type);
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency:
        if (!ParseNumber(trimmed, convention, &v))
            return {};
        return QVariant(v);
    case FieldType::Date:
        return dates.read(trimmed);
    case FieldType::Boolean:
        return yesNo(trimmed.toString());
    default:
        return QVariant(text.toString());
    }
}

} // namespace pdv::data
