#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "platform/data/Recordset.h"

struct sqlite3_stmt;

namespace pdv::data {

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
