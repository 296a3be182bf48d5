#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "platform/data/Recordset.h"

struct sqlite3;

namespace pdv::data {

class SqliteConnection;

// What a table's load reads, for sharing its rows (SharedTables).
struct SharedTableKey {
    QString file;       // the table's file: one copy is kept per file
    QStringList inputs; // every file the load reads (the table's file first), present or not
    QByteArray stamp;   // changes whenever one of the inputs changes on disk
    qint64 bytes = 0;   // the size of the table's file

    bool valid() const { return !file.isEmpty() && !stamp.isEmpty(); }
};

// Tables loaded from files, kept once for the whole process while their files stay as they
// were. The program opens a folder of tables afresh for nearly every operation, and decoding
// a municipalities table takes far longer than copying rows already decoded: a database that
// loads a table kept here copies its rows (with their record numbers) instead of reading the
// file. A copy is used only while the stamps of everything its load read are unchanged (the
// stamp holds the change time, which even an in-place rewrite that puts the old modification
// time back moves); otherwise the table is read again and the stale copy dropped.
//
// The copies live in one in-memory SQLite database of the process, attached to a loading
// connection only while rows are copied, outside any transaction of that connection, so that
// no statement of the program ever sees it.
class SharedTables {
public:
    static SharedTables& instance();

    // Creates `table` in `connection` with the rows kept for `key`; returns the fields, or
    // nothing when nothing is kept for it (or the copy failed and left nothing).
    std::optional<QList<FieldDef>> copyInto(const SqliteConnection& connection,
                                            const SharedTableKey& key, const QString& table);

    // Keeps a copy of `table` of `connection`, just loaded as `key` says, in place of any
    // older copy of that file, when the same file was loaded under the same stamp before
    // (the first load of a file only notes its stamp). Keeping is an optimisation: a failure
    // leaves nothing kept and `connection` as it was, and is not reported.
    void keep(const SqliteConnection& connection, const SharedTableKey& key, const QString& table,
              const QList<FieldDef>& fields);

    // Drops every copy.
    void clear();
    int keptTables() const;
    // How many loads were served from the copies so far.
    quint64 copiesMade() const;

private:
    SharedTables();
    ~SharedTables();

    struct Entry {
        QByteArray stamp;
        QString name;       // the table in the shared database
        QString columnsSql; // the declaration after the table's name: "(...)"
        QList<FieldDef> fields;
        // Record numbers 1 to n without gaps: a plain copy numbers the rows alike, and SQLite
        // then copies the table whole instead of row by row.
        bool contiguous = false;
    };

    void drop(const QString& file);
    // The store let the copy `name` of `file` go.
    void dropped(const QString& file, const QString& name);
    bool attach(sqlite3* db) const;
    static void detach(sqlite3* db);

    // Held again when the store, called under it, lets a copy go.
    mutable std::recursive_mutex mutex_;
    sqlite3* holder_ = nullptr; // keeps the shared database alive; null when unavailable
    QByteArray uri_;
    QHash<QString, Entry> entries_;   // file -> its copy
    QHash<QString, QByteArray> seen_; // file -> the stamp it was last loaded under
    quint64 counter_ = 0;
    quint64 copies_ = 0;
};

} // namespace pdv::data
