#include "platform/data/DbfTable.h"

#include "platform/data/DbfHeader.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>
#include <string_view>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/TextTableReader.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/SystemError.h"

// dBase tables are read and written here byte by byte: a table of the municipalities is
// loaded, joined or exported while the user waits, and a general-purpose layer costs
// several times the work of the file itself.
namespace pdv::data {
namespace {

constexpr int kMaxTextWidth = 254;
constexpr int kMaxNumberWidth = 254;
constexpr int kDefaultLongWidth = 9;
constexpr int kDefaultDoubleWidth = 19;
constexpr int kDefaultDoubleDecimals = 8;
constexpr int kDescriptorSize = 32;
constexpr int kMaxNameBytes = 11;  // a descriptor's name without its NUL
constexpr int kMaxNameLength = 10; // where other programs cut a longer name
constexpr int kMaxFields = 255;
constexpr int kMaxRecordLength = 65535;
constexpr char kHeaderEnd = '\x0D';
constexpr char kFileEnd = '\x1A';

QByteArray readWholeFile(const QString& path) {
    QFile f(path);
    if (!f.exists())
        throw errors::fileNotFound(path);
    if (!f.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, win::FileErrorText(f));
    return f.readAll();
}

// Writes `bytes` over `path` through a temporary file beside it, flushed to disk before the
// rename: a full disk leaves the old file as it was.
void replaceFile(const QString& path, const QByteArray& bytes, bool workFile = false) {
    win::AtomicFile out(path);
    out.setWorkFile(workFile);
    if (!out.open()) {
        const QFileInfo info(path);
        if ((info.exists() && !IsWritableFile(info)) ||
            !QFileInfo(info.absolutePath()).isWritable())
            throw errors::readOnly(QDir::toNativeSeparators(path));
        throw errors::writeFailed(path, out.errorString());
    }
    if (!out.write(bytes) || !out.commit())
        throw errors::writeFailed(path, out.errorString());
}

void putLe16(char* at, int value) {
    at[0] = char(value & 0xFF);
    at[1] = char((value >> 8) & 0xFF);
}

void putLe32(char* at, quint32 value) {
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

bool isTrueText(char c) {
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == 'S' || c == 's';
}
bool isFalseText(char c) {
    return c == 'F' || c == 'f' || c == 'N' || c == 'n';
}

// A field's bytes without the blanks around them; a NUL ends the value as it ends a C string.
std::string_view trimmed(const char* at, int width) {
    const char* end = static_cast<const char*>(std::memchr(at, '\0', size_t(width)));
    if (!end)
        end = at + width;
    while (at < end && *at == ' ')
        ++at;
    while (end > at && end[-1] == ' ')
        --end;
    return {at, size_t(end - at)};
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

DbfParse ParseDbfNumber(std::string_view text, double& value) {
    if (missingNumber(text))
        return DbfParse::Blank;
    return leadingNumber(text, value) ? DbfParse::Read : DbfParse::Unreadable;
}

DbfParse ParseDbfInteger(std::string_view text, qint64& value) {
    if (missingNumber(text))
        return DbfParse::Blank;
    return leadingInteger(text, value) ? DbfParse::Read : DbfParse::Unreadable;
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

} // namespace

namespace {

QString columnList(const QList<FieldDef>& fields) {
    QStringList names;
    for (const FieldDef& f : fields)
        names << quoteIdentifier(f.name);
    return names.join(',');
}

bool isIntegerType(FieldType t) {
    return t == FieldType::Byte || t == FieldType::Integer || t == FieldType::Long;
}

int wholeWidth(double v) {
    return int(QByteArray::number(qint64(std::llround(v))).size());
}

// What the values must say of a field's width.
enum class Measure { None, Length, Range };

// Settles what a field's type decides of its width, and says what is left to the values:
// the longest text, or the range of the numbers.
Measure fixedWidth(FieldDef& f) {
    switch (f.type) {
    case FieldType::Boolean:
        f.size = 1;
        f.decimals = 0;
        return Measure::None;
    case FieldType::Date:
        f.size = 8;
        f.decimals = 0;
        return Measure::None;
    case FieldType::Text:
    case FieldType::Memo:
        f.decimals = 0;
        if (f.size > 0 && f.type == FieldType::Text) {
            f.size = qMin(f.size, kMaxTextWidth);
            return Measure::None;
        }
        return Measure::Length;
    case FieldType::Binary:
    case FieldType::LongBinary:
        throw errors::notSupported(
            QStringLiteral("il campo binario '%1' non può essere scritto in dBase.").arg(f.name));
    default:
        return f.size > 0 ? Measure::None : Measure::Range;
    }
}

// The width of a field from its longest text (in the file's units) or its numbers' range.
void widthFromValues(FieldDef& f, int longest, double lo, double hi) {
    if (f.type == FieldType::Text || f.type == FieldType::Memo) {
        f.size = qBound(1, longest, kMaxTextWidth);
        return;
    }
    if (isIntegerType(f.type)) {
        f.decimals = 0;
        f.size = std::max({kDefaultLongWidth, wholeWidth(lo), wholeWidth(hi)});
    } else {
        f.decimals = f.type == FieldType::Currency ? 4 : kDefaultDoubleDecimals;
        f.size = std::max({kDefaultDoubleWidth, int(QByteArray::number(lo, 'f', f.decimals).size()),
                           int(QByteArray::number(hi, 'f', f.decimals).size())});
    }
    f.size = qMin(f.size, kMaxNumberWidth);
}

// Settles the width of every field that leaves it to the engine, from the values of the
// table, asked in one pass over it.
QList<FieldDef> concreteFields(const SqliteConnection& c, const QString& table,
                               QList<FieldDef> fields, bool utf8, bool widen = false) {
    QStringList measures;
    QList<int> measured; // the field of each measure (a range has two: min and max)
    QList<int> least;    // per field: the width a widened text field keeps at least
    for (int i = 0; i < fields.size(); ++i) {
        const QString col = quoteIdentifier(fields[i].name);
        Measure measure = fixedWidth(fields[i]);
        least << 0;
        if (widen && measure == Measure::None && fields[i].type == FieldType::Text) {
            least[i] = fields[i].size;
            measure = Measure::Length;
        }
        switch (measure) {
        case Measure::Length:
            measures << QStringLiteral("max(length(%1))")
                            .arg(utf8 ? QStringLiteral("CAST(%1 AS BLOB)").arg(col) : col);
            measured << i;
            break;
        case Measure::Range:
            measures << QStringLiteral("min(%1)").arg(col) << QStringLiteral("max(%1)").arg(col);
            measured << i << i;
            break;
        case Measure::None:
            break;
        }
    }
    if (measures.isEmpty())
        return fields;
    SqliteStatement s =
        c.prepare(QStringLiteral("SELECT %1 FROM %2").arg(measures.join(','), table));
    s.step();
    for (int m = 0; m < measured.size(); ++m) {
        FieldDef& f = fields[measured[m]];
        if (f.type == FieldType::Text || f.type == FieldType::Memo) {
            widthFromValues(f, qMax(least[measured[m]], sqlite3_column_int(s.handle(), m)), 0, 0);
            continue;
        }
        const double lo = sqlite3_column_double(s.handle(), m);
        widthFromValues(f, 0, lo, sqlite3_column_double(s.handle(), ++m));
    }
    return fields;
}

// The header letter of a field as written.
char dbfType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Boolean:
        return 'L';
    case FieldType::Date:
        return 'D';
    case FieldType::Text:
    case FieldType::Memo:
        return 'C';
    default:
        return 'N';
    }
}

// Where the fields of a record stand, and their descriptors.
struct RecordLayout {
    QList<DbfField> described;
    QList<int> offsets;
    int recordLength = 1;
};

// Cuts the names to what dBase holds (a name then met twice is refused) and places the
// fields.
RecordLayout layoutOf(QList<FieldDef>& fields) {
    RecordLayout layout;
    QSet<QString> names;
    for (FieldDef& f : fields) {
        if (f.name.size() > kMaxNameBytes)
            f.name.truncate(kMaxNameLength);
        if (names.contains(f.name.toCaseFolded()))
            throw errors::fieldDefinedTwice(f.name);
        names.insert(f.name.toCaseFolded());
        const char type = dbfType(f);
        layout.described << DbfField{f.name, type, f.size,
                                     type == 'N' && !isIntegerType(f.type) ? f.decimals : 0};
        layout.offsets << layout.recordLength;
        layout.recordLength += f.size;
    }
    return layout;
}

// `text` (UTF-8) in the file's code page, in `out`; false when a character of it is not in
// the code page (and became '?').
bool encodeText(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                std::string& out) {
    out.clear();
    if (page != CodePage::Other)
        return EncodeFromUtf8(page, text, bytes, out);
    const std::string value(text, size_t(bytes));
    char* recoded = CPLRecode(value.c_str(), CPL_ENC_UTF8, encoding.constData());
    out = recoded;
    CPLFree(recoded);
    char* back = CPLRecode(out.c_str(), encoding.constData(), CPL_ENC_UTF8);
    const bool whole = value == back;
    CPLFree(back);
    return whole;
}

// True when the code page holds every character of UTF-8 `text`.
bool encodable(CodePage page, const QByteArray& encoding, const char* text, int bytes,
               std::string& scratch) {
    if (page == CodePage::Utf8 || IsAscii(text, bytes))
        return true;
    if (page != CodePage::Other)
        return CanEncode(page, text, bytes);
    return encodeText(page, encoding, text, bytes, scratch);
}

// Raised by a write that meets a text its code page cannot hold: the file is then written
// in UTF-8 instead, so that no character is lost.
struct NeedsUtf8 {};

// The name in a field descriptor: at most eleven bytes, cut at a character boundary.
QByteArray descriptorName(const QString& name, CodePage page, const QByteArray& encoding) {
    const QByteArray utf8 = name.toUtf8();
    std::string encoded;
    encodeText(page, encoding, utf8.constData(), int(utf8.size()), encoded);
    qsizetype length = qMin<qsizetype>(qsizetype(encoded.size()), kMaxNameBytes);
    if (page == CodePage::Utf8) {
        while (length > 0 && length < qsizetype(encoded.size()) &&
               (static_cast<unsigned char>(encoded[size_t(length)]) & 0xC0) == 0x80)
            --length;
    }
    return QByteArray(encoded.data(), length);
}

// Writes the value `v` of field `f` right-aligned in `width` bytes at `at`; false when it
// does not fit.
bool putRight(char* at, int width, const char* text, size_t length) {
    if (length > size_t(width))
        return false;
    std::memcpy(at + width - int(length), text, length);
    return true;
}

// A value of the current row of a statement, as putValue() reads it.
class StatementValue {
public:
    StatementValue(sqlite3_stmt* row, int col) : row_(row), col_(col) {}
    int storage() const { return sqlite3_column_type(row_, col_); }
    const char* text() const {
        return reinterpret_cast<const char*>(sqlite3_column_text(row_, col_));
    }
    int bytes() const { return sqlite3_column_bytes(row_, col_); }
    // Asking for the numeric type converts the value in place: text fields never ask.
    bool isNumber() const {
        const int numeric = sqlite3_value_numeric_type(sqlite3_column_value(row_, col_));
        return numeric == SQLITE_INTEGER || numeric == SQLITE_FLOAT;
    }
    bool isInteger() const {
        return sqlite3_value_type(sqlite3_column_value(row_, col_)) == SQLITE_INTEGER;
    }
    qint64 integer() const { return sqlite3_value_int64(sqlite3_column_value(row_, col_)); }
    double real() const { return sqlite3_value_double(sqlite3_column_value(row_, col_)); }

private:
    sqlite3_stmt* row_;
    int col_;
};

// A value kept from a query's row (see SelectIntoDbf): numbers as they are, texts in a
// shared store.
struct KeptValue {
    int storage = SQLITE_NULL;
    int length = 0; // of a text
    union {
        qint64 whole = 0;
        double real;
        qint64 offset; // of a text in the store
    };
};

// The values of a query's rows in blocks that stay where they are as more come: a table of
// the municipalities is some hundred thousand values.
class KeptValues {
public:
    void push(const KeptValue& v) {
        if (size_ % kBlock == 0)
            blocks_.push_back(std::make_unique<KeptValue[]>(kBlock));
        blocks_.back()[size_ % kBlock] = v;
        ++size_;
    }
    const KeptValue& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
    size_t size() const { return size_; }

private:
    static constexpr size_t kBlock = 4096;
    std::vector<std::unique_ptr<KeptValue[]>> blocks_;
    size_t size_ = 0;
};

class StoredValue {
public:
    StoredValue(const KeptValue& v, const std::string& texts) : v_(v), texts_(texts) {}
    int storage() const { return v_.storage; }
    const char* text() const { return texts_.data() + v_.offset; }
    int bytes() const { return v_.length; }
    bool isNumber() const { return v_.storage == SQLITE_INTEGER || v_.storage == SQLITE_FLOAT; }
    bool isInteger() const { return v_.storage == SQLITE_INTEGER; }
    qint64 integer() const { return v_.whole; }
    double real() const { return v_.storage == SQLITE_INTEGER ? double(v_.whole) : v_.real; }

private:
    const KeptValue& v_;
    const std::string& texts_;
};

// Fills field `f` of a record at `at` (already blank) from the value `v`.
template <typename Value>
void putValue(char* at, const Value& v, const FieldDef& f, CodePage page,
              const QByteArray& encoding, const QString& table, std::string& scratch) {
    const int storage = v.storage();
    if (storage == SQLITE_NULL) {
        // What other programs write for a missing value.
        if (f.type == FieldType::Date)
            std::memset(at, '0', size_t(f.size));
        else if (dbfType(f) == 'N')
            std::memset(at, '*', size_t(f.size));
        return;
    }
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const char* text = v.text();
        const int bytes = v.bytes();
        if (page == CodePage::Utf8 || IsAscii(text, bytes)) {
            if (bytes > f.size)
                throw errors::fieldTooSmall(table, f.name);
            std::memcpy(at, text, size_t(bytes));
            return;
        }
        if (!encodeText(page, encoding, text, bytes, scratch))
            throw NeedsUtf8{};
        if (int(scratch.size()) > f.size)
            throw errors::fieldTooSmall(table, f.name);
        std::memcpy(at, scratch.data(), scratch.size());
        return;
    }
    case FieldType::Boolean: {
        bool value = false;
        if (storage == SQLITE_TEXT && isTrueText(v.text()[0]))
            value = true;
        else if (storage == SQLITE_TEXT && isFalseText(v.text()[0]))
            value = false;
        else if (v.isNumber())
            value = v.real() != 0;
        else
            throw errors::typeMismatch(f.name);
        at[0] = value ? 'T' : 'F';
        return;
    }
    case FieldType::Date: {
        if (storage != SQLITE_TEXT)
            throw errors::typeMismatch(f.name);
        const char* text = v.text();
        const int bytes = v.bytes();
        int y = 0, m = 0, d = 0;
        const bool shaped = bytes >= 10 && text[4] == '-' && text[7] == '-' &&
                            std::from_chars(text, text + 4, y).ptr == text + 4 &&
                            std::from_chars(text + 5, text + 7, m).ptr == text + 7 &&
                            std::from_chars(text + 8, text + 10, d).ptr == text + 10;
        if (!shaped || !QDate::isValid(y, m, d) || y < 1)
            throw errors::typeMismatch(f.name);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d%02d%02d", y, m, d);
        std::memcpy(at, digits, 8);
        return;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        const qint64 n = v.isInteger() ? v.integer() : std::llround(v.real());
        char digits[24];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
        if (!putRight(at, f.size, digits, size_t(end - digits)))
            throw errors::numericOverflow(table, f.name);
        return;
    }
    default: {
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        const double d = v.real();
        char digits[kMaxNumberWidth + 64];
        const auto [end, ec] = std::isfinite(d)
                                   ? std::to_chars(digits, digits + sizeof digits, d,
                                                   std::chars_format::fixed, f.decimals)
                                   : std::to_chars_result{digits, std::errc::value_too_large};
        if (ec != std::errc() || !putRight(at, f.size, digits, size_t(end - digits)))
            throw errors::numericOverflow(table, f.name);
    }
    }
}

// The file's bytes. A table of some megabytes is read: one copy costs far less than the
// page faults and cold memory of first touching a mapping, field by field. A table too large
// to copy lightly is mapped where the system allows it.
QByteArray mapOrRead(const QString& path, std::unique_ptr<QFile>& mapped) {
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
    return readWholeFile(path);
}

} // namespace

