#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data/DbfHeader.h"

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;
class SqliteStatement;
} // namespace pdv::data
namespace pdv::win {
class AtomicFile;
}
class QFile;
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
    ~DbfFile();
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;

    const QString& path() const { return path_; }
    const QString& encoding() const { return encoding_; }
    const DbfHeader& header() const { return header_; }
    // The fields as the engine types them (DbfFieldDefs).
    const QList<FieldDef>& fields() const { return fields_; }
    quint32 records() const { return header_.records; }
    const char* record(quint32 r) const {
        return bytes_.constData() + header_.headerLength + qint64(r) * header_.recordLength;
    }
    static bool deleted(const char* record) { return record[0] == '*'; }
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
    // True when field `field` of `record` holds bytes that are no value of the field's type
    // (they read as Null, and DbfValuesReadAsNull counts them). Needs readMemos() first.
    bool unreadable(const char* record, int field) const;
    // Reads the memo file a table with memo fields needs (3051 when it is missing), once;
    // nothing for a table without them.
    void readMemos() const;

private:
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

// How the bytes of a field (without the blanks around them, as DbfFile::text gives them)
// read as a value of the field's type. Every reader of dBase records decides through these,
// so that a value reads alike wherever it is read: what cannot be a value of the type is
// Null, and counted as such (DbfValuesReadAsNull).
enum class DbfParse { Read, Blank, Unreadable };
// N or F with decimals or wider than 9: the leading number, as strtod reads it; blank or
// stars are Blank; no finite number ("inf", "1e400", "abc") is Unreadable.
DbfParse ParseDbfNumber(std::string_view text, double& value);
// N or F without decimals, at most 9 wide: the leading whole number.
DbfParse ParseDbfInteger(std::string_view text, qint64& value);
// D: YYYYMMDD (or MM/DD/YYYY) of a real day, as ISO text; blank or zeros are Blank.
DbfParse ParseDbfDate(std::string_view text, char (&iso)[11]);
// L: T/Y/S or F/N in either case; blank or "?" are Blank.
DbfParse ParseDbfLogical(std::string_view text, bool& value);
// M: the memo that the block number points to in the .dbt `dbt`; a block outside it is
// Unreadable, never read.
DbfParse ParseDbfMemo(std::string_view text, const QByteArray& dbt, QByteArray& memo);

// The values of one field that read as Null because they are no value of its type.
struct DbfNullValues {
    QString field;
    long count = 0;
};
// The fields of the dBase file at `path` that hold such values, in field order, with their
// counts (deleted records left out). Raises what opening the table raises.
QList<DbfNullValues> DbfValuesReadAsNull(const QString& path);

// Reads the dBase file at `path` through OGR into a new table `table` of `connection`,
// one row per record with rowid = record number + 1 (deleted records leave gaps).
// Returns the table's fields; `records` receives the header's record count.
QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records = nullptr);
// The same for a file already read.
QList<FieldDef> LoadDbf(const SqliteConnection& connection, const DbfFile& file,
                        const QString& table);

struct DbfWriteOptions;
// Runs the SELECT `select` and writes its rows, in the order it returns them, as the dBase
// file `path`, without a table between: `fields` are its columns' fields, every type known
// (a size of 0 is settled from the values, as WriteDbf settles it). The file is written in
// one step or not at all. Returns the fields as written; `rowCount` receives the rows.
QList<FieldDef> SelectIntoDbf(SqliteStatement& select, QList<FieldDef> fields, const QString& path,
                              const DbfWriteOptions& options, long* rowCount);

struct TextTable;
// Writes the text table `table` as the dBase file `path` the way the engine writes
// "SELECT [a], [b] AS [c] INTO [dBase III;DATABASE=...].[t] FROM [text#txt]" of it, byte for
// byte, without a database between: `columns` are the fields taken (a name of the table,
// without regard to case) each with its name in the select list. Returns nothing, writing
// nothing, where the engine's own steps decide more than the values do (a field missing, a
// name twice, a file already there, a fraction in a text field): the caller then lets the
// engine write the table. Raises what the engine's write raises.
std::optional<QList<FieldDef>> TextColumnsIntoDbf(const TextTable& table,
                                                  const QList<QPair<QString, QString>>& columns,
                                                  const QString& path,
                                                  const DbfWriteOptions& options,
                                                  long* rowCount = nullptr);

struct DbfWriteOptions {
    QString encoding = QStringLiteral("CP1252");
    // Record i of the file is row rowid i + 1; missing rows are written as deleted records,
    // and the file keeps at least `minimumRecords` records (a shapefile's table).
    bool keepRecordPositions = false;
    quint32 minimumRecords = 0;
    // A work file that the operation writing it removes again: not waited for on the disk.
    bool workFile = false;
};

// Writes table `table` (SQL text) of `connection` as the dBase file `path`, replacing it
// atomically: the file is complete and in place, or unchanged. The .cpg beside it is
// written too. Fields whose size is 0 get a width that fits their values. A value that
// does not fit its field raises 3163 (text) or 3349 (number) and nothing is written.
// Returns the fields as written.
QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const QString& path,
                         const DbfWriteOptions& options);

// Raises the error a write of the dBase file `path` would meet for its place: a missing
// folder, a read-only file, folder or .cpg.
void CheckDbfWritable(const QString& path);

// A record of `fields` whose every value is missing, as other programs write it: stars for
// a number, zeros for a date, blanks for the rest; the deletion flag blank.
QByteArray DbfEmptyRecord(const QList<DbfField>& fields);

// The header of a dBase III file of `records` records with `fields` (names of at most ten
// characters) in code page `encoding`; too many fields or too long a record raise the
// write error for `path`.
QByteArray DbfHeaderBytes(const QList<DbfField>& fields, quint32 records, const QString& encoding,
                          const QString& path);

// Writes a dBase file in one step, its records as they come: the header at once, whole
// records with write(), and commit() puts the file in place with the .cpg that names
// `encoding`. Until then the old file stays as it was.
class DbfFileWriter {
public:
    DbfFileWriter(const QString& path, const QByteArray& header, const QString& encoding,
                  bool workFile = false);
    ~DbfFileWriter();
    DbfFileWriter(const DbfFileWriter&) = delete;
    DbfFileWriter& operator=(const DbfFileWriter&) = delete;
    void write(const char* records, qint64 bytes);
    void commit();

private:
    QString path_;
    QString encoding_;
    bool workFile_;
    std::unique_ptr<win::AtomicFile> out_;
};

} // namespace pdv::data
