#include "platform/data/DbfFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/TableSource.h"
#include "platform/base/SystemError.h"

// The records are read here byte by byte: a table of the municipalities is loaded, joined
// or shown while the user waits, and a general-purpose layer costs several times the work
// of the file itself.
namespace pdv::data {
namespace {

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw errors::fileNotFound(path);
    if (!f.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, base::FileErrorText(f));
    return f.readAll();
}

bool isTrueText(char c) {
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'S' || c == 's';
}
bool isFalseText(char c) {
    return c == 'F' || c == 'f' || c == 'N' || c == 'n';
}

// A numeric field that holds no number: blank, or stars as other programs write it.
bool missingNumber(std::string_view text) {
    return text.empty() || text.front() == '*';
}

// The number at the start of a numeric field's text, as C's strtod reads it; false when
// the text starts with no finite number.
bool leadingNumber(std::string_view text, double& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first < last && *first == '+')
        ++first;
    // "inf" and "nan" are words, not numbers of a dBase field.
    const char* digits = first < last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return false;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end != first && std::isfinite(value);
}

bool leadingInteger(std::string_view text, qint64& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first < last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end != first;
}

} // namespace

AppError DbfFlagMissing(const QString& path, quint64 record) {
    return errors::unrecognisedFormat(
        path, QStringLiteral("il record %1 non inizia con il segno di cancellazione: i record "
                             "non sono dove l'intestazione li pone")
                  .arg(record));
}

DbfParse ParseDbfNumber(std::string_view text, double& value, bool* all) {
    if (missingNumber(text))
        return DbfParse::Blank;
    // A plain decimal of at most 15 digits with digits before the point, as nearly every
    // field holds: the digits and the power of ten are both doubles exactly, so their
    // quotient is the correctly rounded value the full reading gives. Exponents, a bare or
    // second point and longer numbers take the full reading.
    const char* at = text.data();
    const char* const end = at + text.size();
    auto [negative, whole, digits] = ReadDbfLeadingDigits(at, end);
    int decimals = 0;
    if (digits > 0 && at < end && *at == '.' && at + 1 < end && unsigned(at[1] - '0') < 10)
        for (++at; at < end && unsigned(*at - '0') < 10; ++at, ++decimals)
            whole = whole * 10 + quint64(*at - '0');
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits > 0 && digits + decimals <= 15 &&
        (at == end || (*at != '.' && *at != 'e' && *at != 'E'))) {
        const double magnitude = double(whole) / kTens[decimals];
        value = negative ? -magnitude : magnitude;
        if (all)
            *all = at == end;
        return DbfParse::Read;
    }
    return leadingNumber(text, value) ? DbfParse::Read : DbfParse::Unreadable;
}

DbfParse ParseDbfInteger(std::string_view text, qint64& value, bool* all) {
    if (missingNumber(text))
        return DbfParse::Blank;
    // Up to 18 digits cannot overflow; anything longer takes the full reading.
    const char* at = text.data();
    const char* const end = at + text.size();
    auto [negative, whole, digits] = ReadDbfLeadingDigits(at, end);
    if (digits > 0 && digits <= 18) {
        value = negative ? -qint64(whole) : qint64(whole);
        if (all)
            *all = at == end;
        return DbfParse::Read;
    }
    return leadingInteger(text, value) ? DbfParse::Read : DbfParse::Unreadable;
}

bool DbfNumberHasTail(std::string_view text, bool whole) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const DbfLeadingDigits leading = ReadDbfLeadingDigits(at, end);
    if (!whole) {
        bool digits = leading.digits > 0;
        if (at < end && *at == '.')
            for (++at; at < end && unsigned(*at - '0') < 10; ++at)
                digits = true;
        if (digits && at < end && (*at == 'e' || *at == 'E')) {
            const char* exponent = at + 1;
            if (exponent < end && (*exponent == '+' || *exponent == '-'))
                ++exponent;
            if (exponent < end && unsigned(*exponent - '0') < 10) {
                for (at = exponent; at < end && unsigned(*at - '0') < 10; ++at) {
                }
            }
        }
    }
    return at != end;
}