DbfFile::DbfFile(const QString& path)
    : path_(path), encoding_(DbfEncoding(path)), bytes_(mapOrRead(path, mapped_)),
      header_(ReadDbfHeader(bytes_, path, encoding_)), fields_(DbfFieldDefs(header_)) {
    page_ = int(CodePageOf(encoding_));
    int offset = 1;
    for (const DbfField& f : header_.fields) {
        offsets_ << offset;
        offset += f.width;
    }
}

DbfFile::~DbfFile() = default;

std::string_view DbfFile::text(const char* record, int field) const {
    return trimmed(record + offsets_[field], header_.fields[field].width);
}

bool DbfFile::number(const char* record, int field, double& value) const {
    const std::string_view t = text(record, field);
    const DbfField& f = header_.fields[field];
    if (f.decimals == 0 && f.width <= 9) {
        qint64 whole = 0;
        if (ParseDbfInteger(t, whole) != DbfParse::Read)
            return false;
        value = double(whole);
        return true;
    }
    return ParseDbfNumber(t, value) == DbfParse::Read;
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

bool DbfFile::unreadable(const char* record, int field) const {
    const std::string_view text = this->text(record, field);
    DbfParse kind = DbfParse::Read;
    switch (fields_[field].type) {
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
        kind = ParseDbfMemo(text, memos_, memo);
        break;
    }
    default:
        break;
    }
    return kind == DbfParse::Unreadable;
}

