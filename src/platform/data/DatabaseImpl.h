#pragma once

#include <functional>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"

namespace pdv::data {

// The kind of database a connect text names, as the callers write it (see Database::open);
// 3170 for a connect text the engine does not know.
Database::Kind ConnectKind(const QString& name, const QString& connect);

// Binds a caller's parameters to a prepared statement.
using Binder = std::function<void(SqliteStatement&)>;

// What the engine knows of result column `column` of `stmt` from the tables it comes from;
// a FieldType of 0 leaves the type to be settled from the values.
using KnownField = std::function<FieldDef(const SqliteStatement& stmt, int column)>;

// One kind of database behind the Database facade.
struct Database::Impl {
    Impl(Kind kind, QString name, bool readOnly)
        : kind(kind), name(std::move(name)), readOnly(readOnly) {}
    virtual ~Impl() = default;

    // `sql` as read once by SqlText: the implementations look into its tokens, never the
    // text again.
    virtual Recordset openRecordset(const SqlText& sql, const Binder& bind) = 0;
    virtual Recordset openQuery(const QString& queryName, const QVariantMap& params);
    virtual bool stepRows(const QString&, const Database::RowStep&) { return false; }
    virtual long execute(const QString& sql, const Binder& bind) = 0;
    // execute() for each list of values, bound by position.
    virtual long executeEach(const QString& sql, const std::vector<QVariantList>& rows);
    // Hands `run` the query `sql` prepared as openRecordset runs it, with the fields
    // openRecordset gives, to step it. False, having run nothing, where openRecordset does
    // not read the rows from one statement or a field's type waits for the values.
    using RunRows = std::function<void(SqliteStatement& rows, const QList<FieldDef>& fields)>;
    virtual bool withRows(const SqlText&, const RunRows&) { return false; }
    // Runs `insert` once for each row of `rows`, its values bound by position as
    // openRecordset gives them for `fields`; returns the records inserted. Only an SQLite
    // file takes rows that way.
    virtual long insertRows(const QString& insert, SqliteStatement& rows,
                            const QList<FieldDef>& fields);
    // See Database::readStamp.
    virtual QByteArray readStamp(const SqlText& sql) = 0;
    virtual QStringList tableNames() const = 0;
    virtual bool hasTable(const QString& table) const = 0;
    virtual QList<FieldDef> tableDef(const QString& table) const = 0;
    virtual void createTable(const QString& table, const QList<FieldDef>& fields) = 0;
    virtual void dropTable(const QString& table) = 0;
    virtual void close() = 0;

    Kind kind;
    QString name;
    bool readOnly;
    bool closed = false;
    bool workFiles = false; // see Database::setWorkFiles
};

// Steps `stmt` to its end and keeps every row; columns that nothing declares take the
// type of their values.
Recordset ReadRecordset(SqliteStatement& stmt, const KnownField& known);

// The fields of the rows of `select` as a SELECT INTO stores them: from the source columns
// where known, else from the declared types (a type of 0 is left to the values). With
// `dbaseNames` a name is cut to 10 characters and a name that dBase cannot hold becomes
// "Expr1000" and following. A name that occurs twice raises 3063.
QList<FieldDef> SelectIntoFields(const SqliteStatement& select, const KnownField& known,
                                 bool dbaseNames);
// True when no field leaves its type to the values.
bool AllTypesKnown(const QList<FieldDef>& fields);

// Runs the SELECT `select` and stores its rows, in the order it returns them, in a new table
// `table` of `connection` (which may name a schema: "temp.x"). Field definitions come from
// the source columns where known, else from the declared types or the values. With
// `dbaseNames` a name is cut to 10 characters and a name that dBase cannot hold becomes
// "Expr1000" and following. A name that occurs twice raises 3063. `table` is SQL text
// (quoted as needed). Returns the fields; `rowCount` receives the number of rows.
QList<FieldDef> CopySelectIntoTable(const SqliteConnection& connection, SqliteStatement& select,
                                    const QString& table, const KnownField& known, bool dbaseNames,
                                    long* rowCount);

// The field definitions of a table of `connection` from its declared column types.
QList<FieldDef> DeclaredFields(const SqliteConnection& connection, const QString& table);

// "CREATE TABLE <table> (...)" for the fields.
QString CreateTableSql(const QString& qualifiedTable, const QList<FieldDef>& fields);

} // namespace pdv::data
