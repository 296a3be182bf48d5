#include "platform/data/ReadOnlyTable.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <sqlite3.h>
#include <string>

#include "platform/data/CodePage.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfFile.h"
#include "platform/data/DbfRecords.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/ReadTables.h"
#include "platform/data/SqliteConnection.h"
#include "platform/base/InParts.h"

namespace pdv::data {
namespace {

constexpr const char* kModule = "pdv_rows";

// One value, as SQLite is given it: numbers as they are, texts as UTF-8 in the table's store.
struct Cell {
    int type = SQLITE_NULL;
    int length = 0;
    union {
        qint64 whole = 0;
        double real;
        qint64 offset;
    };
};

// Gives SQLite `cell`, whose text lies in `texts`.
void result(sqlite3_context* context, const Cell& cell, const std::string& texts) {
    switch (cell.type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(context, cell.whole);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(context, cell.real);
        break;
    case SQLITE_TEXT:
        sqlite3_result_text(context, texts.data() + cell.offset, cell.length, SQLITE_STATIC);
        break;
    default:
        sqlite3_result_null(context);
    }
}

// What a read-only table reads: its rows by position, from 0, in record order.
class Rows {
public:
    virtual ~Rows() = default;
    // The record number of the row at `at`.
    virtual qint64 recordNumber(qint64 at) const = 0;
    // The position of the row with record number `number`, or -1.
    virtual qint64 find(qint64 number) const = 0;
    // Gives SQLite column `col` of the row at `at`.
    virtual void column(qint64 at, int col, sqlite3_context* context) const = 0;
    // Makes ready at once the columns a scan will read, as SQLite marks them in `used` (bit
    // 63 for every column from the 64th on).
    virtual void prepare(std::uint64_t used) const { (void)used; }

    QString declaration; // "CREATE TABLE x(...)" for sqlite3_declare_vtab
    qint64 count = 0;
};

// Values given beforehand, numbered 1 to n.
class CellRows final : public Rows {
public:
    qint64 recordNumber(qint64 at) const override { return at + 1; }
    qint64 find(qint64 number) const override {
        return number >= 1 && number <= count ? number - 1 : -1;
    }
    void column(qint64 at, int col, sqlite3_context* context) const override {
        result(context, cells[size_t(at * columns + col)], texts);
    }

    int columns = 0;
    std::vector<Cell> cells;
    std::string texts;
};

// The records of a dBase file, each column decoded the first time it is read: from the
// file's bytes, or from the records the table window read of it, when it shows the table as
// the file stands. Several connections, on several threads, may read one of these at once.
class DbfRows final : public Rows {
public:
    explicit DbfRows(std::unique_ptr<const DbfFile> f)
        : file(std::move(f)), columns(size_t(file->fields().size())) {
        for (quint32 r = 0; r < file->records(); ++r)
            if (!DbfFile::deleted(file->record(r)))
                records.push_back(r);
        count = qint64(records.size());
        declare(file->fields());
    }
    explicit DbfRows(std::shared_ptr<const DbfRecords> r)
        : kept(std::move(r)), columns(size_t(kept->file().fields().size())) {
        count = qint64(kept->count());
        declare(kept->file().fields());
    }
    qint64 recordNumber(qint64 at) const override {
        if (!byRecord)
            return at + 1;
        return kept ? qint64(kept->recordNumber(long(at))) + 1 : qint64(records[size_t(at)]) + 1;
    }
    qint64 find(qint64 number) const override {
        if (!byRecord)
            return number >= 1 && number <= count ? number - 1 : -1;
        if (number < 1 || number > qint64(fileOf().records()))
            return -1;
        if (kept)
            return kept->rowOfRecord(quint32(number - 1));
        const auto it = std::lower_bound(records.begin(), records.end(), quint32(number - 1));
        return it != records.end() && *it == quint32(number - 1) ? qint64(it - records.begin())
                                                                 : -1;
    }
    void column(qint64 at, int col, sqlite3_context* context) const override {
        const Decoded& d = decoded(col);
        result(context, d.cells[size_t(at)], d.texts);
    }
    // The columns not yet decoded, each on a thread of its own.
    void prepare(std::uint64_t used) const override {
        std::vector<int> wanted;
        for (int col = 0; col < int(columns.size()); ++col)
            if ((used >> std::min(col, 63)) & 1u &&
                !columns[size_t(col)].ready.load(std::memory_order_acquire))
                wanted.push_back(col);
        base::RunInParts(wanted.size(), base::ThreadsWorth(wanted.size(), size_t(count)),
                        [&](std::size_t part) { decoded(wanted[part]); });
    }
    const QList<FieldDef>& fields() const { return fileOf().fields(); }
    // What the decoded records take, beside the file's bytes or the records read.
    qint64 bytes() const { return count * qint64(columns.size()) * 16; }

private:
    struct Decoded {
        std::vector<Cell> cells;
        std::string texts;
    };
    struct Column {
        std::atomic<const Decoded*> ready{nullptr};
        std::unique_ptr<Decoded> owned;
        std::mutex mutex; // held while the column is decoded
    };