DbfValue DbfFile::value(const char* record, int field, std::string& scratch) const {
    // The rules of each type are the parse functions': what cannot be a value of the type
    // reads as Null here as it does for every other reader.
    DbfValue v;
    const std::string_view text = this->text(record, field);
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

QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records) {
    const DbfFile file(path);
    if (records)
        *records = file.records();
    return LoadDbf(connection, file, table);
}

QList<FieldDef> LoadDbf(const SqliteConnection& connection, const DbfFile& file,
                        const QString& table) {
    const DbfHeader& header = file.header();
    const QList<FieldDef>& fields = file.fields();
    file.readMemos();

    const QString quoted = quoteIdentifier(table);
    QStringList columns, marks;
    for (const FieldDef& f : fields) {
        columns << quoteIdentifier(f.name) + ' ' + declTypeFor(f);
        marks << QStringLiteral("?");
    }
    connection.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columns.join(',')));
    // The record number goes under a name that no field of the table takes: a field named
    // ROWID is a field like any other. When the fields take every such name, the rows are
    // numbered in the order they come.
    const QString recordNumber = RecordNumberName(fields);
    const int first = recordNumber.isEmpty() ? 1 : 2; // the parameter of the first field
    if (!recordNumber.isEmpty())
        marks.prepend(QStringLiteral("?"));
    SqliteStatement insert = connection.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoted,
                 recordNumber.isEmpty() ? columnList(fields)
                                        : recordNumber + ',' + columnList(fields),
                 marks.join(',')));
    sqlite3_stmt* ins = insert.handle();
    // One transaction for the whole table when the caller has none open.
    sqlite3* db = sqlite3_db_handle(ins);
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    if (ownTransaction)
        connection.exec(QStringLiteral("SAVEPOINT pdv_load_dbf"));

    const int n = int(fields.size());
    auto converted = std::vector<std::string>(size_t(n));
    try {
        for (quint32 r = 0; r < header.records; ++r) {
            const char* record = file.record(r);
            if (DbfFile::deleted(record))
                continue;
            if (first == 2)
                sqlite3_bind_int64(ins, 1, qint64(r) + 1);
            for (int i = 0; i < n; ++i) {
                const int p = i + first;
                const DbfValue v = file.value(record, i, converted[size_t(i)]);
                switch (v.kind) {
                case DbfValue::Kind::Null:
                    sqlite3_bind_null(ins, p);
                    break;
                case DbfValue::Kind::Integer:
                    sqlite3_bind_int64(ins, p, v.integer);
                    break;
                case DbfValue::Kind::Real:
                    sqlite3_bind_double(ins, p, v.real);
                    break;
                case DbfValue::Kind::Text:
                case DbfValue::Kind::Date:
                    sqlite3_bind_text(ins, p, v.text.data(), int(v.text.size()), SQLITE_STATIC);
                    break;
                }
            }
            insert.step();
            sqlite3_reset(ins);
        }
    } catch (...) {
        if (ownTransaction) {
            sqlite3_exec(db, "ROLLBACK TO pdv_load_dbf; RELEASE pdv_load_dbf", nullptr, nullptr,
                         nullptr);
        }
        throw;
    }
    sqlite3_clear_bindings(ins);
    if (ownTransaction)
        connection.exec(QStringLiteral("RELEASE pdv_load_dbf"));
    return fields;
}