DbfParse ParseDbfDate(std::string_view text, char (&iso)[11]) {
    if (text.find_first_not_of('0') == std::string_view::npos)
        return DbfParse::Blank;
    int y = 0, m = 0, d = 0;
    auto digits = [&](size_t from, size_t count, int& out) {
        const char* first = text.data() + from;
        const char* last = first + count;
        for (const char* c = first; c < last; ++c) {
            if (*c < '0' || *c > '9')
                return false;
        }
        std::from_chars(first, last, out);
        return true;
    };
    // YYYYMMDD; some programs write MM/DD/YYYY.
    const bool shaped =
        (text.size() == 8 && digits(0, 4, y) && digits(4, 2, m) && digits(6, 2, d)) ||
        (text.size() == 10 && text[2] == '/' && text[5] == '/' && digits(0, 2, m) &&
         digits(3, 2, d) && digits(6, 4, y));
    if (!shaped || y < 1 || !QDate::isValid(y, m, d))
        return DbfParse::Unreadable;
    auto put = [&](int at, int count, int value) {
        for (int k = at + count - 1; k >= at; --k, value /= 10)
            iso[k] = char('0' + value % 10);
    };
    put(0, 4, y);
    iso[4] = '-';
    put(5, 2, m);
    iso[7] = '-';
    put(8, 2, d);
    iso[10] = '\0';
    return DbfParse::Read;
}

DbfParse ParseDbfMemo(std::string_view text, const QByteArray& dbt, QByteArray& memo) {
    if (text.empty())
        return DbfParse::Blank;
    quint64 block = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), block);
    if (ec != std::errc() || end != text.data() + text.size())
        return DbfParse::Unreadable;
    if (block == 0)
        return DbfParse::Blank;
    if (!MemoInFile(dbt, block))
        return DbfParse::Unreadable;
    memo = ReadMemo(dbt, qint64(block));
    return DbfParse::Read;
}

DbfParse ParseDbfLogical(std::string_view text, bool& value) {
    // "?" is how dBase marks a yes/no value never set.
    if (text.empty() || text.front() == '?')
        return DbfParse::Blank;
    if (isTrueText(text.front()))
        value = true;
    else if (isFalseText(text.front()))
        value = false;
    else
        return DbfParse::Unreadable;
    return DbfParse::Read;
}

