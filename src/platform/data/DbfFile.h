#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/data/TableFiles.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/Recordset.h"
#include "platform/base/AppError.h"

class QFile;

// The records of a dBase file as the engine reads them, by its own decoder: the file whole,
// each field's bytes, and the rules by which those bytes are a value of the field's type.
namespace pdv::data {

// One value of a record as every reader of a dBase table takes it.
struct DbfValue {
    enum class Kind { Null, Integer, Real, Text, Date };
    Kind kind = Kind::Null;
    qint64 integer = 0;    // Integer: a whole number; a yes/no field reads -1 or 0
    double real = 0;       // Real
    std::string_view text; // Text: UTF-8; Date: "YYYY-MM-DD"
};

// A dBase file read whole, for work done on its records as they stand.
class DbfFile {
public:
    // Reads `path` and checks its header (3343 for a damaged file).
    explicit DbfFile(const QString& path);
    // Only the header of `path`, checked as above: for a reader that takes the records
    // itself. Such a file has no record() to give.
    struct HeaderOnly {};
    DbfFile(const QString& path, HeaderOnly);
    // As DbfFile(path), reading the bytes into `reuse` where it has room for them: a reader
    // that reads one table after another writes into memory it has touched before instead
    // of fresh pages. releaseBytes() gives the memory back for the next read.
    DbfFile(const QString& path, QByteArray reuse);
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const QString& path() const { return path_; }
    const QString& encoding() const { return encoding_; }
    const DbfHeader& header() const { return header_; }
    // The fields as the engine types them (DbfFieldDefs).
    const QList<FieldDef>& fields() const { return fields_; }
    quint32 records() const { return header_.records; }
    // True when the bytes are the file's own, mapped, rather than a copy read whole.
    bool mapped() const { return mapped_ != nullptr; }
    const char* record(quint32 r) const {
        return bytes_.constData() + header_.headerLength + qint64(r) * header_.recordLength;
    }
    static bool deleted(const char* record) { return record[0] == '*'; }
    // A record's first byte is blank, or "*" for a deleted one: any other says the records
    // do not stand where the header puts them.
    static bool flagged(const char* record) { return record[0] == ' ' || record[0] == '*'; }
    // Where field `field` starts in a record.
    int offset(int field) const { return offsets_[field]; }
    // The bytes of a field without the blanks around them; a NUL ends them.
    std::string_view text(const char* record, int field) const;
    // The number in a numeric field; false when it holds none (blank or "*").
    bool number(const char* record, int field, double& value) const;
    // A text field as text; empty when blank.
    QString string(const char* record, int field) const;

    // Field `field` of `record` as a value of the field's type (DbfFieldDefs): a number, a
    // text without the blanks around it, a date; Null for a blank or for what cannot be a
    // value of the type. A text that needs converting is put in `scratch`, which the value
    // then points into. A memo field needs readMemos() first.
    DbfValue value(const char* record, int field, std::string& scratch) const;
    // The same from the field's bytes without the blanks around them, as text() gives them.
    DbfValue valueOf(std::string_view text, int field, std::string& scratch) const;
    // True when field `field` of `record` holds bytes that are no value of the field's type
    // (they read as Null, and DbfValuesReadAsNull counts them). Needs readMemos() first.
    bool unreadable(const char* record, int field) const;
    bool unreadableText(std::string_view text, int field) const;
    // The bytes read, for another DbfFile to reuse; this one has no records after.
    QByteArray releaseBytes();
    // Reads the memo file a table with memo fields needs (3051 when it is missing), once;
    // nothing for a table without them.
    void readMemos() const;

private:
    void placeFields();