QList<DbfNullValues> DbfValuesReadAsNull(const QString& path) {
    // The whole read that has just shown the table counted them already.
    if (std::optional<QList<DbfNullValues>> known = NullValuesOfLastRead(path))
        return *known;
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
    for (const DbfField& f : fields)
        counts << DbfNullValues{f.name, 0};
    for (quint32 r = 0; r < file.records(); ++r) {
        const char* record = file.record(r);
        if (DbfFile::deleted(record))
            continue;
        for (int i = 0; i < fields.size(); ++i) {
            const std::string_view text = file.text(record, i);
            DbfParse kind = DbfParse::Read;
            switch (defs[i].type) {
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
                kind = ParseDbfMemo(text, dbt, memo);
                break;
            }
            default:
                break;
            }
            if (kind == DbfParse::Unreadable)
                ++counts[i].count;
        }
    }
    counts.removeIf([](const DbfNullValues& c) { return c.count == 0; });
    return counts;
}

void CheckDbfWritable(const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw errors::pathNotValid(target.absolutePath());
    if ((target.exists() && !IsWritableFile(target)) ||
        !QFileInfo(target.absolutePath()).isWritable())
        throw errors::readOnly(QDir::toNativeSeparators(path));
    const QString cpgPath = CompanionFile(path, QStringLiteral("cpg"));
    const QFileInfo cpgInfo(cpgPath);
    if (cpgInfo.exists() && !IsWritableFile(cpgInfo))
        throw errors::readOnly(QDir::toNativeSeparators(cpgPath));
}

