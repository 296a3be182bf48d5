#pragma once

#include <QHash>

#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/TableSource.h"

namespace pdv::data {

class DBaseFolder;
struct SqlStatement;

// A database whose tables live in files (a dBase folder, text files, an Access file): SQL
// runs in an in-memory SQLite database into which each table a statement names is loaded
// first, and loaded again when its file has changed since. A statement that changes or
// creates a table hands it back to the source in the same transaction, so a table that
// cannot be written leaves both the file and the loaded rows as they were.
class MemoryDatabase : public Database::Impl {
public:
    MemoryDatabase(Database::Kind kind, std::unique_ptr<TableSource> source, bool readOnly);

    Recordset openRecordset(const SqlText& sql, const Binder& bind) override;
    bool withRows(const SqlText& sql, const RunRows& run) override;
    long execute(const QString& sql, const Binder& bind) override;
    QByteArray readStamp(const SqlText& sql) override;
    QStringList tableNames() const override;
    bool hasTable(const QString& table) const override;
    QList<FieldDef> tableDef(const QString& table) const override;
    void createTable(const QString& table, const QList<FieldDef>& fields) override;
    void dropTable(const QString& table) override;
    void close() override;

private:
    struct Loaded {
        QString table;
        QList<FieldDef> fields;
        QByteArray stamp;
        bool inPlace = false; // read from the file's records, not stored (loadForReading)
    };

    const SqliteConnection& connection() const;
    TableSource& source() const;
    void prepareTables(const SqlStatement& statement);
    bool sessionTableNamed(const QString& name) const;
    // The statement of a query whose rows openRecordset does not read from a file directly.
    SqliteStatement prepareQuery(const SqlText& sql, const Binder& bind);
    std::optional<Recordset> readWholeTable(const SqlText& sql);
    std::optional<Recordset> readPickedRows(const SqlText& sql, const Binder& bind);
    void forget(const QString& table);
    FieldDef knownField(const SqliteStatement& stmt, int column) const;
    long runChange(const SqlStatement& statement, const QString& table, const Binder& bind);
    long selectInto(const SqlStatement& statement, const Binder& bind);
    // For "SELECT ... INTO" of the rows of one loaded dBase table (`sql`, prepared as
    // `select`): what its columns carry over of the table's file, and in `withRecords` the
    // statement with each row's record number after its columns.
    std::optional<DbfCarriedColumns>
    carriedColumns(const QString& sql, const SqliteStatement& select, QString& withRecords) const;
    // Runs `work` in a savepoint: rolled back when it throws.
    template <typename Work> auto inSavepoint(Work work);
    QList<FieldDef> storeTable(const QString& table, const QList<FieldDef>& fields);

    std::unique_ptr<TableSource> source_;
    DBaseFolder* dbase_ = nullptr; // source_, when it is a dBase folder
    std::unique_ptr<SqliteConnection> connection_;
    QHash<QString, Loaded> loaded_; // folded table name -> loaded table
};

} // namespace pdv::data
