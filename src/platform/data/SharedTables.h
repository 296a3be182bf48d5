#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <mutex>
#include <optional>

#include "platform/data/Recordset.h"

struct sqlite3;

namespace pdv::data {

class SqliteConnection;

// Tables loaded from files, kept once for the whole process while their files stay as they
// were. The program opens a folder of tables afresh for nearly every operation, and decoding
// a municipalities table takes far longer than copying rows already decoded: a database that
// loads a table kept here copies its rows (with their record numbers) instead of reading the
// file. The key of a table names everything its load read (the files' stamps), so a changed
// file has another key and is read again, and its stale copy is dropped.
//
// The copies live in one in-memory SQLite database of the process, attached to a loading
// connection only while rows are copied, outside any transaction of that connection, so that
// no statement of the program ever sees it.
class SharedTables {
public:
    static SharedTables& instance();

    // Creates `table` in `connection` with the rows kept for `file` under `key`; returns the
    // fields, or nothing when nothing is kept for them (or the copy failed and left nothing).
    std::optional<QList<FieldDef>> copyInto(const SqliteConnection& connection, const QString& file,
                                            const QByteArray& key, const QString& table);

    // Keeps a copy of `table` of `connection`, just loaded from `file` (`bytes` long on disk),
    // under `key`, in place of any older copy of that file, when the same file was loaded
    // under the same key before (the first load of a file only notes its key). Keeping is an
    // optimisation: a failure leaves nothing kept and `connection` as it was, and is not
    // reported.
    void keep(const SqliteConnection& connection, const QString& file, const QByteArray& key,
              const QString& table, const QList<FieldDef>& fields, qint64 bytes);

    // Drops every copy.
    void clear();
    int keptTables() const;
    // How many loads were served from the copies so far.
    quint64 copiesMade() const;

    // The most the copies may take, counted by their files' sizes; the least recently used
    // go first.
    static constexpr qint64 kBudgetBytes = 96ll << 20;

private:
    SharedTables();
    ~SharedTables();

    struct Entry {
        QByteArray key;
        QString name;       // the table in the shared database
        QString columnsSql; // the declaration after the table's name: "(...)"
        QList<FieldDef> fields;
        qint64 bytes = 0;
        quint64 lastUse = 0;
    };

    void drop(const QString& file);
    bool attach(sqlite3* db) const;
    static void detach(sqlite3* db);

    mutable std::mutex mutex_;
    sqlite3* holder_ = nullptr; // keeps the shared database alive; null when unavailable
    QByteArray uri_;
    QHash<QString, Entry> entries_;   // file -> its copy
    QHash<QString, QByteArray> seen_; // file -> the key it was last loaded under
    qint64 total_ = 0;
    quint64 clock_ = 0;
    quint64 counter_ = 0;
    quint64 copies_ = 0;
};

} // namespace pdv::data