QByteArray DbfEmptyRecord(const QList<DbfField>& fields) {
    QByteArray record(1, ' ');
    for (const DbfField& f : fields) {
        const bool number = f.type == 'N' || f.type == 'F';
        record += QByteArray(f.width, number ? '*' : f.type == 'D' ? '0' : ' ');
    }
    return record;
}

QByteArray DbfHeaderBytes(const QList<DbfField>& fields, quint32 records, const QString& encoding,
                          const QString& path) {
    const int n = int(fields.size());
    if (n == 0 || n > kMaxFields)
        throw errors::writeFailed(path, QStringLiteral("una tabella dBase ha da 1 a 255 campi"));
    int recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += f.width;
    if (recordLength > kMaxRecordLength)
        throw errors::writeFailed(path,
                                  QStringLiteral("record troppo lungo per una tabella dBase"));
    const int headerLength = kDescriptorSize * (n + 1) + 1;
    const CodePage page = CodePageOf(encoding);
    const QByteArray encodingName = encoding.toUtf8();

    // dBase III, today's date, no memo file.
    QByteArray bytes(headerLength, '\0');
    char* h = bytes.data();
    h[0] = 0x03;
    const QDate today = QDate::currentDate();
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    putLe32(h + 4, records);
    putLe16(h + 8, headerLength);
    putLe16(h + 10, recordLength);
    // The header names the code page too, for programs that read no .cpg.
    h[29] = char(LanguageDriverOf(encoding));
    for (int i = 0; i < n; ++i) {
        char* d = h + kDescriptorSize * (i + 1);
        const QByteArray name = descriptorName(fields[i].name, page, encodingName);
        std::memcpy(d, name.constData(), size_t(name.size()));
        d[11] = fields[i].type;
        d[16] = char(fields[i].width);
        d[17] = char(fields[i].decimals);
    }
    h[headerLength - 1] = kHeaderEnd;
    return bytes;
}

DbfFileWriter::DbfFileWriter(const QString& path, const QByteArray& header, const QString& encoding,
                             bool workFile)
    : path_(path), encoding_(encoding), workFile_(workFile),
      out_(std::make_unique<win::AtomicFile>(path)) {
    out_->setWorkFile(workFile);
    if (!out_->open()) {
        const QFileInfo info(path);
        if ((info.exists() && !IsWritableFile(info)) ||
            !QFileInfo(info.absolutePath()).isWritable())
            throw errors::readOnly(QDir::toNativeSeparators(path));
        throw errors::writeFailed(path, out_->errorString());
    }
    write(header.constData(), header.size());
}

DbfFileWriter::~DbfFileWriter() = default;

void DbfFileWriter::write(const char* records, qint64 bytes) {
    if (!out_->write(records, bytes))
        throw errors::writeFailed(path_, out_->errorString());
}

