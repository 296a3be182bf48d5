#include "platform/data/DbfColumns.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include "platform/data/CodePage.h"
#include "platform/data/DbfFile.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/StampedFiles.h"
#include "platform/data/TableSource.h"

// The table is read record by record through the engine's own reading of each field
// (DbfFile::value), so that every reader of a dBase table sees the same values.
namespace pdv::data {
namespace {

constexpr double kNull = std::numeric_limits<double>::quiet_NaN();

TableColumn::Kind kindOf(FieldType type) {
    switch (type) {
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return TableColumn::Kind::Integer;
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
        return TableColumn::Kind::Real;
    case FieldType::Text:
    case FieldType::Memo:
        return TableColumn::Kind::Text;
    default:
        return TableColumn::Kind::Other;
    }
}

QVariant wholeNumber(qint64 v) {
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return QVariant(int(v));
    return QVariant(qlonglong(v));
}

void appendUtf8(QString& out, std::string_view text) {
    if (IsAscii(text.data(), int(text.size())))
        out.append(QLatin1StringView(text.data(), qsizetype(text.size())));
    else
        out.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

QString fromUtf8(std::string_view text) {
    if (IsAscii(text.data(), int(text.size())))
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A value as the engine's recordsets hold it.
QVariant variantOf(const DbfValue& v) {
    switch (v.kind) {
    case DbfValue::Kind::Integer:
        return wholeNumber(v.integer);
    case DbfValue::Kind::Real:
        return QVariant(v.real);
    case DbfValue::Kind::Text:
        return QVariant(fromUtf8(v.text));
    case DbfValue::Kind::Date:
        return dateFromStorage(fromUtf8(v.text));
    default:
        return {};
    }
}

// The counts of the whole reads, by file, each with the stamp of the file it read.
StampedFiles<QList<DbfNullValues>>& counted() {
    static StampedFiles<QList<DbfNullValues>> files;
    return files;
}

} // namespace

void RememberNullValues(const QString& path, const QByteArray& stamp, QList<DbfNullValues> counts) {
    if (!stamp.isEmpty())
        counted().remember(path, stamp, std::move(counts));
}

std::optional<QList<DbfNullValues>> NullValuesOfLastRead(const QString& path) {
    return counted().recall(path);
}

bool TableColumn::isNull(std::size_t r) const {
    switch (kind) {
    case Kind::Integer:
    case Kind::Real:
        return std::isnan(numbers[r]);
    case Kind::Text:
        return (ends[r] & kNullText) != 0;
    default:
        return !other[r].isValid() || other[r].isNull();
    }
}

QString TableColumn::textAt(std::size_t r) const {
    if (kind != Kind::Text || (ends[r] & kNullText))
        return {};
    const std::uint32_t begin = r == 0 ? 0 : (ends[r - 1] & ~kNullText);
    return text.mid(begin, (ends[r] & ~kNullText) - begin);
}

QVariant TableColumn::value(std::size_t r) const {
    switch (kind) {
    case Kind::Integer:
        return std::isnan(numbers[r]) ? QVariant() : wholeNumber(qint64(numbers[r]));
    case Kind::Real:
        return std::isnan(numbers[r]) ? QVariant() : QVariant(numbers[r]);
    case Kind::Text:
        return (ends[r] & kNullText) ? QVariant() : QVariant(textAt(r));
    default:
        return other[r];
    }
}

DbfColumns ReadDbfColumns(const QString& path) {
    return ReadDbfColumns(DbfFile(path));
}

DbfColumns ReadDbfColumns(const DbfFile& file) {
    file.readMemos();
    DbfColumns out;
    out.fields = file.fields();
    out.records = file.records();
    const int n = int(out.fields.size());
    const std::size_t records = out.records;
    out.columns.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        TableColumn& c = out.columns[std::size_t(i)];
        c.kind = kindOf(out.fields[i].type);
        if (c.kind == TableColumn::Kind::Text)
            c.ends.reserve(records);
        else if (c.kind == TableColumn::Kind::Other)
            c.other.reserve(records);
        else
            c.numbers.reserve(records);
    }
    out.deleted.resize(records);
    std::string scratch;
    for (quint32 r = 0; r < out.records; ++r) {
        const char* record = file.record(r);
        const bool deleted = DbfFile::deleted(record);
        out.deleted[r] = deleted;
        for (int i = 0; i < n; ++i) {
            TableColumn& c = out.columns[std::size_t(i)];
            const DbfValue v = deleted ? DbfValue() : file.value(record, i, scratch);
            switch (c.kind) {
            case TableColumn::Kind::Integer:
                c.numbers.push_back(v.kind == DbfValue::Kind::Integer ? double(v.integer)
                                    : v.kind == DbfValue::Kind::Real  ? v.real
                                                                      : kNull);
                break;
            case TableColumn::Kind::Real:
                c.numbers.push_back(v.kind == DbfValue::Kind::Real      ? v.real
                                    : v.kind == DbfValue::Kind::Integer ? double(v.integer)
                                                                        : kNull);
                break;
            case TableColumn::Kind::Text:
                if (v.kind == DbfValue::Kind::Null) {
                    c.ends.push_back(std::uint32_t(c.text.size()) | TableColumn::kNullText);
                } else {
                    appendUtf8(c.text, v.text);
                    c.ends.push_back(std::uint32_t(c.text.size()));
                }
                break;
            case TableColumn::Kind::Other:
                c.other.push_back(variantOf(v));
                break;
            }
        }
    }
    for (TableColumn& c : out.columns)
        c.text.squeeze();
    return out;
}

namespace {

// The bytes of a field as DbfFieldText gives them, read in place. Text fields are wide and
// mostly blank: the blanks at the end go first, eight at a time, and a NUL can only be in
// what is left.
inline const char* withoutTrailingBlanks(const char* at, const char* end) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, end - 8, 8);
        if (word != kBlanks)
            break;
        end -= 8;
    }
    while (end > at && end[-1] == ' ')
        --end;
    return end;
}

