#pragma once

#include <QByteArrayView>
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

// The engine's front door. Callers above platform/ include this header (a database and its
// statements), Recordset.h (rows and field definitions), DataErrors.h (the error numbers),
// FieldTypes.h (names, texts and conditions for SQL) and TableFiles.h (what a table's files
// hold, read without a database), and nothing else of platform/data: the dBase format, the
// code pages and the SQLite connection are the engine's own.
namespace pdv::data {

class SqlText; // a statement read once (FieldTypes.h)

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
    // The same for a statement already read, which the engine does not read again.
    Recordset openRecordset(const SqlText& sql, const QVariantList& params = {});

    // The row a query stands on while stepRows walks it: its values read where the engine
    // holds them, without a copy of the row. Valid only inside the call that hands it over.
    class StepRow {
    public:
        enum class Storage { Null, Integer, Real, Text, Blob };
        // The value of one column, looked up once: each question the engine answers about
        // a column costs about as much as reading the value, on thousands of rows.
        class Cell {
        public:
            Storage storage() const;
            // A text's UTF-8 bytes, held by the engine until the next step.
            QByteArrayView utf8() const;
            qint64 integer() const;
            double real() const;

            struct Value; // the engine's own
            explicit Cell(Value* value) : v(value) {}

        private:
            Value* v;
        };
        Cell cell(int column) const;
        // The value as openRecordset gives it for a field of `type` (0: from the value).
        QVariant value(int column, FieldType type) const;

        struct Statement; // the engine's own
        explicit StepRow(Statement* statement) : s(statement) {}

    private:
        Statement* s;
    };

    // Runs a query on an SQLite file and hands `row` each row in turn, with the fields as
    // openRecordset types them (a type of 0 is left to the values); the rows are not kept.
    // Returns false, having run nothing, for the other kinds, whose callers read a Recordset.
    using RowStep = std::function<void(const StepRow& row, const QList<FieldDef>& fields)>;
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

    // Copies the rows of the query `select`, run on `source`, into this database: `insertFor`
    // is handed the query's fields as openRecordset gives them, before the first row, makes
    // the table they go to and returns the statement that stores one row, with one "?" for
    // each field in order; the statement then runs once for each row, in order, with the
    // values openRecordset gives. Returns the records inserted. Into an SQLite file the
    // values go straight from the query to the statement, without a copy of the rows.
    using InsertFor = std::function<QString(const QList<FieldDef>& fields)>;
    long insertRowsOf(Database& source, const QString& select, const InsertFor& insertFor);

    // Replaces `table` of this SQLite file with the rows of the query `select` run on
    // `source`, in one transaction: the new table whole, or the old one as it was. Once the
    // query has its fields, `columnsFor` is handed them as openRecordset gives them and
    // returns the new table's columns, one for each field in order; the rows then go in as
    // insertRowsOf stores them. A query that cannot run leaves the database untouched.
    // The rows go into a table of their own first, which takes the pages free when the
    // transaction starts (their old bytes are not copied into the rollback journal); the old
    // table is then dropped without its pages overwritten with zeros, and the new one takes
    // its name. The journal holds the few pages of the catalogue and the free list, not the
    // old table, and the commit waits for the new rows only; the journal and its waits for
    // the disk protect the file's other tables from a crash as before. Views and triggers
    // that name `table` are not rewritten: none may. Returns the records stored.
    using ColumnsFor = std::function<QList<FieldDef>(const QList<FieldDef>& fields)>;
    long replaceTable(const QString& table, Database& source, const QString& select,
                      const ColumnsFor& columnsFor);

    // Table definitions.
    // A stamp of the files the engine reads the tables of `sql` from, taken now: it differs
    // from one taken before once one of them changed on disk (another program or another
    // Database wrote it), or a table the statement names came or went. Empty where that
    // cannot be told (a table of this session, kept in no file): read the rows again.
    QByteArray readStamp(const SqlText& sql);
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