    QString path_;
    QString encoding_;
    int page_ = 0; // CodePage of encoding_
    std::unique_ptr<QFile> mapped_;
    QByteArray bytes_;
    DbfHeader header_;
    QList<int> offsets_;
    QList<FieldDef> fields_;
    mutable QByteArray memos_;
    mutable bool memosRead_ = false;
};

// The error for a file whose record `record` (from 1) starts with no deletion flag: 3343.
AppError DbfFlagMissing(const QString& path, quint64 record);

// The blanks at the end or at the start of a field's bytes, passed over eight at a time:
// text fields are wide and mostly blank, and numbers stand at the right of wide fields.
inline const char* DbfWithoutTrailingBlanks(const char* at, const char* end) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, end - 8, 8);
        if (word != kEightBlanks)
            break;
        end -= 8;
    }
    while (end > at && end[-1] == ' ')
        --end;
    return end;
}

inline const char* DbfWithoutLeadingBlanks(const char* at, const char* end) {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        if (word != kEightBlanks)
            break;
        at += 8;
    }
    while (at < end && *at == ' ')
        ++at;
    return at;
}

// `width` bytes of a field at `at` without the blanks around them; a NUL ends the value as
// it ends a C string. Blanks are no NUL, so the first NUL lies before the trailing blanks
// if anywhere: it is looked for only in what they leave.
inline std::string_view DbfFieldText(const char* at, int width) {
    const char* end = DbfWithoutTrailingBlanks(at, at + width);
    if (const void* nul = std::memchr(at, '\0', std::size_t(end - at)))
        end = DbfWithoutTrailingBlanks(at, static_cast<const char*>(nul));
    at = DbfWithoutLeadingBlanks(at, end);
    return {at, std::size_t(end - at)};
}

// How the bytes of a field (without the blanks around them, as DbfFile::text gives them)
// read as a value of the field's type. Every reader of dBase records decides through these,
// so that a value reads alike wherever it is read: what cannot be a value of the type is
// Null, and counted as such (DbfValuesReadAsNull).
enum class DbfParse { Read, Blank, Unreadable };
// N or F with decimals or wider than 9: the leading number, as strtod reads it; blank or
// stars are Blank; no finite number ("inf", "1e400", "abc") is Unreadable.
// `all`, when given, is set when the number was read from the whole text with nothing after
// it, and left as it is when that is not known (DbfNumberHasTail tells).
DbfParse ParseDbfNumber(std::string_view text, double& value, bool* all = nullptr);
// N or F without decimals, at most 9 wide: the leading whole number; `all` as above.
DbfParse ParseDbfInteger(std::string_view text, qint64& value, bool* all = nullptr);
// The sign and leading digits of a number's bytes from `at`, the first step of every
// reader that takes a number in place: `at` is left on the first byte after the digits.
struct DbfLeadingDigits {
    bool negative = false;
    quint64 whole = 0;
    int digits = 0;
};
inline DbfLeadingDigits ReadDbfLeadingDigits(const char*& at, const char* end) {
    DbfLeadingDigits d;
    if (at < end && *at == '+')
        ++at;
    d.negative = at < end && *at == '-';
    if (d.negative)
        ++at;
    for (; at < end && unsigned(*at - '0') < 10; ++at, ++d.digits)
        d.whole = d.whole * 10 + quint64(*at - '0');
    return d;
}
// D: YYYYMMDD (or MM/DD/YYYY) of a real day, as ISO text; blank or zeros are Blank.
DbfParse ParseDbfDate(std::string_view text, char (&iso)[11]);
// L: T/Y/S or F/N in either case; blank or "?" are Blank.
DbfParse ParseDbfLogical(std::string_view text, bool& value);
// M: the memo that the block number points to in the .dbt `dbt`; a block outside it is
// Unreadable, never read.
DbfParse ParseDbfMemo(std::string_view text, const QByteArray& dbt, QByteArray& memo);

// Whether a number's bytes go on past the number a reader takes from them: "12x" and, in a
// field of whole numbers, "12.5" read as 12.
bool DbfNumberHasTail(std::string_view text, bool whole);

} // namespace pdv::data