// Numbers stand at the right of wide fields: the blanks before them go eight at a time too.
inline const char* withoutLeadingBlanks(const char* at, const char* end) {
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (word != kBlanks)
            break;
        at += 8;
    }
    while (at < end && *at == ' ')
        ++at;
    return at;
}

inline std::string_view trimmedField(const char* at, int width) {
    const char* end = withoutTrailingBlanks(at, at + width);
    if (end > at) {
        if (const void* nul = std::memchr(at, '\0', std::size_t(end - at)))
            end = withoutTrailingBlanks(at, static_cast<const char*>(nul));
    }
    at = withoutLeadingBlanks(at, end);
    return {at, size_t(end - at)};
}

// An ASCII text as a string, widened in one pass; false (and nothing made) for a text with
// any other byte, which goes through the code page.
inline bool asciiString(std::string_view text, QString& out) {
    QString s(qsizetype(text.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    unsigned char seen = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        seen |= c;
        d[k] = c;
    }
    if (seen & 0x80)
        return false;
    out = std::move(s);
    return true;
}

// ParseDbfInteger for a whole number of up to 18 digits, the width of every field read so;
// anything longer is left to it. `all`, when given, is set when the number was read from the
// whole text, nothing after it.
inline DbfParse wholeNumberOf(std::string_view text, qint64& value, bool* all = nullptr) {
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at == end || *at == '*')
        return DbfParse::Blank;
    auto [negative, whole, digits] = ReadDbfLeadingDigits(at, end);
    if (digits == 0)
        return DbfParse::Unreadable;
    if (digits > 18)
        return ParseDbfInteger(text, value);
    value = negative ? -qint64(whole) : qint64(whole);
    if (all)
        *all = at == end;
    return DbfParse::Read;
}

// ParseDbfNumber for a plain decimal of at most 15 digits with digits before the point:
// the digits are a double exactly, and so is the power of ten, so their quotient is the
// correctly rounded value strtod gives. Anything else (exponents, a bare point, more
// digits, words) is left to ParseDbfNumber.
inline DbfParse realNumberOf(std::string_view text, double& value, bool* all = nullptr) {
    const char* at = text.data();
    const char* const end = at + text.size();
    if (at == end || *at == '*')
        return DbfParse::Blank;
    auto [negative, whole, digits] = ReadDbfLeadingDigits(at, end);
    int decimals = 0;
    if (digits > 0 && at < end && *at == '.') {
        ++at;
        for (; at < end && unsigned(*at - '0') < 10; ++at, ++decimals)
            whole = whole * 10 + quint64(*at - '0');
    }
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits == 0 || (at > text.data() && at[-1] == '.') || digits + decimals > 15 ||
        (at < end && (*at == 'e' || *at == 'E' || *at == '.')))
        return ParseDbfNumber(text, value);
    const double magnitude = double(whole) / kTens[decimals];
    value = negative ? -magnitude : magnitude;
    if (all)
        *all = at == end;
    return DbfParse::Read;
}