void DbfFileWriter::commit() {
    const char end = kFileEnd;
    write(&end, 1);

    const QString cpgPath = CompanionFile(path_, QStringLiteral("cpg"));
    QFile old(cpgPath);
    const bool hadCpg = old.exists();
    const bool same = old.open(QIODevice::ReadOnly) &&
                      NormaliseEncoding(QString::fromLatin1(old.readAll())) == encoding_;
    old.close();
    if (same) {
        if (!out_->commit())
            throw errors::writeFailed(path_, out_->errorString());
        return;
    }
    // The .dbf and its .cpg change together or not at all: the .cpg goes first, and when
    // the .dbf then fails the old .cpg (kept under a second name that is only a link to
    // the same file) comes back, or the new one goes when there was none.
    QByteArray kept;
    if (hadCpg) {
        for (int attempt = 0; attempt < 100 && kept.isEmpty(); ++attempt) {
            // Named as the program's temporary files are, so that one left by a killed
            // write is swept away by the next write into the folder.
            const QFileInfo cpgInfo(cpgPath);
            const QByteArray name = QFile::encodeName(
                cpgInfo.absolutePath() + QStringLiteral("/.") + cpgInfo.fileName() +
                QStringLiteral(".pendova-%1-%2")
                    .arg(QCoreApplication::applicationPid())
                    .arg(QRandomGenerator::global()->bounded(0x1000000), 6, 16, QLatin1Char('0')));
            if (::link(QFile::encodeName(cpgPath).constData(), name.constData()) == 0)
                kept = name;
            else if (errno != EEXIST)
                break;
        }
        if (kept.isEmpty())
            throw errors::writeFailed(cpgPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    auto dropKept = [&] {
        if (!kept.isEmpty())
            ::unlink(kept.constData());
    };
    try {
        replaceFile(cpgPath, encoding_.toUtf8(), workFile_);
    } catch (...) {
        dropKept();
        throw;
    }
    if (!out_->commit()) {
        const QString why = out_->errorString();
        if (hadCpg)
            ::rename(kept.constData(), QFile::encodeName(cpgPath).constData());
        else
            QFile::remove(cpgPath);
        throw errors::writeFailed(path_, why);
    }
    dropKept();
}

namespace {

// WriteDbf in the code page of `options`; with `widen`, a text field too narrow for the
// UTF-8 bytes of its values is widened to them.
QList<FieldDef> writeDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options, bool widen) {
    const CodePage page = CodePageOf(options.encoding);
    const QByteArray encoding = options.encoding.toUtf8();
    QList<FieldDef> fields =
        concreteFields(connection, table, requested, page == CodePage::Utf8, widen);
    const RecordLayout layout = layoutOf(fields);
    const QList<DbfField>& described = layout.described;
    const QList<int>& offsets = layout.offsets;
    const int recordLength = layout.recordLength;
    // Checks the layout before any row is read.
    DbfHeaderBytes(described, 0, options.encoding, path);
    const QString tableName = QFileInfo(path).completeBaseName();
    const int n = int(fields.size());

    // The record numbers under whatever name the table's columns leave them.
    QStringList columns;
    {
        const SqliteStatement all = connection.prepare(QStringLiteral("SELECT * FROM ") + table);
        for (int i = 0; i < all.columnCount(); ++i)
            columns << all.columnName(i);
    }
    const QString recordNumber = RecordNumberName(columns);
    if (recordNumber.isEmpty() && options.keepRecordPositions)
        throw errors::notSupported(QStringLiteral(
            "riscrivere la tabella di uno shapefile con i campi ROWID, OID e _ROWID_ insieme."));
    SqliteStatement rows = connection.prepare(
        recordNumber.isEmpty()
            ? QStringLiteral("SELECT NULL,%1 FROM %2").arg(columnList(requested), table)
            : QStringLiteral("SELECT %3,%1 FROM %2 ORDER BY %3")
                  .arg(columnList(requested), table, recordNumber));
    QByteArray deleted = DbfEmptyRecord(described);
    deleted[0] = '*';
    QByteArray bytes;
    bytes.reserve(qsizetype(options.minimumRecords) * recordLength);
    std::string scratch;
    quint32 count = 0;
    auto append = [&]() -> char* {
        if (count == std::numeric_limits<quint32>::max())
            throw errors::writeFailed(path, QStringLiteral("troppi record"));
        ++count;
        bytes.resize(bytes.size() + recordLength);
        return bytes.data() + bytes.size() - recordLength;
    };
    while (rows.step()) {
        if (options.keepRecordPositions) {
            const qint64 position = sqlite3_column_int64(rows.handle(), 0) - 1;
            while (qint64(count) < position)
                std::memcpy(append(), deleted.constData(), size_t(recordLength));
        }
        char* record = append();
        std::memset(record, ' ', size_t(recordLength));
        for (int i = 0; i < n; ++i)
            putValue(record + offsets[i], StatementValue(rows.handle(), i + 1), fields[i], page,
                     encoding, tableName, scratch);
    }
    if (options.keepRecordPositions) {
        while (count < options.minimumRecords)
            std::memcpy(append(), deleted.constData(), size_t(recordLength));
    }
    DbfFileWriter out(path, DbfHeaderBytes(described, count, options.encoding, path),
                      options.encoding, options.workFile);
    out.write(bytes.constData(), bytes.size());
    out.commit();
    return fields;
}

} // namespace

QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& requested, const QString& path,
                         const DbfWriteOptions& options) {
    CheckDbfWritable(path);
    try {
        return writeDbf(connection, table, requested, path, options, false);
    } catch (const NeedsUtf8&) {
        // A text that the code page cannot hold: the table is written in UTF-8, which holds
        // every text, and its .cpg says so.
        DbfWriteOptions utf8 = options;
        utf8.encoding = QStringLiteral("UTF-8");
        return writeDbf(connection, table, requested, path, utf8, true);
    }
}

