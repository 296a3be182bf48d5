#include "platform/data/DbfCache.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <memory>
#include <sqlite3.h>

#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/TableSource.h"

namespace pdv::data::DbfCache {
namespace {

constexpr const char* kName = "pdv_dbfcache";
constexpr const char* kSchema = "pdv_dbfcache";
// Enough for every layer table and category table a session opens; the least recently
// used goes first.
constexpr int kMaxTables = 32;

struct Entry {
    QByteArray stamp;
    QString table; // in the shared database
    QList<FieldDef> fields;
    quint32 records = 0;
    quint64 used = 0;
    // Rows numbered 1 to n without gaps: a plain copy numbers them alike.
    bool contiguous = false;
};

struct Store {
    // Keeps the shared database alive for the whole program.
    std::unique_ptr<SqliteConnection> keeper;
    QHash<QString, Entry> entries; // absolute path -> kept table
    quint64 clock = 0;
    int next = 0;
    bool failed = false;

    SqliteConnection* connection() {
        if (!keeper && !failed) {
            try {
                keeper = std::make_unique<SqliteConnection>(QString::fromLatin1(kName),
                                                            SqliteConnection::Mode::SharedMemory);
            } catch (...) {
                failed = true;
            }
        }
        return keeper.get();
    }

    void drop(const QString& path) {
        const auto it = entries.find(path);
        if (it == entries.end())
            return;
        keeper->exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(it->table));
        entries.erase(it);
    }

    void evict() {
        while (entries.size() >= kMaxTables) {
            auto oldest = entries.begin();
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->used < oldest->used)
                    oldest = it;
            drop(oldest.key());
        }
    }
};

Store& store() {
    static Store s;
    return s;
}

bool attached(const SqliteConnection& connection) {
    return sqlite3_db_filename(connection.handle(), kSchema) != nullptr;
}

// The kept copy of the file at `path`, read again when the file changed.
const Entry* entryFor(const QString& path) {
    Store& s = store();
    SqliteConnection* keeper = s.connection();
    if (!keeper)
        return nullptr;
    const QByteArray stamp = FileStamp(path);
    if (stamp.isEmpty())
        return nullptr;
    auto it = s.entries.find(path);
    if (it != s.entries.end() && it->stamp == stamp) {
        it->used = ++s.clock;
        return &*it;
    }
    s.drop(path);
    s.evict();
    Entry e;
    e.stamp = stamp;
    e.table = QStringLiteral("t%1").arg(++s.next);
    keeper->exec(QStringLiteral("BEGIN"));
    try {
        e.fields = LoadDbf(*keeper, path, e.table, &e.records);
        keeper->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(keeper->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // A file changed while it was read is read again next time.
    if (FileStamp(path) != stamp) {
        keeper->exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(e.table));
        return nullptr;
    }
    {
        SqliteStatement count = keeper->prepare(
            QStringLiteral("SELECT count(*) = coalesce(max(rowid), 0) FROM ") +
            quoteIdentifier(e.table));
        e.contiguous = count.step() && sqlite3_column_int(count.handle(), 0) == 1;
    }
    e.used = ++s.clock;
    return &*s.entries.insert(path, e);
}

} // namespace

void Attach(const SqliteConnection& connection) {
    if (!store().connection() || attached(connection))
        return;
    const QByteArray sql = QStringLiteral("ATTACH DATABASE '%1' AS %2")
                               .arg(SharedMemoryUri(QString::fromLatin1(kName)),
                                    QString::fromLatin1(kSchema))
                               .toUtf8();
    if (sqlite3_exec(connection.handle(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    // Reading the kept tables takes no lock that could stop another connection from adding one.
    sqlite3_exec(connection.handle(), "PRAGMA read_uncommitted = 1", nullptr, nullptr, nullptr);
}

QList<FieldDef> Load(const SqliteConnection& connection, const QString& path,
                     const QString& table, quint32* records) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const Entry* entry = attached(connection) ? entryFor(absolute) : nullptr;
    if (!entry)
        return LoadDbf(connection, path, table, records);

    const QString quoted = quoteIdentifier(table);
    QStringList columns, names{QStringLiteral("rowid")};
    for (const FieldDef& f : entry->fields) {
        columns << quoteIdentifier(f.name) + ' ' + declTypeFor(f);
        names << quoteIdentifier(f.name);
    }
    connection.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columns.join(',')));
    const QString source = QString::fromLatin1(kSchema) + '.' + quoteIdentifier(entry->table);
    // Without gaps the whole table is copied as it is stored, far faster than row by row;
    // with them every row keeps its record number.
    if (entry->contiguous)
        connection.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(quoted, source));
    else
        connection.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                            .arg(quoted, names.join(','), source));
    if (records)
        *records = entry->records;
    return entry->fields;
}

int Count() {
    return int(store().entries.size());
}

} // namespace pdv::data::DbfCache