// The length of a text field's value without the blanks around it, when its bytes are
// plain ASCII without a NUL (-1 for a blank field), and where that value starts (`start`,
// when given); kNotPlain otherwise, for the full rule (trimmedField and the code page) to
// decide. Eight bytes at a time.
constexpr qsizetype kNotPlain = -2;

inline qsizetype asciiLength(const char* at, int width, const char** start = nullptr) {
    const char* end = at + width;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the blanks at the end, then NULs and bytes beyond ASCII in
    // what is left, then the blanks at the start.
    const __m128i blanks = _mm_set1_epi8(' ');
    const __m128i zeros = _mm_setzero_si128();
    bool found = false;
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const unsigned other = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (other) {
            end -= 16 - (32 - __builtin_clz(other));
            found = true;
            break;
        }
        end -= 16;
    }
    if (!found)
        while (end > at && end[-1] == ' ')
            --end;
    const char* p = at;
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, zeros)))
            return kNotPlain;
    }
    for (; p < end; ++p)
        if (*p == '\0' || static_cast<unsigned char>(*p) >= 0x80)
            return kNotPlain;
    while (end - at >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned other = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))) & 0xFFFFu;
        if (other) {
            at += __builtin_ctz(other);
            if (start)
                *start = at;
            return qsizetype(end - at);
        }
        at += 16;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    end = withoutTrailingBlanks(at, end);
    std::uint64_t seen = 0;
    bool nul = false;
    const char* p = at;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        seen |= word;
        nul |= ((word - kOnes) & ~word & kHighs) != 0;
    }
    for (; p < end; ++p) {
        seen |= static_cast<unsigned char>(*p);
        nul |= *p == '\0';
    }
    if (nul || (seen & kHighs))
        return kNotPlain;
#endif
    at = withoutLeadingBlanks(at, end);
    if (start)
        *start = at;
    return at == end ? -1 : qsizetype(end - at);
}

// What is known of a field once for the whole table.
struct FieldInfo {
    int offset = 0;
    int width = 0;
    FieldType type = FieldType::Text;
};

// A field of a record as the engine's recordsets hold it; `parsed` tells bytes that are no
// value of the field's type (they read as Null) from a blank.
QVariant cellOf(const DbfFile& file, const FieldInfo& c, const char* record, int i,
                std::string& scratch, DbfParse& parsed) {
    const std::string_view text = trimmedField(record + c.offset, c.width);
    parsed = DbfParse::Read;
    switch (c.type) {
    case FieldType::Long: {
        qint64 whole = 0;
        parsed = wholeNumberOf(text, whole);
        return parsed == DbfParse::Read ? wholeNumber(whole) : QVariant();
    }
    case FieldType::Double: {
        double real = 0;
        parsed = realNumberOf(text, real);
        return parsed == DbfParse::Read ? QVariant(real) : QVariant();
    }
    case FieldType::Date:
    case FieldType::Boolean:
    case FieldType::Memo: {
        const DbfValue v = file.value(record, i, scratch);
        if (v.kind == DbfValue::Kind::Null && !text.empty() && file.unreadable(record, i))
            parsed = DbfParse::Unreadable;
        return variantOf(v);
    }
    default: {
        QString s;
        if (text.empty())
            return {};
        if (asciiString(text, s))
            return QVariant(std::move(s));
        return variantOf(file.value(record, i, scratch));
    }
    }
}

// Only these can hold bytes that are no value of their type.
bool mayBeUnreadable(FieldType type) {
    return type == FieldType::Long || type == FieldType::Double || type == FieldType::Date ||
           type == FieldType::Boolean || type == FieldType::Memo;
}