namespace {

// A text that reads whole as a number takes the number, as a numeric column stores it.
bool asNumber(const char* text, int bytes, KeptValue& v) {
    const std::string_view t = trimmed(text, bytes);
    if (t.empty())
        return false;
    const char* first = t.data() + (t.front() == '+' ? 1 : 0);
    const char* last = t.data() + t.size();
    qint64 whole = 0;
    if (auto [end, ec] = std::from_chars(first, last, whole); ec == std::errc() && end == last) {
        v.storage = SQLITE_INTEGER;
        v.whole = whole;
        return true;
    }
    double real = 0;
    if (auto [end, ec] = std::from_chars(first, last, real);
        ec == std::errc() && end == last && std::isfinite(real)) {
        v.storage = SQLITE_FLOAT;
        v.real = real;
        return true;
    }
    return false;
}

int codePoints(const char* utf8, int bytes) {
    int n = 0;
    for (int i = 0; i < bytes; ++i)
        n += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return n;
}

// The texts of the rows kept for a new file, and whether its code page holds them all.
struct KeptTexts {
    explicit KeptTexts(const QString& encodingName)
        : page(CodePageOf(encodingName)), encoding(encodingName.toUtf8()) {}
    // Keeps `text` (UTF-8) as the text value `v`.
    void text(KeptValue& v, const char* text, int bytes, bool textField) {
        if (textField && lossless)
            lossless = encodable(page, encoding, text, bytes, scratch);
        v.storage = SQLITE_TEXT;
        v.offset = qsizetype(texts.size());
        v.length = bytes;
        texts.append(text, size_t(bytes));
    }

    CodePage page;
    QByteArray encoding;
    bool lossless = true; // the code page holds every text so far
    std::string texts;
    std::string scratch;
};

// Writes the rows kept in `values` (row after row, `fields` values each) as the dBase file
// `path`, the widths that `fields` leave open settled from the values. `lossless`: the code
// page of `options` holds every text.
QList<FieldDef> writeKeptRows(QList<FieldDef> fields, const KeptValues& values,
                              const std::string& texts, bool lossless, const QString& path,
                              const DbfWriteOptions& options, long* rowCount) {
    QString encodingName = options.encoding;
    CodePage page = CodePageOf(encodingName);
    QByteArray encoding = encodingName.toUtf8();
    const int n = int(fields.size());
    std::string scratch;
    const qint64 rows = n > 0 ? qint64(values.size()) / n : 0;
    if (rows > qint64(std::numeric_limits<quint32>::max()))
        throw errors::writeFailed(path, QStringLiteral("troppi record"));

    // A text that the code page cannot hold: the file is written in UTF-8, which holds every
    // text, and its .cpg says so; a text field is widened to the bytes of its values.
    const bool widen = !lossless;
    if (widen) {
        encodingName = QStringLiteral("UTF-8");
        page = CodePage::Utf8;
        encoding = encodingName.toUtf8();
    }
    for (int i = 0; i < n; ++i) {
        FieldDef& f = fields[i];
        Measure measure = fixedWidth(f);
        int longest = 0;
        if (widen && measure == Measure::None && f.type == FieldType::Text) {
            longest = f.size;
            measure = Measure::Length;
        }
        if (measure == Measure::None)
            continue;
        double lo = 0, hi = 0;
        bool any = false;
        for (qint64 r = 0; r < rows; ++r) {
            const StoredValue v(values[size_t(r * n + i)], texts);
            if (measure == Measure::Length && v.storage() == SQLITE_TEXT) {
                longest = qMax(longest, page == CodePage::Utf8 ? v.bytes()
                                                               : codePoints(v.text(), v.bytes()));
            } else if (measure == Measure::Range && v.isNumber()) {
                const double d = v.real();
                lo = any ? qMin(lo, d) : d;
                hi = any ? qMax(hi, d) : d;
                any = true;
            }
        }
        widthFromValues(f, longest, lo, hi);
    }
    const RecordLayout layout = layoutOf(fields);
    const QList<DbfField>& described = layout.described;
    const QList<int>& offsets = layout.offsets;
    const int recordLength = layout.recordLength;

    const QString tableName = QFileInfo(path).completeBaseName();
    DbfFileWriter writer(path, DbfHeaderBytes(described, quint32(rows), encodingName, path),
                         encodingName, options.workFile);
    const qint64 perChunk = qMax<qint64>(1, (256 * 1024) / recordLength);
    QByteArray chunk(qsizetype(qMin(rows, perChunk)) * recordLength, Qt::Uninitialized);
    for (qint64 first = 0; first < rows; first += perChunk) {
        const qint64 last = qMin(rows, first + perChunk);
        char* record = chunk.data();
        for (qint64 r = first; r < last; ++r, record += recordLength) {
            std::memset(record, ' ', size_t(recordLength));
            for (int i = 0; i < n; ++i)
                putValue(record + offsets[i], StoredValue(values[size_t(r * n + i)], texts),
                         fields[i], page, encoding, tableName, scratch);
        }
        writer.write(chunk.constData(), record - chunk.constData());
    }
    writer.commit();
    if (rowCount)
        *rowCount = long(rows);
    return fields;
}

} // namespace

