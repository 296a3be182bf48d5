#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "platform/data/DbfFile.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/DbfWriter.h"
#include "platform/data/Recordset.h"

// dBase tables as tables of SQLite: a file's records loaded into a table, and a table or the
// rows of a query written back as a file.
namespace pdv::data {

class SqliteConnection;
class SqliteStatement;

// Reads the dBase file at `path` with the engine's own decoder (DbfFile) into a new table
// `table` of `connection`, one row per record with rowid = record number + 1 (deleted
// records leave gaps). Returns the table's fields; `records` receives the header's record
// count.
QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records = nullptr);
// The same for a file already read.
QList<FieldDef> LoadDbf(const SqliteConnection& connection, const DbfFile& file,
                        const QString& table);

// Runs the SELECT `select` and writes its rows, in the order it returns them, as the dBase
// file `path`, without a table between: `fields` are its columns' fields, every type known
// (a size of 0 is settled from the values, as WriteDbf settles it). The file is written in
// one step or not at all. Returns the fields as written; `rowCount` receives the rows.
// With `carried`, the column after the fields holds each row's record number + 1 in
// `carried`'s file: the fields it carries over keep its definitions, and a number, date or
// yes/no of theirs that reads as Null (bytes that are no value of the type included), or that
// their definition holds only as the file has it, is written as the record's bytes. A value
// that does not fit is refused naming its record and itself.
QList<FieldDef> SelectIntoDbf(SqliteStatement& select, QList<FieldDef> fields, const QString& path,
                              const DbfWriteOptions& options, long* rowCount,
                              const DbfCarriedColumns* carried = nullptr);

struct TextCells;
// Writes the text table `table` as the dBase file `path` the way the engine writes
// "SELECT [a], [b] AS [c] INTO [dBase III;DATABASE=...].[t] FROM [text#txt]" of it, byte for
// byte, without a database between: `columns` are the fields taken (a name of the table,
// without regard to case) each with its name in the select list. Returns nothing, writing
// nothing, where the engine's own steps decide more than the values do (a field missing, a
// name twice, a file already there, a fraction in a text field): the caller then lets the
// engine write the table. Raises what the engine's write raises.
std::optional<QList<FieldDef>>
TextColumnsIntoDbf(const TextCells& table, const QList<QPair<QString, QString>>& columns,
                   const QString& path, const DbfWriteOptions& options, long* rowCount = nullptr);

// Writes table `table` (SQL text) of `connection` as the dBase file `path`, replacing it
// atomically: the file is complete and in place, or unchanged. The .cpg beside it is
// written too. Fields whose size is 0 get a width that fits their values; a memo becomes
// text of at most 254 characters, a longer text cut (TextsCutInLastWrite counts them). A
// value that does not fit its field raises 3163 (text) or 3349 (number) naming the record
// (1-based, as written) and the value, and nothing is written.
// With `original`, the table's rows are the records of that file under their row numbers:
// the fields it defines keep their definitions, and every value equal to what its record
// reads as (Null for bytes that are no value of the type) is written as the record's bytes,
// never encoded again nor refused. Returns the fields as written.
QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const QString& path,
                         const DbfWriteOptions& options, DbfOriginal* original = nullptr);

} // namespace pdv::data