// The records of a dBase file that are not deleted, their values made when read: the file's
// bytes are kept as read (the file itself may change meanwhile) and each value is made from
// its field's bytes by the same rule as a whole read makes it.
class DbfRows final : public RowSource {
public:
    // The numbers of a numeric field, read once for the whole table.
    struct Numbers {
        std::vector<double> values;
        std::vector<char> present;
    };

    DbfRows(std::shared_ptr<const DbfFile> file, std::vector<quint32> records,
            std::vector<FieldInfo> fields, std::vector<Numbers> numbers)
        : file_(std::move(file)), records_(std::move(records)), fields_(std::move(fields)),
          numbers_(std::move(numbers)) {}

    long count() const override { return long(records_.size()); }

    QVariant value(long row, int field) const override {
        std::string scratch;
        DbfParse parsed;
        return cellOf(*file_, fields_[std::size_t(field)],
                      file_->record(records_[std::size_t(row)]), field, scratch, parsed);
    }

    void numbers(int field, std::vector<double>& values,
                 std::vector<char>& present) const override {
        const Numbers& known = numbers_[std::size_t(field)];
        if (known.present.size() != records_.size()) {
            RowSource::numbers(field, values, present);
            return;
        }
        values = known.values;
        present = known.present;
    }

    void textLengths(int field, std::vector<qsizetype>& lengths,
                     std::vector<char>* plain) const override {
        const FieldInfo& c = fields_[std::size_t(field)];
        if (mayBeUnreadable(c.type)) {
            RowSource::textLengths(field, lengths, plain);
            return;
        }
        lengths.resize(records_.size());
        if (plain)
            plain->assign(records_.size(), 1);
        for (std::size_t r = 0; r < records_.size(); ++r) {
            const qsizetype ascii = asciiLength(file_->record(records_[r]) + c.offset, c.width);
            if (ascii != kNotPlain) {
                lengths[r] = ascii;
                continue;
            }
            // ASCII is as many characters as bytes; anything else is made and counted.
            const std::string_view text =
                trimmedField(file_->record(records_[r]) + c.offset, c.width);
            if (text.empty() || IsAscii(text.data(), int(text.size()))) {
                lengths[r] = text.empty() ? -1 : qsizetype(text.size());
                continue;
            }
            const QString made = value(long(r), field).toString();
            lengths[r] = made.size();
            if (plain)
                (*plain)[r] = 0;
        }
    }

    bool asciiTexts(int field, std::vector<std::string_view>& texts) const override {
        const FieldInfo& c = fields_[std::size_t(field)];
        if (mayBeUnreadable(c.type))
            return false;
        texts.assign(records_.size(), std::string_view());
        for (std::size_t r = 0; r < records_.size(); ++r) {
            const char* at = file_->record(records_[r]) + c.offset;
            const char* start = nullptr;
            const qsizetype length = asciiLength(at, c.width, &start);
            if (length > 0) {
                texts[r] = std::string_view(start, std::size_t(length));
                continue;
            }
            if (length != kNotPlain) {
                texts[r] = std::string_view(at, 0); // blank
                continue;
            }
            // A NUL or a byte beyond ASCII: the full rule decides.
            const std::string_view text = trimmedField(at, c.width);
            if (text.empty() || IsAscii(text.data(), int(text.size())))
                texts[r] = text;
        }
        return true;
    }

    bool typedValues() const override { return true; }

    std::vector<QVariantList> rows(int fieldCount) const override {
        const int n = std::min(fieldCount, int(fields_.size()));
        // Codes and names repeat down a column (the region of consecutive municipalities):
        // bytes equal to the ones above are the value above, shared instead of made again.
        std::vector<const char*> above(std::size_t(n), nullptr);
        // The values of the record being read; a row is copied from them whole, which costs
        // less than appending value by value.
        std::vector<QVariant> current(static_cast<std::size_t>(n));
        std::string scratch;
        std::vector<QVariantList> out;
        out.reserve(records_.size());
        for (quint32 r : records_) {
            const char* record = file_->record(r);
            for (int i = 0; i < n; ++i) {
                const FieldInfo& c = fields_[std::size_t(i)];
                const char* at = record + c.offset;
                const char*& prev = above[std::size_t(i)];
                if (prev && std::memcmp(at, prev, std::size_t(c.width)) == 0)
                    continue;
                prev = at;
                DbfParse parsed;
                current[std::size_t(i)] = cellOf(*file_, c, record, i, scratch, parsed);
            }
            out.emplace_back(current.cbegin(), current.cend());
        }
        return out;
    }

private:
    std::shared_ptr<const DbfFile> file_;
    std::vector<quint32> records_;
    std::vector<FieldInfo> fields_;
    std::vector<Numbers> numbers_;
};

} // namespace

