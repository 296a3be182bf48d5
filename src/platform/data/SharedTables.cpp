#include "platform/data/SharedTables.h"

#include <QFile>
#include <QStringList>
#include <cstring>
#include <sqlite3.h>

#include "platform/data/FieldTypes.h"
#include "platform/data/ReadTables.h"
#include "platform/data/SqlFunctions.h"
#include "platform/data/SqliteConnection.h"

namespace pdv::data {
namespace {

// An in-memory database that every connection of the process reaches by this name.
constexpr char kUri[] = "file:/pdv-shared-tables?vfs=memdb";
constexpr char kSchema[] = "pdv_shared";

bool run(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void undo(sqlite3* db) {
    sqlite3_exec(db, "ROLLBACK TO pdv_share; RELEASE pdv_share", nullptr, nullptr, nullptr);
}

// The declaration of `table` of the main database after its name, as it was created.
std::optional<QString> columnsSqlOf(sqlite3* db, const QString& table) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ?",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    std::optional<QString> result;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString sql =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        const QString prefix = QStringLiteral("CREATE TABLE ") + quoteIdentifier(table);
        if (sql.startsWith(prefix)) {
            const QString rest = sql.mid(prefix.size()).trimmed();
            if (rest.startsWith('(') && rest.endsWith(')'))
                result = rest;
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

// The record number first, so that record i stays record i.
QString columnList(const QList<FieldDef>& fields) {
    QStringList columns{RecordNumberName(fields)};
    for (const FieldDef& f : fields)
        columns << quoteIdentifier(f.name);
    return columns.join(',');
}

// True when the rows of `table` of the main database are numbered 1 to n without gaps.
bool isContiguous(sqlite3* db, const QString& table, const QList<FieldDef>& fields) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QStringLiteral("SELECT count(*) = coalesce(max(%1), 0) FROM main.%2")
                               .arg(RecordNumberName(fields), quoteIdentifier(table))
                               .toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool contiguous = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    return contiguous;
}

} // namespace

SharedTables& SharedTables::instance() {
    static SharedTables tables;
    return tables;
}

SharedTables::SharedTables() : uri_(kUri) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(uri_.constData(), &holder_, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(holder_);
        holder_ = nullptr; // no shared memory databases here: every load reads its file
        return;
    }
    RegisterSqlFunctions(holder_);
}

SharedTables::~SharedTables() {
    if (holder_)
        sqlite3_close_v2(holder_);
}

bool SharedTables::attach(sqlite3* db) const {
    // Attaching and detaching need a connection outside any transaction.
    if (!holder_ || !sqlite3_get_autocommit(db))
        return false;
    if (!run(db, QStringLiteral("ATTACH '%1' AS %2").arg(QString::fromLatin1(uri_), kSchema)))
        return false;
    // A connection that does not take URIs would have opened a file of that name instead.
    sqlite3_vfs* vfs = nullptr;
    const bool shared =
        sqlite3_file_control(db, kSchema, SQLITE_FCNTL_VFS_POINTER, &vfs) == SQLITE_OK && vfs &&
        vfs->zName && std::strcmp(vfs->zName, "memdb") == 0;
    if (!shared) {
        detach(db);
        return false;
    }
    return true;
}

void SharedTables::detach(sqlite3* db) {
    sqlite3_exec(db, "DETACH pdv_shared", nullptr, nullptr, nullptr);
}

std::optional<QList<FieldDef>> SharedTables::copyInto(const SqliteConnection& connection,
                                                      const SharedTableKey& key,
                                                      const QString& table) {
    std::lock_guard lock(mutex_);
    const QString& file = key.file;
    const auto it = entries_.find(file);
    if (it == entries_.end())
        return std::nullopt;
    // The store says whether the copy is still held under this stamp, and marks it used.
    if (it->stamp != key.stamp ||
        !ReadTables::instance().find(file, ReadTables::Form::Stored, key.stamp)) {
        drop(file); // the file has changed since, or the store let the copy go
        return std::nullopt;
    }
    sqlite3* db = connection.handle();
    if (!attach(db))
        return std::nullopt;
    const QString target = QStringLiteral("main.") + quoteIdentifier(table);
    const QString source = QStringLiteral("%1.%2").arg(kSchema, quoteIdentifier(it->name));
    const QString copy =
        it->contiguous
            ? QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source)
            : QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                  .arg(target, columnList(it->fields), source);
    const bool copied = run(db, QStringLiteral("SAVEPOINT pdv_share")) &&
                        run(db, QStringLiteral("CREATE TABLE %1 %2").arg(target, it->columnsSql)) &&
                        run(db, copy) && run(db, QStringLiteral("RELEASE pdv_share"));
    if (!copied)
        undo(db);
    detach(db);
    if (!copied) {
        drop(file);
        return std::nullopt;
    }
    ++copies_;
    return it->fields;
}