QList<FieldDef> SelectIntoDbf(SqliteStatement& select, QList<FieldDef> fields, const QString& path,
                              const DbfWriteOptions& options, long* rowCount) {
    CheckDbfWritable(path);
    const int n = int(fields.size());
    // The rows are kept first, compactly: the widths come from the values.
    KeptTexts keep(options.encoding);
    KeptValues values;
    sqlite3_stmt* h = select.handle();
    while (select.step()) {
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = fields[i];
            KeptValue v;
            v.storage = sqlite3_column_type(h, i);
            const bool textField = f.type == FieldType::Text || f.type == FieldType::Memo;
            if (v.storage == SQLITE_INTEGER && !textField) {
                v.whole = sqlite3_column_int64(h, i);
            } else if (v.storage == SQLITE_FLOAT && !textField) {
                v.real = sqlite3_column_double(h, i);
            } else if (v.storage != SQLITE_NULL) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(h, i));
                const int bytes = sqlite3_column_bytes(h, i);
                if (textField || !asNumber(text, bytes, v))
                    keep.text(v, text, bytes, textField);
            }
            values.push(v);
        }
    }
    return writeKeptRows(std::move(fields), values, keep.texts, keep.lossless, path, options,
                         rowCount);
}

std::optional<QList<FieldDef>> TextColumnsIntoDbf(const TextTable& table,
                                                  const QList<QPair<QString, QString>>& columns,
                                                  const QString& path,
                                                  const DbfWriteOptions& options, long* rowCount) {
    // The fields as the query names and types them: a field listed under its own name keeps
    // the spelling of the table.
    QList<FieldDef> fields;
    QList<int> taken;
    QSet<QString> names;
    for (const auto& [from, to] : columns) {
        int c = -1;
        for (int i = 0; i < table.fields.size() && c < 0; ++i)
            if (table.fields[i].name.compare(from, Qt::CaseInsensitive) == 0)
                c = i;
        if (c < 0 || int(table.fields[c].type) == 0)
            return std::nullopt;
        FieldDef f = table.fields[c];
        if (to != from)
            f.name = to;
        if (f.name.isEmpty() || f.name.contains(QChar(0)))
            return std::nullopt;
        if (f.name.size() > kMaxNameBytes)
            f.name.truncate(kMaxNameLength);
        if (names.contains(f.name.toCaseFolded()))
            return std::nullopt;
        names.insert(f.name.toCaseFolded());
        fields << f;
        taken << c;
    }
    if (QFileInfo::exists(path))
        return std::nullopt;
    CheckDbfWritable(path);

    const int n = int(fields.size());
    KeptTexts keep(options.encoding);
    KeptValues values;
    std::string utf8;
    const QVariant none;
    for (const QVariantList& row : table.rows) {
        for (int i = 0; i < n; ++i) {
            const bool textField =
                fields[i].type == FieldType::Text || fields[i].type == FieldType::Memo;
            const QVariant& value = taken[i] < row.size() ? row[taken[i]] : none;
            KeptValue v;
            // The value as the engine's read-only table hands it to a query, then as the
            // query's row is kept.
            // A variant made from a value is never null: only the others are asked.
            const int type = value.typeId();
            const bool plain = type == QMetaType::Int || type == QMetaType::Double ||
                               type == QMetaType::QString;
            if (!value.isValid() || (!plain && value.isNull())) {
                values.push(v);
                continue;
            }
            switch (type) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort: {
                const qint64 whole =
                    value.typeId() == QMetaType::Int ? *static_cast<const int*>(value.constData())
                    : value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0)
                                                        : value.toLongLong();
                if (!textField) {
                    v.storage = SQLITE_INTEGER;
                    v.whole = whole;
                    break;
                }
                char digits[24];
                const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, whole);
                keep.text(v, digits, int(end - digits), true);
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                // The engine's own text of a fractional number is not repeated here.
                if (textField)
                    return std::nullopt;
                v.storage = SQLITE_FLOAT;
                v.real = value.typeId() == QMetaType::Double
                             ? *static_cast<const double*>(value.constData())
                             : value.toDouble();
                break;
            default:
                utf8.clear();
                if (value.typeId() == QMetaType::QDate)
                    AppendUtf8(dateToStorage(value.toDate()), utf8);
                else if (value.typeId() == QMetaType::QDateTime)
                    AppendUtf8(dateTimeToStorage(value.toDateTime()), utf8);
                else if (value.typeId() == QMetaType::QString)
                    AppendUtf8(*static_cast<const QString*>(value.constData()), utf8);
                else
                    AppendUtf8(value.toString(), utf8);
                if (textField || !asNumber(utf8.data(), int(utf8.size()), v))
                    keep.text(v, utf8.data(), int(utf8.size()), textField);
            }
            values.push(v);
        }
    }
    return writeKeptRows(std::move(fields), values, keep.texts, keep.lossless, path, options,
                         rowCount);
}

} // namespace pdv::data