Recordset ReadDbfRecordset(const QString& path) {
    // The stamp comes before the bytes: a file replaced in between is counted again.
    const QByteArray stamp = FileStamp(path);
    auto file = std::make_shared<const DbfFile>(path);
    file->readMemos();
    QList<FieldDef> fields = file->fields();
    const int n = int(fields.size());
    std::vector<FieldInfo> info(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        FieldInfo& c = info[std::size_t(i)];
        c.offset = file->offset(i);
        c.width = file->header().fields[i].width;
        c.type = fields[i].type;
    }
    std::vector<quint32> records;
    records.reserve(file->records());
    for (quint32 r = 0; r < file->records(); ++r)
        if (!DbfFile::deleted(file->record(r)))
            records.push_back(r);
    // The values that read as Null for being no value of their type are counted now, for
    // the warning the table window gives as it opens; bytes equal to the ones above count
    // as they did above.
    // The numbers read on the way are kept: measuring a column of numbers needs them all.
    QList<DbfNullValues> counts;
    std::vector<DbfRows::Numbers> numbers(static_cast<std::size_t>(n));
    std::string scratch;
    for (int i = 0; i < n; ++i) {
        const FieldInfo& c = info[std::size_t(i)];
        if (!mayBeUnreadable(c.type))
            continue;
        const bool numeric = c.type == FieldType::Long || c.type == FieldType::Double;
        DbfRows::Numbers& kept = numbers[std::size_t(i)];
        if (numeric) {
            kept.values.resize(records.size());
            kept.present.resize(records.size());
        }
        long unreadable = 0;
        DbfNullValues odd;
        odd.field = file->header().fields[i].name;
        const char* above = nullptr;
        bool aboveUnreadable = false;
        bool aboveTail = false;
        double aboveValue = 0;
        bool aboveRead = false;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const char* record = file->record(records[k]);
            const char* at = record + c.offset;
            if (!(above && std::memcmp(at, above, std::size_t(c.width)) == 0)) {
                above = at;
                const std::string_view text = trimmedField(at, c.width);
                DbfParse parsed = DbfParse::Read;
                // A number read from its whole text has no tail to look for.
                bool all = false;
                if (c.type == FieldType::Long) {
                    qint64 whole = 0;
                    parsed = wholeNumberOf(text, whole, &all);
                    aboveValue = double(whole);
                } else if (c.type == FieldType::Double) {
                    double real = 0;
                    parsed = realNumberOf(text, real, &all);
                    aboveValue = real;
                } else {
                    cellOf(*file, c, record, i, scratch, parsed);
                }
                aboveUnreadable = parsed == DbfParse::Unreadable;
                aboveRead = parsed == DbfParse::Read;
                aboveTail = numeric && aboveRead && !all &&
                            DbfNumberHasTail(text, c.type == FieldType::Long);
                if (aboveTail && odd.partial == 0)
                    odd.partialExample = DecodeText(QByteArray(text.data(), qsizetype(text.size())),
                                                    file->encoding());
            }
            unreadable += aboveUnreadable;
            odd.partial += aboveTail;
            if (numeric) {
                kept.values[k] = aboveValue;
                kept.present[k] = aboveRead;
            }
        }
        odd.count = unreadable;
        if (odd.count > 0 || odd.partial > 0)
            counts << std::move(odd);
    }
    RememberNullValues(path, stamp, std::move(counts));
    auto source = std::make_shared<const DbfRows>(file, std::move(records), std::move(info),
                                                  std::move(numbers));
    // A file too large to read whole is mapped: its rows are made now, while it is as read.
    if (file->mapped())
        return Recordset(std::move(fields), source->rows(n));
    return Recordset(std::move(fields), std::move(source));
}

} // namespace pdv::data