    const DbfFile& fileOf() const { return kept ? kept->file() : *file; }
    void declare(const QList<FieldDef>& fields) {
        // As LoadDbf numbers them: where the fields take every name of the record number,
        // the rows are numbered in their order.
        byRecord = !RecordNumberName(fields).isEmpty();
        declaration = CreateTableSql(QStringLiteral("x"), fields);
    }

    const Decoded& decoded(int col) const {
        Column& c = columns[size_t(col)];
        if (const Decoded* d = c.ready.load(std::memory_order_acquire))
            return *d;
        std::lock_guard lock(c.mutex);
        if (const Decoded* d = c.ready.load(std::memory_order_relaxed))
            return *d;
        auto d = std::make_unique<Decoded>();
        d->cells.resize(size_t(count));
        std::string scratch;
        for (size_t i = 0; i < size_t(count); ++i) {
            const DbfValue v = kept ? kept->value(long(i), col, scratch)
                                    : file->value(file->record(records[i]), col, scratch);
            Cell& cell = d->cells[i];
            switch (v.kind) {
            case DbfValue::Kind::Null:
                break;
            case DbfValue::Kind::Integer:
                cell.type = SQLITE_INTEGER;
                cell.whole = v.integer;
                break;
            case DbfValue::Kind::Real:
                cell.type = SQLITE_FLOAT;
                cell.real = v.real;
                break;
            case DbfValue::Kind::Text:
            case DbfValue::Kind::Date:
                cell.type = SQLITE_TEXT;
                cell.offset = qint64(d->texts.size());
                cell.length = int(v.text.size());
                d->texts.append(v.text);
                break;
            }
        }
        c.owned = std::move(d);
        c.ready.store(c.owned.get(), std::memory_order_release);
        return *c.owned;
    }

