#pragma once

#include "platform/data/DatabaseImpl.h"

namespace pdv::data {

// An SQLite database file, such as the support database. Stored queries are the rows of
// QUERYDEFS (NAME, SQL) or, failing that, views.
class SqliteDatabase : public Database::Impl {
public:
    SqliteDatabase(const QString& path, bool readOnly);

    Recordset openRecordset(const SqlText& sql, const Binder& bind) override;
    Recordset openQuery(const QString& queryName, const QVariantMap& params) override;
    bool stepRows(const QString& sql, const Database::RowStep& row) override;
    long execute(const QString& sql, const Binder& bind) override;
    long executeEach(const QString& sql, const std::vector<QVariantList>& rows) override;
    bool withRows(const SqlText& sql, const RunRows& run) override;
    long insertRows(const QString& insert, SqliteStatement& rows,
                    const QList<FieldDef>& fields) override;
    QByteArray readStamp(const SqlText& sql) override;
    QStringList tableNames() const override;
    bool hasTable(const QString& table) const override;
    QList<FieldDef> tableDef(const QString& table) const override;
    void createTable(const QString& table, const QList<FieldDef>& fields) override;
    void dropTable(const QString& table) override;
    void close() override;

    // Replaces `table` of this file as ReplaceTableOn does.
    long replaceTable(const QString& table, const QString& fresh, const QList<FieldDef>& columns,
                      const std::function<long(const QString&)>& fill);

private:
    const SqliteConnection& connection() const;
    // A statement that returns rows, prepared; refuses one that makes a table or changes data.
    SqliteStatement prepareRows(const SqlText& sql) const;
    QString tableNamed(const QString& table, const char* type) const;
    long selectInto(const struct SqlStatement& statement, const Binder& bind);
    // Prepares `statement` (no SELECT INTO) once and runs it `runs` times, `bind(stmt, run)`
    // before each run; returns the records changed in all. Refuses a change to a database
    // opened read-only.
    long runChange(const struct SqlStatement& statement, std::size_t runs,
                   const std::function<void(SqliteStatement&, std::size_t)>& bind);

    std::unique_ptr<SqliteConnection> connection_;
};

// Replaces `table` of the database `schema` of connection `c` in one transaction: a table
// `fresh` made with `columns` and filled by `fill`, which is given the head of the statement
// that stores rows in it ("INSERT INTO schema.fresh (...)") and returns the rows it stored;
// then the old table dropped and the new one given its name. Meanwhile the pages a dropped
// table frees are not overwritten with zeros, and a renamed table changes its name alone,
// leaving the catalogue's other entries unread; the connection's own settings come back
// afterwards. Whatever fails rolls back, the old table whole.
long ReplaceTableOn(const SqliteConnection& c, const QString& schema, const QString& table,
                    const QString& fresh, const QList<FieldDef>& columns,
                    const std::function<long(const QString&)>& fill);

} // namespace pdv::data
