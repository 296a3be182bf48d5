#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

#include "platform/data/Recordset.h"

namespace pdv::data {

// Column `column` of the current row of `stmt` as the program sees a value of `type`:
// null -> QVariant(), yes/no -> -1 or 0, whole numbers -> int (qlonglong beyond 32 bits),
// dates -> QDate or QDateTime, text -> QString.
QVariant columnValue(sqlite3_stmt* stmt, int column, FieldType type);

class SqliteConnection;
struct StatementWatch;

// Every statement the engine runs is watched: past the time limit (30 seconds) it is stopped
// with 3234; about every 50 ms the user's wait is reported to EngineWatch, and a statement
// that only reads, outside any transaction, stops with 3059 once the watcher says the user
// asked to. SQLite's own heap is held to kEngineHeapLimit (3035 past it). A stopped
// statement changes nothing, and the connection stays usable.
inline constexpr long long kEngineHeapLimit = 512ll << 20;
// The longest value (text or binary) and the longest row the engine builds, in bytes, on
// every connection it opens. A dBase field holds 254 characters and a text table's cell at
// most kMaxTextCellChars, so no value read from a table comes near it; a statement that would
// build a longer one (a printf width, a replace that grows, a group_concat over a cross join)
// fails at once, before the value costs seconds to build or the engine's memory.
inline constexpr int kMaxValueBytes = 16 << 20;
qint64 StatementTimeLimitMs();
// Tests shorten the limit (milliseconds); 0 puts back the program's 30 seconds.
void SetStatementTimeLimitForTests(qint64 milliseconds);
// For a function of the engine's SQL that can loop long inside one call: true once the
// statement this thread runs is to stop (its time is up, or the user asked); the function
// then ends with SQLITE_INTERRUPT and the statement fails as a stopped one. Also keeps the
// user's wait reported while the function works.
bool StatementMustStop();

// One prepared statement; finalised when it goes out of scope.
class SqliteStatement {
public:
    SqliteStatement(sqlite3_stmt* stmt, const SqliteConnection* connection, bool select);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Positional values go to "?" in order; named values go to ":name", "@name" or "$name"
    // (keys with or without the prefix, without regard to case). A parameter left without a
    // value raises 3061, as a query would that names an unknown field.
    void bind(const QVariantList& values);
    void bind(const QVariantMap& values);
    void bindValue(int index, const QVariant& value); // index from 1

    // Advances to the next row; false at the end. Errors become AppError.
    bool step();
    void reset();
    // Back to the first row, the values bound kept.
    void rewind();

    bool readOnly() const;
    int columnCount() const;
    QString columnName(int column) const;
    QString declType(int column) const;
    QString originTable(int column) const;
    QString originColumn(int column) const;
    int columnStorage(int column) const;
    sqlite3_stmt* handle() const { return stmt_; }
    const SqliteConnection& owner() const { return *connection_; }

private:
    // The statement's work begins at its first step and ends when it is done, fails, is
    // reset or goes; the connection's watch counts it meanwhile.
    void finish();

    sqlite3_stmt* stmt_;
    const SqliteConnection* connection_;
    bool select_;
    bool running_ = false;
};

// An open SQLite database (a file, or an in-memory one for loaded tables) with the
// program's text comparison and statistics functions registered.
class SqliteConnection {
public:
    enum class Mode { ReadWrite, ReadOnly, Memory };

    // Opens an existing file (never creates one) or a new in-memory database. A file's
    // connection that was closed clean (no transaction, no statement, nothing attached or
    // temporary) is kept and serves the next open of the same file in the same mode.
    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Prepares exactly one statement; text after it other than ";" raises 3142.
    SqliteStatement prepare(const QString& sql) const;
    // Runs statements that return no rows (the engine's own bookkeeping).
    void exec(const QString& sql) const;
    long changes() const;

    // Throws the AppError that stands for `rc` on this connection.
    [[noreturn]] void fail(int rc, bool select = false) const;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

private:
    friend class SqliteStatement;
    // A statement's work begins and ends (see StatementWatch); `stmt` null for exec().
    void begin(sqlite3_stmt* stmt) const;
    void end(sqlite3_stmt* stmt) const;
    void watch();

    std::unique_ptr<StatementWatch> watch_;
    sqlite3* db_ = nullptr;
    QString path_;
    Mode mode_;
    // The file the connection reads (device, inode): a connection kept for reuse serves only
    // the file it opened, not one put in its place since.
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

} // namespace pdv::data