    std::unique_ptr<const DbfFile> file;
    std::vector<quint32> records; // of `file`: the records not deleted, in order
    std::shared_ptr<const DbfRecords> kept;
    bool byRecord = true;
    mutable std::vector<Column> columns;
};

// The decoded records of the files read in place, held in the engine's store while their
// files stay as they were: the program opens a folder afresh for nearly every operation.
std::shared_ptr<const DbfRows> dbfRowsOf(const SharedTableKey& key) {
    ReadTables& store = ReadTables::instance();
    if (auto held = store.find(key.file, ReadTables::Form::Rows, key.stamp))
        return std::static_pointer_cast<const DbfRows>(held);
    std::shared_ptr<const DbfRows> rows;
    qint64 beside = 0; // what the values they are decoded from take, beside the store's own
    // The records the table window read of the file as it stands: no second read. They are
    // counted again here, as these rows keep them should the store let them go first.
    if (std::shared_ptr<const DbfRecords> read = DbfRecords::Kept(key.file)) {
        beside = read->bytes();
        rows = std::make_shared<const DbfRows>(std::move(read));
    } else {
        auto file = std::make_unique<const DbfFile>(key.file);
        // A file too large to read whole is mapped, and a mapping kept for as long as the
        // table would fault if another program cut the file short meanwhile.
        if (file->mapped())
            return nullptr;
        file->readMemos(); // a table whose memo file is missing fails here, as its load does
        beside = key.bytes;
        rows = std::make_shared<const DbfRows>(std::move(file));
    }
    store.keep(key.file, ReadTables::Form::Rows, key.stamp, rows, beside + rows->bytes());
    return rows;
}

// The tables of one connection, by name: the module's own data, freed with the connection.
struct Registry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<const Rows>> tables;
};

struct Table {
    sqlite3_vtab base{};
    std::shared_ptr<const Rows> rows;
    Registry* registry = nullptr;
    QString name; // folded
};

struct Cursor {
    sqlite3_vtab_cursor base{};
    const Rows* rows = nullptr;
    qint64 at = 0;  // from 0
    qint64 end = 0; // one past the last row read
};

QString folded(const char* name) {
    return QString::fromUtf8(name).toCaseFolded();
}

int connect(sqlite3* db, void* aux, int, const char* const* argv, sqlite3_vtab** out,
            char** error) {
    auto* registry = static_cast<Registry*>(aux);
    std::shared_ptr<const Rows> rows;
    {
        std::lock_guard lock(registry->mutex);
        rows = registry->tables.value(folded(argv[2]));
    }
    if (!rows) {
        *error = sqlite3_mprintf("righe della tabella %s non disponibili", argv[2]);
        return SQLITE_ERROR;
    }
    const int rc = sqlite3_declare_vtab(db, rows->declaration.toUtf8().constData());
    if (rc != SQLITE_OK) {
        // Left to SQLite, the failure would say only "vtable constructor failed": the reason
        // goes on, for the engine to tell the user.
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    auto* table = new Table;
    table->rows = std::move(rows);
    table->registry = registry;
    table->name = folded(argv[2]);
    *out = &table->base;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab* vtab) {
    delete reinterpret_cast<Table*>(vtab);
    return SQLITE_OK;
}

int destroy(sqlite3_vtab* vtab) {
    // DROP TABLE: the rows go with the table.
    auto* table = reinterpret_cast<Table*>(vtab);
    {
        std::lock_guard lock(table->registry->mutex);
        const auto it = table->registry->tables.constFind(table->name);
        if (it != table->registry->tables.cend() && it.value() == table->rows)
            table->registry->tables.erase(it);
    }
    delete table;
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
    const Rows& rows = *reinterpret_cast<Table*>(vtab)->rows;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn == -1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = 1;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    info->idxNum = 0;
    // The columns the scan reads, for the filter to make them ready at once.
    info->idxStr = sqlite3_mprintf("%llu", static_cast<unsigned long long>(info->colUsed));
    info->needToFreeIdxStr = info->idxStr != nullptr;
    info->estimatedCost = double(rows.count) + 1;
    info->estimatedRows = rows.count;
    // Rows come in record order: an ORDER BY of the record number needs no sort.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc)
        info->orderByConsumed = 1;
    return SQLITE_OK;
}

int open(sqlite3_vtab* vtab, sqlite3_vtab_cursor** out) {
    auto* cursor = new Cursor;
    cursor->rows = reinterpret_cast<Table*>(vtab)->rows.get();
    *out = &cursor->base;
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int idxNum, const char* idxStr, int, sqlite3_value** argv) {
    auto* cursor = reinterpret_cast<Cursor*>(base);
    cursor->at = 0;
    cursor->end = cursor->rows->count;
    if (idxNum == 0 && idxStr && cursor->end > 0) {
        try {
            cursor->rows->prepare(std::strtoull(idxStr, nullptr, 10));
        } catch (const std::bad_alloc&) {
            return SQLITE_NOMEM;
        } catch (...) {
            return SQLITE_ERROR;
        }
    }
    if (idxNum == 1) {
        const int type = sqlite3_value_numeric_type(argv[0]);
        const double wanted = sqlite3_value_double(argv[0]);
        const qint64 record = sqlite3_value_int64(argv[0]);
        const qint64 at =
            (type == SQLITE_INTEGER || type == SQLITE_FLOAT) && double(record) == wanted
                ? cursor->rows->find(record)
                : -1;
        cursor->at = at >= 0 ? at : 0;
        cursor->end = at >= 0 ? at + 1 : 0;
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor* base) {
    ++reinterpret_cast<Cursor*>(base)->at;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    return cursor->at >= cursor->end;
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int col) {
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    cursor->rows->column(cursor->at, col, context);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* out) {
    const auto* cursor = reinterpret_cast<Cursor*>(base);
    *out = cursor->rows->recordNumber(cursor->at);
    return SQLITE_OK;
}

const sqlite3_module& module() {
    static const sqlite3_module m = [] {
        sqlite3_module mod{};
        mod.iVersion = 1;
        mod.xCreate = connect;
        mod.xConnect = connect;
        mod.xBestIndex = bestIndex;
        mod.xDisconnect = disconnect;
        mod.xDestroy = destroy;
        mod.xOpen = open;
        mod.xClose = close;
        mod.xFilter = filter;
        mod.xNext = next;
        mod.xEof = eof;
        mod.xColumn = column;
        mod.xRowid = rowid;
        return mod;
    }();
    return m;
}

// The registry of `db`, registering the module the first time.
std::mutex& registriesMutex() {
    static std::mutex mutex;
    return mutex;
}

QHash<sqlite3*, Registry*>& registries() {
    static QHash<sqlite3*, Registry*> all;
    return all;
}

void forgetRegistry(void* aux) {
    {
        std::lock_guard lock(registriesMutex());
        QHash<sqlite3*, Registry*>& all = registries();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it.value() == aux) {
                all.erase(it);
                break;
            }
        }
    }
    delete static_cast<Registry*>(aux);
}

// The registry of `db`, registering the module the first time. The module goes with the
// connection, and its registry with it.
Registry& registryOf(const SqliteConnection& connection) {
    sqlite3* db = connection.handle();
    {
        std::lock_guard lock(registriesMutex());
        if (Registry* r = registries().value(db))
            return *r;
    }
    auto* registry = new Registry;
    const int rc = sqlite3_create_module_v2(db, kModule, &module(), registry, forgetRegistry);
    if (rc != SQLITE_OK)
        connection.fail(rc);
    std::lock_guard lock(registriesMutex());
    registries().insert(db, registry);
    return *registry;
}

void appendText(CellRows& rows, Cell& cell, const QString& text) {
    cell.type = SQLITE_TEXT;
    cell.offset = qint64(rows.texts.size());
    AppendUtf8(text, rows.texts);
    cell.length = int(qint64(rows.texts.size()) - cell.offset);
}

// Creates `table` in `connection` over `rows`.
void create(const SqliteConnection& connection, const QString& table,
            std::shared_ptr<const Rows> rows) {
    Registry& registry = registryOf(connection);
    {
        std::lock_guard lock(registry.mutex);
        registry.tables.insert(table.toCaseFolded(), rows);
    }
    try {
        connection.exec(QStringLiteral("CREATE VIRTUAL TABLE %1 USING %2")
                            .arg(quoteIdentifier(table), QString::fromLatin1(kModule)));
    } catch (...) {
        std::lock_guard lock(registry.mutex);
        registry.tables.remove(table.toCaseFolded());
        throw;
    }
}

} // namespace