namespace {

// The file's bytes. A table of some megabytes is read: one copy costs far less than the
// page faults and cold memory of first touching a mapping, field by field. A table too large
// to copy lightly is mapped where the system allows it.
QByteArray mapOrRead(const QString& path, std::unique_ptr<QFile>& mapped, QByteArray reuse) {
    constexpr qint64 kReadWhole = 256ll << 20;
    auto file = std::make_unique<QFile>(path);
    if (file->open(QIODevice::ReadOnly) && file->size() > kReadWhole) {
        if (uchar* at = file->map(0, file->size())) {
            const QByteArray bytes =
                QByteArray::fromRawData(reinterpret_cast<const char*>(at), file->size());
            mapped = std::move(file);
            return bytes;
        }
    }
    if (!file->isOpen())
        return readWholeFile(path); // which says why it cannot be read
    const qint64 size = file->size();
    if (!reuse.isDetached() || reuse.capacity() < size)
        return file->readAll();
    // Read to the end as readAll() reads, into the memory given.
    reuse.resize(size);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file->read(reuse.data() + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    reuse.resize(done);
    if (done == size)
        reuse.append(file->readAll()); // grown since its size was taken
    return reuse;
}

} // namespace

DbfFile::DbfFile(const QString& path) : DbfFile(path, QByteArray()) {}

DbfFile::DbfFile(const QString& path, QByteArray reuse)
    : path_(path), encoding_(DbfEncoding(path)), bytes_(mapOrRead(path, mapped_, std::move(reuse))),
      header_(ReadDbfHeader(bytes_, path, encoding_)), fields_(DbfFieldDefs(header_)) {
    placeFields();
    for (quint32 r = 0; r < header_.records; ++r) {
        if (!flagged(record(r)))
            throw DbfFlagMissing(path_, quint64(r) + 1);
    }
}

QByteArray DbfFile::releaseBytes() {
    header_.records = 0;
    if (mapped_)
        return {};
    return std::exchange(bytes_, QByteArray());
}

DbfFile::DbfFile(const QString& path, HeaderOnly)
    : path_(path), encoding_(DbfEncoding(path)), header_(ReadDbfHeaderOf(path)),
      fields_(DbfFieldDefs(header_)) {
    placeFields();
}

DbfFile::~DbfFile() = default;

void DbfFile::placeFields() {
    page_ = int(CodePageOf(encoding_));
    int offset = 1;
    for (const DbfField& f : header_.fields) {
        offsets_ << offset;
        offset += f.width;
    }
}

std::string_view DbfFile::text(const char* record, int field) const {
    return DbfFieldText(record + offsets_[field], header_.fields[field].width);
}

bool DbfFile::number(const char* record, int field, double& value) const {
    // The number is read in place, as ParseDbfInteger (a narrow field of whole numbers) or
    // ParseDbfNumber reads it from the field's text: keys of a join are read here once a
    // record. A wider field's number with a decimal part or exponent is left to the latter.
    const DbfField& f = header_.fields[field];
    const char* at = record + offsets_[field];
    const char* const end = at + f.width;
    while (at < end && *at == ' ')
        ++at;
    if (at == end || *at == '\0' || *at == '*')
        return false;
    auto [negative, whole, digits] = ReadDbfLeadingDigits(at, end);
    if (f.decimals == 0 && f.width <= 9) {
        if (digits == 0)
            return false;
        value = double(negative ? -qint64(whole) : qint64(whole));
        return true;
    }
    if (digits > 0 && digits <= 15 && (at == end || (*at != '.' && *at != 'e' && *at != 'E'))) {
        value = negative ? -double(whole) : double(whole);
        return true;
    }
    return ParseDbfNumber(text(record, field), value) == DbfParse::Read;
}

QString DbfFile::string(const char* record, int field) const {
    const std::string_view t = text(record, field);
    if (IsAscii(t.data(), int(t.size())))
        return QString::fromLatin1(t.data(), qsizetype(t.size()));
    return DecodeText(QByteArray(t.data(), qsizetype(t.size())), encoding_);
}

void DbfFile::readMemos() const {
    if (memosRead_)
        return;
    for (const FieldDef& f : fields_) {
        if (f.type != FieldType::Memo)
            continue;
        const QString memoPath = CompanionFile(path_, QStringLiteral("dbt"));
        if (!QFileInfo::exists(memoPath))
            throw errors::memoFileMissing(memoPath);
        memos_ = readWholeFile(memoPath);
        break;
    }
    memosRead_ = true;
}

namespace {

// True when `text`, stored in a field of type `type`, is no value of that type.
bool noValueOfType(FieldType type, std::string_view text, const QByteArray& memos) {
    DbfParse kind = DbfParse::Read;
    switch (type) {
    case FieldType::Long: {
        qint64 whole = 0;
        kind = ParseDbfInteger(text, whole);
        break;
    }
    case FieldType::Double: {
        double real = 0;
        kind = ParseDbfNumber(text, real);
        break;
    }
    case FieldType::Date: {
        char iso[11];
        kind = ParseDbfDate(text, iso);
        break;
    }
    case FieldType::Boolean: {
        bool yes = false;
        kind = ParseDbfLogical(text, yes);
        break;
    }
    case FieldType::Memo: {
        QByteArray memo;
        kind = ParseDbfMemo(text, memos, memo);
        break;
    }
    default:
        break;
    }
    return kind == DbfParse::Unreadable;
}

} // namespace

bool DbfFile::unreadable(const char* record, int field) const {
    return unreadableText(text(record, field), field);
}

bool DbfFile::unreadableText(std::string_view text, int field) const {
    return noValueOfType(fields_[field].type, text, memos_);
}

DbfValue DbfFile::value(const char* record, int field, std::string& scratch) const {
    return valueOf(text(record, field), field, scratch);
}

DbfValue DbfFile::valueOf(std::string_view text, int field, std::string& scratch) const {
    // The rules of each type are the parse functions': what cannot be a value of the type
    // reads as Null here as it does for every other reader.
    DbfValue v;
    switch (fields_[field].type) {
    case FieldType::Long:
        if (ParseDbfInteger(text, v.integer) == DbfParse::Read)
            v.kind = DbfValue::Kind::Integer;
        break;
    case FieldType::Double:
        if (ParseDbfNumber(text, v.real) == DbfParse::Read)
            v.kind = DbfValue::Kind::Real;
        break;
    case FieldType::Date: {
        char iso[11];
        if (ParseDbfDate(text, iso) == DbfParse::Read) {
            scratch.assign(iso, 10);
            v.kind = DbfValue::Kind::Date;
            v.text = scratch;
        }
        break;
    }
    case FieldType::Boolean: {
        bool yes = false;
        if (ParseDbfLogical(text, yes) == DbfParse::Read) {
            v.kind = DbfValue::Kind::Integer;
            v.integer = yes ? -1 : 0;
        }
        break;
    }
    case FieldType::Memo: {
        QByteArray memo;
        if (ParseDbfMemo(text, memos_, memo) == DbfParse::Read && !memo.isEmpty()) {
            scratch = DecodeText(memo, encoding_).toStdString();
            v.kind = DbfValue::Kind::Text;
            v.text = scratch;
        }
        break;
    }
    default: {
        const int length = int(text.size());
        if (length == 0)
            break;
        v.kind = DbfValue::Kind::Text;
        const CodePage page = CodePage(page_);
        if (IsAscii(text.data(), length) ||
            (page == CodePage::Utf8 && IsValidUtf8(text.data(), length))) {
            v.text = text;
            break;
        }
        scratch.clear();
        if (page == CodePage::Other)
            scratch = DecodeText(QByteArray(text.data(), length), encoding_).toStdString();
        else
            DecodeToUtf8(page, text.data(), length, scratch);
        v.text = scratch;
    }
    }
    return v;
}

QList<DbfNullValues> DbfValuesReadAsNull(const QString& path) {
    // The whole read that has just shown the table counted them already.
    if (std::optional<QList<DbfNullValues>> known = NullValuesOfLastRead(path))
        return *known;
    // The stamp comes before the bytes: a file replaced meanwhile is counted again.
    const QByteArray stamp = FileStamp(path);
    const DbfFile file(path);
    const QList<DbfField>& fields = file.header().fields;
    QByteArray dbt;
    for (const DbfField& f : fields) {
        if (f.type == 'M') {
            dbt = readWholeFile(CompanionFile(path, QStringLiteral("dbt")));
            break;
        }
    }
    const QList<FieldDef> defs = DbfFieldDefs(file.header());
    QList<DbfNullValues> counts;
    for (const DbfField& f : fields) {
        counts << DbfNullValues();
        counts.back().field = f.name;
    }
    for (quint32 r = 0; r < file.records(); ++r) {
        const char* record = file.record(r);
        if (DbfFile::deleted(record))
            continue;
        for (int i = 0; i < fields.size(); ++i) {
            const std::string_view text = file.text(record, i);
            if (noValueOfType(defs[i].type, text, dbt)) {
                ++counts[i].count;
            } else if ((defs[i].type == FieldType::Long || defs[i].type == FieldType::Double) &&
                       !missingNumber(text) &&
                       DbfNumberHasTail(text, defs[i].type == FieldType::Long)) {
                if (counts[i].partial++ == 0)
                    counts[i].partialExample = DecodeText(
                        QByteArray(text.data(), qsizetype(text.size())), file.encoding());
            }
        }
    }
    counts.removeIf([](const DbfNullValues& c) { return c.count == 0 && c.partial == 0; });
    // A table window opened again on the same file counts nothing again.
    RememberNullValues(path, stamp, counts);
    return counts;
}

} // namespace pdv::data
