#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

#include "platform/data/Recordset.h"

// What callers above the engine may ask of a table's files without opening a database.
namespace pdv::data {

// A token that changes whenever the file at `path` is replaced, grows or is written: its
// inode, size and modification time. Empty when there is no such file.
QByteArray FileStamp(const QString& path);

// The file beside `path` with the same base name and extension `extension` in any case;
// when there is none, the path it would have (lower-case extension).
QString CompanionFile(const QString& path, const QString& extension);

// What a join of two dBase tables produced.
struct TableJoinResult {
    bool unique = true;     // false: a key met more than one outside record; nothing was written
    long records = 0;       // records of the base table (deleted ones included)
    long matched = 0;       // base records that found their outside record
    QList<FieldDef> fields; // the fields written: the base table's, then the outside's
};

// The values of one field of a dBase table that read as Null because they are no value of its
// type, and the numbers read only in part ("12x", or "12.5" in a field of whole numbers, read
// as 12), with the first of those as it stands.
struct DbfNullValues {
    QString field;
    long count = 0;
    long partial = 0;
    QString partialExample;
};

// The fields of the dBase file `dbfPath` as its header defines them, without reading its
// records: 3343 for a damaged or truncated file.
QList<FieldDef> DbfFields(const QString& dbfPath);

// The code page of the dBase file `dbfPath` ("CP1252", "CP850", "UTF-8", ...): what its
// .cpg says, else what its header's language byte names, CP1252 by default.
QString DbfEncoding(const QString& dbfPath);

// The fields of the dBase file `path` that hold values read as Null or numbers read in part,
// in field order, with their counts (deleted records left out); counted once while the file
// stays as it is. Raises what opening the table raises.
QList<DbfNullValues> DbfValuesReadAsNull(const QString& path);

// The whole records the dBase file `dbfPath` holds past the count its header gives: the table
// is read by its count, and these are left out. Raises what reading its header raises.
quint32 DbfRecordsLeftOut(const QString& dbfPath);

// The values of field `field` (without regard to case) of the table `table` of the dBase
// folder `folder`, one per record that is not deleted, in file order, as a query of the whole
// table gives them; read straight from the file. Throws 3044 for a missing folder, 3078 for a
// missing table, 3265 for a missing field and what reading the file raises.
QVariantList DbfColumnValues(const QString& folder, const QString& table, const QString& field);

// What the user must hear of the last write of the dBase file `dbfPath` by this program: memo
// texts longer than the 254 characters of a dBase text field, cut (fields and how many
// values). Empty when the write cut nothing or the file has changed since.
QString TextsCutNotice(const QString& dbfPath);
// The same of numbers that the last write rounded to their field's decimals, the field holding
// fewer than the value has (fields, how many values, an example); empty when none were.
QString NumbersRoundedNotice(const QString& dbfPath);

// Left-joins the dBase table `basePath` with `outsidePath` on baseKey = outsideKey and
// writes the result as the dBase table `outputPath`: every field of the base table followed
// by every field of the outside table with its type and size, and one record per base record
// in the base table's record order (record i still belongs to shape i; deleted records stay
// deleted). The base table is walked once and each key is looked up in a hash of the outside
// table. Keys compare as numbers when either key field is numeric (a text that reads as a
// number meets that number), otherwise as text without regard to case; Null meets nothing.
//
// When the key of a base record occurs more than once among the outside records the join is
// refused: `unique` is false and nothing is written. Throws AppError 3061 when a key field
// does not exist, 3063 when a field name would occur twice in the result, and the dBase
// errors of reading and writing; `outputPath` is written in one step or not at all. The
// result is meant to take the base table's place, which keeps its own .cpg: the one written
// beside `outputPath` is a work file, and the result is in the base table's code page. The
// outside texts are recoded into it, each character it lacks as "?". Where the records are
// merged as they stand (no memo field, keys of numbers or texts) the base table's own fields
// stay byte for byte, and so does its header's language byte where it names that page.
TableJoinResult JoinDbfTables(const QString& basePath, const QString& baseKey,
                              const QString& outsidePath, const QString& outsideKey,
                              const QString& outputPath);

// Writes the work table of a link, the new dBase file `target`, as
// "SELECT [a], [b] AS [c] INTO [dBase III;DATABASE=<folder of target>].[<its name>] FROM
// <source>" writes it: `fields` are the source's fields taken, each with its name in the work
// table. The source is the dBase or text file `file` ("Dbase IV;", "Text;") or the table
// `table` of the Access file `file` ("Microsoft Access"). A dBase or text file is read once,
// where it lies, and where it can be its bytes are carried over without a database between.
// The work table is a work file, removed by the join that made it. Returns, for a text
// source, every field of the file as the engine types them; nothing for the others.
QList<FieldDef> WriteWorkTable(const QString& connect, const QString& file, const QString& table,
                               const QList<QPair<QString, QString>>& fields,
                               const QString& target);

} // namespace pdv::data