void SharedTables::keep(const SqliteConnection& connection, const SharedTableKey& key,
                        const QString& table, const QList<FieldDef>& fields) {
    std::lock_guard lock(mutex_);
    const QString& file = key.file;
    const qint64 bytes = key.bytes;
    drop(file);
    // A table whose fields hide the record number under every name is read afresh each time.
    if (!holder_ || !key.valid() || bytes > ReadTables::kBudgetBytes / 2 ||
        RecordNumberName(fields).isEmpty())
        return;
    // Keeping costs a copy: only a file loaded a second time as it was is likely to be
    // loaded again.
    QByteArray& seen = seen_[file];
    if (seen != key.stamp) {
        seen = key.stamp;
        return;
    }
    sqlite3* db = connection.handle();
    const std::optional<QString> columnsSql = columnsSqlOf(db, table);
    if (!columnsSql)
        return;
    if (!attach(db))
        return;
    Entry entry{key.stamp,
                QStringLiteral("t%1").arg(++counter_),
                *columnsSql,
                fields};
    const QString copy = QStringLiteral("%1.%2").arg(kSchema, quoteIdentifier(entry.name));
    const QString columns = columnList(fields);
    const bool kept = run(db, QStringLiteral("SAVEPOINT pdv_share")) &&
                      run(db, QStringLiteral("CREATE TABLE %1 %2").arg(copy, entry.columnsSql)) &&
                      run(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM main.%3")
                                  .arg(copy, columns, quoteIdentifier(table))) &&
                      run(db, QStringLiteral("RELEASE pdv_share"));
    if (!kept)
        undo(db);
    detach(db);
    if (!kept)
        return;
    entry.contiguous = isContiguous(db, table, fields);
    const QString name = entry.name;
    entries_.insert(file, entry);
    // The store bounds the copies with every other table read, and says when one goes.
    const bool held = ReadTables::instance().keep(
        file, ReadTables::Form::Stored, key.stamp, std::make_shared<const QString>(name), bytes,
        [this, file, name] { dropped(file, name); });
    if (!held)
        drop(file);
}

void SharedTables::dropped(const QString& file, const QString& name) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(file);
    if (it != entries_.end() && it->name == name)
        drop(file);
}

void SharedTables::drop(const QString& fileName) {
    const QString file = fileName; // the caller's may be the key erased here
    const auto it = entries_.find(file);
    if (it == entries_.end())
        return;
    const QString name = it->name;
    entries_.erase(it);
    run(holder_, QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(name));
    // Its place in the store goes too (nothing, when the store is what let it go).
    ReadTables::instance().forget(file, ReadTables::Form::Stored);
}

void SharedTables::clear() {
    std::lock_guard lock(mutex_);
    while (!entries_.isEmpty())
        drop(entries_.begin().key());
    seen_.clear();
}

int SharedTables::keptTables() const {
    std::lock_guard lock(mutex_);
    return int(entries_.size());
}

quint64 SharedTables::copiesMade() const {
    std::lock_guard lock(mutex_);
    return copies_;
}

} // namespace pdv::data
