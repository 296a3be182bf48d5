#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Recordset.h"

struct sqlite3_stmt;

// The engine's front door. Callers above platform/ include this header, Recordset.h (rows
// and field definitions), DataErrors.h (the error numbers), FieldTypes.h (quoting a name
// for SQL) and TableFiles.h (a file's stamp and the files beside a table), and nothing else
// of platform/data: the dBase format, the code pages and the SQLite connection are the
// engine's own.
namespace pdv::data {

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

// A database as the program sees it: an SQLite file (the support database), a folder of
// dBase tables ("dBase IV" connect), a folder of text tables ("Text;" connect) or an
// Access file (read only). SQL is SQLite's dialect in every case; folders and Access files
// are loaded table by table into an in-memory SQLite database when a statement names them.
// Every failure throws pdv::AppError with the engine's number and an Italian text.
class Database {
public:
    enum class Kind { Sqlite, DBase, Text, Access };

    // `name`: a file (SQLite, Access) or a folder (dBase, text). `connect` as the callers
    // write it: empty for SQLite, "dBase IV", "DBASE IV", "dBASE III", "Dbase IV;" for
    // dBase, "Text;" for text, "Microsoft Access" (or a name ending in .mdb/.accdb) for Access.
    static std::unique_ptr<Database> open(const QString& name, const QString& connect = {},
                                          bool readOnly = false);
    virtual ~Database();

    Kind kind() const;
    QString name() const;
    bool readOnly() const;

    // Runs a query and returns its rows as a snapshot. Parameters are bound by position
    // ("?") or by name (":pID").
    Recordset openRecordset(const QString& sql, const QVariantList& params = {});
    Recordset openRecordset(const QString& sql, const QVariantMap& params);

    // Runs a query on an SQLite file and hands `row` the statement at each row, with the
    // fields as openRecordset types them (a type of 0 is left to the values: columnValue
    // reads them); the rows are not kept. Returns false, having run nothing, for the other
    // kinds, whose callers read a Recordset.
    using RowStep = std::function<void(sqlite3_stmt* row, const QList<FieldDef>& fields)>;
    bool stepRows(const QString& sql, const RowStep& row);

    // Opens a stored query by name with its parameters set by name (":pID").
    Recordset openQuery(const QString& queryName, const QVariantMap& params = {});

    // Runs a statement that changes data or structure; returns the records affected.
    // In a dBase folder a changed table is written back to its .dbf atomically, and
    // "SELECT ... INTO t FROM ..." creates t.dbf.
    long execute(const QString& sql, const QVariantList& params = {});
    long execute(const QString& sql, const QVariantMap& params);
    // Runs such a statement once for each list of `rows`, its values bound by position, in
    // order; returns the records affected in all. On an SQLite file the statement is read
    // once, not once a row; in a folder or an Access file each row is an execute() of its
    // own (a dBase table is then written back once a row).
    long executeEach(const QString& sql, const std::vector<QVariantList>& rows);

    // A condition typed by the user, read as one expression: the text to put after WHERE.
    // Throws the syntax error (3134) for a text that would close the condition, add a part
    // to the statement or name the engine's own tables (see CheckUserCondition).
    static QString userCondition(const QString& condition);

    // What the user must hear of the last write of the dBase file `dbfPath` by this program:
    // memo texts longer than the 254 characters of a dBase text field, cut (fields and how
    // many values). Empty when the write cut nothing or the file has changed since.
    static QString cutTextsNotice(const QString& dbfPath);

    // True when an engine error's text tells of a statement the engine stopped or could not
    // run (a limit, the user's stop, a table it cannot read) rather than of a fault in what
    // the statement says: a window words the second kind itself, the first as the engine does.
    static bool notTheStatementsFault(const QString& description);

    // The values of field `field` (without regard to case) of the table `table` of the dBase
    // folder `folder`, one per record that is not deleted, in file order, as a query of the
    // whole table gives them; read straight from the file. Throws 3044 for a missing folder,
    // 3078 for a missing table, 3265 for a missing field and what reading the file raises.
    static QVariantList dbfColumnValues(const QString& folder, const QString& table,
                                        const QString& field);

    // The fields of the dBase file `dbfPath` as its header defines them, without reading its
    // records: 3343 for a damaged or truncated file.
    static QList<FieldDef> dbfFields(const QString& dbfPath);

    // The fields of the dBase file `dbfPath` that hold values read as Null or numbers read in
    // part, in field order, with their counts (deleted records left out); counted once while
    // the file stays as it is. Raises what opening the table raises.
    static QList<DbfNullValues> dbfValuesReadAsNull(const QString& dbfPath);
    // The whole records the dBase file `dbfPath` holds past the count its header gives: the
    // table is read by its count, and these are left out. Raises what reading its header
    // raises.
    static quint32 dbfRecordsLeftOut(const QString& dbfPath);

    // The code page of the dBase file `dbfPath` ("CP1252", "CP850", "UTF-8", ...): what its
    // .cpg says, else what its header's language byte names, CP1252 by default.
    static QString dbfCodePage(const QString& dbfPath);

    // True when code page `encoding` holds every character of `text`, so that the engine
    // writes it there without a "?".
    static bool canEncode(const QString& text, const QString& encoding);
    // True when code page `encoding` holds every character there is (UTF-8).
    static bool holdsEveryCharacter(const QString& encoding);

    // How the engine orders texts (UTF-8, `lenA` and `lenB` bytes) in its text columns: without
    // regard to case, an accented letter beside its base letter. Negative, 0 or positive.
    static int compareText(const char* a, int lenA, const char* b, int lenB);

    // See JoinDbfTables in the engine: the dBase table `basePath` left-joined on
    // baseKey = outsideKey with `outsidePath`, written as `outputPath` in the base table's
    // record order and code page.
    static TableJoinResult joinDbfTables(const QString& basePath, const QString& baseKey,
                                         const QString& outsidePath, const QString& outsideKey,
                                         const QString& outputPath);

    // Writes the work table of a link, the new dBase file `target`, as
    // "SELECT [a], [b] AS [c] INTO [dBase III;DATABASE=<folder of target>].[<its name>] FROM
    // <source>" writes it: `fields` are the source's fields taken, each with its name in the
    // work table. The source is the dBase or text file `file` ("Dbase IV;", "Text;") or the
    // table `table` of the Access file `file` ("Microsoft Access"). A dBase or text file is read
    // once, where it lies, and where it can be its bytes are carried over without a database
    // between. The work table is a work file, removed by the join that made it. Returns, for a
    // text source, every field of the file as the engine types them; nothing for the others.
    static QList<FieldDef> writeWorkTable(const QString& connect, const QString& file,
                                          const QString& table,
                                          const QList<QPair<QString, QString>>& fields,
                                          const QString& target);

    // Table definitions.
    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    QList<FieldDef> tableDef(const QString& table) const;
    void createTable(const QString& table, const QList<FieldDef>& fields);
    void dropTable(const QString& table);

    // The dBase files that "SELECT ... INTO" writes from now on are work files, removed
    // by the operation that makes them: they are not waited for on the disk.
    void setWorkFiles(bool work);

    void close();

    struct Impl;

private:
    explicit Database(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace pdv::data