void CreateReadOnlyTable(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const std::vector<QVariantList>& rowsIn) {
    auto rows = std::make_shared<CellRows>();
    rows->declaration = CreateTableSql(QStringLiteral("x"), fields);
    rows->columns = int(fields.size());
    rows->count = qint64(rowsIn.size());
    rows->cells.resize(rowsIn.size() * size_t(rows->columns));
    size_t at = 0;
    for (const QVariantList& row : rowsIn) {
        for (int i = 0; i < rows->columns; ++i, ++at) {
            Cell& cell = rows->cells[at];
            if (i >= row.size())
                continue;
            const QVariant& v = row[i];
            if (!v.isValid() || v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Bool:
                cell.type = SQLITE_INTEGER;
                cell.whole = v.toBool() ? -1 : 0;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                cell.type = SQLITE_INTEGER;
                cell.whole = v.toLongLong();
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                cell.type = SQLITE_FLOAT;
                cell.real = v.toDouble();
                break;
            case QMetaType::QDate:
                appendText(*rows, cell, dateToStorage(v.toDate()));
                break;
            case QMetaType::QDateTime:
                appendText(*rows, cell, dateTimeToStorage(v.toDateTime()));
                break;
            case QMetaType::QString:
                appendText(*rows, cell, *static_cast<const QString*>(v.constData()));
                break;
            default:
                appendText(*rows, cell, v.toString());
            }
        }
    }

    create(connection, table, std::move(rows));
}

std::optional<QList<FieldDef>> CreateDbfReadOnlyTable(const SqliteConnection& connection,
                                                      const QString& table,
                                                      const SharedTableKey& key) {
    std::shared_ptr<const DbfRows> rows = dbfRowsOf(key);
    if (!rows)
        return std::nullopt;
    QList<FieldDef> fields = rows->fields();
    create(connection, table, std::move(rows));
    return fields;
}

} // namespace pdv::data
