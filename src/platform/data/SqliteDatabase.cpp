#include "platform/data/SqliteDatabase.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "platform/data/DataErrors.h"
#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqlRewrite.h"
#include "platform/data/TableFiles.h"

namespace pdv::data {
namespace {

FieldDef declaredField(const SqliteStatement& stmt, int column) {
    return fieldFromDeclType(stmt.columnName(column), stmt.declType(column));
}

bool isDataChange(SqlVerb verb) {
    return verb == SqlVerb::Insert || verb == SqlVerb::Update || verb == SqlVerb::Delete;
}

const QString kQueryTable = QStringLiteral("QUERYDEFS");
// At most this much of a file is mapped for a scan; the rest is read as usual.
constexpr qint64 kScanMappingBytes = qint64(256) << 20;
const QString kIntoScratch = QStringLiteral("temp.\"pdv_into\"");

} // namespace

SqliteDatabase::SqliteDatabase(const QString& path, bool readOnly)
    : Impl(Database::Kind::Sqlite, path, readOnly) {
    if (!QFileInfo(path).isFile())
        throw errors::fileNotFound(path);
    connection_ = std::make_unique<SqliteConnection>(
        path, readOnly ? SqliteConnection::Mode::ReadOnly : SqliteConnection::Mode::ReadWrite);
}

const SqliteConnection& SqliteDatabase::connection() const {
    if (!connection_)
        throw errors::databaseClosed();
    return *connection_;
}

SqliteStatement SqliteDatabase::prepareRows(const SqlText& sql) const {
    const SqlStatement st = AnalyseSql(sql);
    if (st.verb == SqlVerb::SelectInto)
        throw errors::invalidOperation(
            QStringLiteral("una query di creazione tabella non restituisce record."));
    SqliteStatement stmt = connection().prepare(st.sql);
    if (!stmt.readOnly())
        throw errors::invalidOperation(
            QStringLiteral("un'istruzione che modifica i dati non restituisce record."));
    return stmt;
}

Recordset SqliteDatabase::openRecordset(const SqlText& sql, const Binder& bind) {
    SqliteStatement stmt = prepareRows(sql);
    bind(stmt);
    return ReadRecordset(stmt, declaredField);
}

bool SqliteDatabase::withRows(const SqlText& sql, const RunRows& run) {
    SqliteStatement stmt = prepareRows(sql);
    stmt.bind(QVariantList());
    QList<FieldDef> fields;
    for (int i = 0; i < stmt.columnCount(); ++i)
        fields << declaredField(stmt, i);
    if (!AllTypesKnown(fields))
        return false;
    run(stmt, fields);
    return true;
}

long SqliteDatabase::insertRows(const QString& insert, SqliteStatement& rows,
                                const QList<FieldDef>& fields) {
    const SqlStatement st = AnalyseSql(insert);
    if (st.verb != SqlVerb::Insert)
        throw errors::invalidOperation(
            QStringLiteral("le righe di una query si copiano solo con un'istruzione INSERT."));
    SqliteStatement stmt = connection().prepare(st.sql);
    if (readOnly)
        throw errors::readOnly(name);
    const int n = int(fields.size());
    if (sqlite3_bind_parameter_count(stmt.handle()) != n || rows.columnCount() != n)
        throw errors::invalidArgument(
            QStringLiteral("l'istruzione ha %1 parametri, la query dà %2 campi.")
                .arg(sqlite3_bind_parameter_count(stmt.handle()))
                .arg(n));
    sqlite3_stmt* from = rows.handle();
    sqlite3_stmt* to = stmt.handle();
    long inserted = 0;
    bool first = true;
    while (rows.step()) {
        if (!first)
            stmt.reset();
        first = false;
        for (int i = 0; i < n; ++i) {
            // A value that openRecordset would give as it is stored goes over as it is;
            // another takes the way of its typed value, as executeEach binds it.
            const FieldType type = fields[i].type;
            const int storage = sqlite3_column_type(from, i);
            bool same = storage == SQLITE_NULL;
            switch (type) {
            case FieldType::Text:
            case FieldType::Memo:
                same |= storage == SQLITE_TEXT;
                break;
            case FieldType::Byte:
            case FieldType::Integer:
            case FieldType::Long:
                same |= storage == SQLITE_INTEGER;
                break;
            case FieldType::Currency:
            case FieldType::Single:
            case FieldType::Double:
                same |= storage == SQLITE_FLOAT;
                break;
            default:
                break;
            }
            if (!same) {
                stmt.bindValue(i + 1, columnValue(from, i, type));
                continue;
            }
            const int rc = sqlite3_bind_value(to, i + 1, sqlite3_column_value(from, i));
            if (rc != SQLITE_OK)
                connection().fail(rc);
        }
        while (stmt.step()) {
        }
        inserted += connection().changes();
    }
    return inserted;
}

bool SqliteDatabase::stepRows(const QString& sql, const Database::RowStep& row) {
    // A scan of every row reads the file through a mapping of it, for the scan only: its
    // pages are then the system's own, not each copied into fresh memory of SQLite's cache.
    // The mapping ends with the scan, so that a connection kept for later holds none.
    struct Mapped {
        const SqliteConnection& c;
        explicit Mapped(const SqliteConnection& connection) : c(connection) {
            c.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kScanMappingBytes));
        }
        ~Mapped() { sqlite3_exec(c.handle(), "PRAGMA mmap_size=0", nullptr, nullptr, nullptr); }
    } mapped(connection());
    SqliteStatement stmt = prepareRows(SqlText(sql));
    QList<FieldDef> fields;
    for (int i = 0; i < stmt.columnCount(); ++i)
        fields << declaredField(stmt, i);
    const Database::StepRow at(reinterpret_cast<Database::StepRow::Statement*>(stmt.handle()));
    while (stmt.step())
        row(at, fields);
    return true;
}

Recordset SqliteDatabase::openQuery(const QString& queryName, const QVariantMap& params) {
    const Binder bindParams = [&](SqliteStatement& s) { s.bind(params); };
    if (!tableNamed(kQueryTable, "table").isEmpty()) {
        SqliteStatement find = connection().prepare(
            QStringLiteral("SELECT SQL FROM QUERYDEFS WHERE NAME = ?1 COLLATE NOCASE"));
        find.bindValue(1, queryName);
        if (find.step()) {
            const QString sql = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(find.handle(), 0)));
            return openRecordset(SqlText(sql), bindParams);
        }
    }
    const QString view = tableNamed(queryName, "view");
    if (view.isEmpty())
        throw errors::queryNotFound(queryName);
    return openRecordset(SqlText(QStringLiteral("SELECT * FROM ") + quoteIdentifier(view)),
                         bindParams);
}

long SqliteDatabase::execute(const QString& sql, const Binder& bind) {
    const SqlStatement st = AnalyseSql(sql);
    if (st.verb == SqlVerb::SelectInto)
        return selectInto(st, bind);
    return runChange(st, 1, [&](SqliteStatement& s, std::size_t) { bind(s); });
}

long SqliteDatabase::runChange(const SqlStatement& st, std::size_t runs,
                               const std::function<void(SqliteStatement&, std::size_t)>& bind) {
    SqliteStatement stmt = connection().prepare(st.sql);
    if (readOnly && !stmt.readOnly())
        throw errors::readOnly(name);
    long changed = 0;
    for (std::size_t run = 0; run < runs; ++run) {
        if (run > 0)
            stmt.reset();
        bind(stmt, run);
        while (stmt.step()) {
        }
        if (isDataChange(st.verb))
            changed += connection().changes();
    }
    return changed;
}

long SqliteDatabase::executeEach(const QString& sql, const std::vector<QVariantList>& rows) {
    const SqlStatement st = AnalyseSql(sql);
    if (st.verb == SqlVerb::SelectInto || rows.empty())
        return Impl::executeEach(sql, rows);
    return runChange(st, rows.size(),
                     [&](SqliteStatement& s, std::size_t run) { s.bind(rows[run]); });
}

long SqliteDatabase::selectInto(const SqlStatement& st, const Binder& bind) {
    if (readOnly)
        throw errors::readOnly(name);
    const SqliteConnection& c = connection();
    if (st.intoPath.isEmpty() && !tableNamed(st.target, "table").isEmpty())
        throw errors::tableExists(st.target);
    if (!st.intoPath.isEmpty() && QFileInfo::exists(st.intoPath))
        throw errors::tableExists(st.intoPath);
    const QString table = st.intoPath.isEmpty() ? quoteIdentifier(st.target) : kIntoScratch;
    c.exec(QStringLiteral("SAVEPOINT pdv_into"));
    long rows = 0;
    try {
        {
            SqliteStatement select = c.prepare(st.sql);
            bind(select);
            const QList<FieldDef> outputFields = SelectIntoFields(select, declaredField, true);
            if (!st.intoPath.isEmpty() && AllTypesKnown(outputFields)) {
                // A dBase file is written straight from the query.
                DbfWriteOptions options;
                options.workFile = workFiles;
                SelectIntoDbf(select, outputFields, st.intoPath, options, &rows);
                c.exec(QStringLiteral("RELEASE pdv_into"));
                return rows;
            }
            const QList<FieldDef> fields =
                CopySelectIntoTable(c, select, table, declaredField, !st.intoPath.isEmpty(), &rows);
            if (!st.intoPath.isEmpty()) {
                DbfWriteOptions options;
                options.workFile = workFiles;
                WriteDbf(c, table, fields, st.intoPath, options);
                c.exec(QStringLiteral("DROP TABLE ") + table);
            }
        }
        c.exec(QStringLiteral("RELEASE pdv_into"));
    } catch (...) {
        sqlite3_exec(c.handle(), "ROLLBACK TO pdv_into; RELEASE pdv_into", nullptr, nullptr,
                     nullptr);
        throw;
    }
    return rows;
}

namespace {

// The name as stored of the object of `type` named `name` without regard to case in the
// database `schema` of `c`; empty when there is none.
QString NamedIn(const SqliteConnection& c, const QString& schema, const QString& name,
                const char* type) {
    SqliteStatement find = c.prepare(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = ?1 AND name = ?2 COLLATE "
                       "NOCASE")
            .arg(schema));
    find.bindValue(1, QString::fromLatin1(type));
    find.bindValue(2, name);
    if (!find.step())
        return {};
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(find.handle(), 0)));
}

} // namespace

QString SqliteDatabase::tableNamed(const QString& table, const char* type) const {
    return NamedIn(connection(), QStringLiteral("main"), table, type);
}

QByteArray SqliteDatabase::readStamp(const SqlText& sql) {
    (void)sql; // every table is in the one file, with the committed rows not yet in it
    return FileStamp(name) + '|' + FileStamp(name + QStringLiteral("-wal"));
}

QStringList SqliteDatabase::tableNames() const {
    SqliteStatement list = connection().prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' AND name <> 'QUERYDEFS' COLLATE NOCASE ORDER BY name COLLATE NOCASE"));
    QStringList names;
    while (list.step())
        names << QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(list.handle(), 0)));
    return names;
}

bool SqliteDatabase::hasTable(const QString& table) const {
    return !tableNamed(table, "table").isEmpty();
}

QList<FieldDef> SqliteDatabase::tableDef(const QString& table) const {
    const QString real = tableNamed(table, "table");
    if (real.isEmpty())
        throw errors::tableNotFound(table);
    return DeclaredFields(connection(), real);
}

void SqliteDatabase::createTable(const QString& table, const QList<FieldDef>& fields) {
    if (readOnly)
        throw errors::readOnly(name);
    if (hasTable(table))
        throw errors::tableExists(table);
    connection().exec(CreateTableSql(quoteIdentifier(table), fields));
}

void SqliteDatabase::dropTable(const QString& table) {
    if (readOnly)
        throw errors::readOnly(name);
    const QString real = tableNamed(table, "table");
    if (real.isEmpty())
        throw errors::tableNotFound(table);
    connection().exec(QStringLiteral("DROP TABLE ") + quoteIdentifier(real));
}

long SqliteDatabase::replaceTable(const QString& table, const QString& fresh,
                                  const QList<FieldDef>& columns,
                                  const std::function<long(const QString&)>& fill) {
    if (readOnly)
        throw errors::readOnly(name);
    return ReplaceTableOn(connection(), QStringLiteral("main"), table, fresh, columns, fill);
}

long ReplaceTableOn(const SqliteConnection& c, const QString& schema, const QString& table,
                    const QString& fresh, const QList<FieldDef>& columns,
                    const std::function<long(const QString&)>& fill) {
    sqlite3* db = c.handle();
    const QByteArray on = schema.toUtf8();
    const auto setting = [db](const QByteArray& pragma) {
        sqlite3_stmt* stmt = nullptr;
        int value = -1;
        if (sqlite3_prepare_v2(db, pragma.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return value;
    };
    struct Restore {
        sqlite3* db;
        QByteArray on;
        int secureDelete, legacyAlter;
        bool began = false;
        ~Restore() {
            if (began && !sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            // A connection that lost its settings is closed by its owner soon after: the
            // failure of a restore changes nothing the caller could act on.
            if (secureDelete >= 0)
                sqlite3_exec(db,
                             QByteArray("PRAGMA " + on +
                                        ".secure_delete=" + QByteArray::number(secureDelete))
                                 .constData(),
                             nullptr, nullptr, nullptr);
            if (legacyAlter >= 0)
                sqlite3_exec(db, legacyAlter ? "PRAGMA legacy_alter_table=ON"
                                             : "PRAGMA legacy_alter_table=OFF",
                             nullptr, nullptr, nullptr);
        }
    } restore{db, on, setting("PRAGMA " + on + ".secure_delete"),
              setting("PRAGMA legacy_alter_table")};
    c.exec(QStringLiteral("PRAGMA %1.secure_delete=OFF").arg(schema));
    c.exec(QStringLiteral("PRAGMA legacy_alter_table=ON"));
    const auto existing = [&](const QString& name) { return NamedIn(c, schema, name, "table"); };
    const QString target = schema + '.';
    c.exec(QStringLiteral("BEGIN IMMEDIATE"));
    restore.began = true;
    if (const QString old = existing(fresh); !old.isEmpty())
        c.exec(QStringLiteral("DROP TABLE ") + target + quoteIdentifier(old));
    c.exec(CreateTableSql(target + quoteIdentifier(fresh), columns));
    QStringList names;
    for (const FieldDef& f : columns)
        names << quoteIdentifier(f.name);
    const long stored = fill(QStringLiteral("INSERT INTO %1 (%2)")
                                 .arg(target + quoteIdentifier(fresh), names.join(',')));
    if (const QString old = existing(table); !old.isEmpty())
        c.exec(QStringLiteral("DROP TABLE ") + target + quoteIdentifier(old));
    c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
               .arg(target + quoteIdentifier(fresh), quoteIdentifier(table)));
    c.exec(QStringLiteral("COMMIT"));
    return stored;
}

void SqliteDatabase::close() {
    connection_.reset();
}


// The row stepRows stands on is the statement itself, read in place.
namespace {
sqlite3_stmt* handleOf(Database::StepRow::Statement* s) {
    return reinterpret_cast<sqlite3_stmt*>(s);
}

// A column's value as the statement holds it, used on the statement's own thread only,
// where the engine allows asking it about the value directly.
sqlite3_value* valueOf(Database::StepRow::Cell::Value* v) {
    return reinterpret_cast<sqlite3_value*>(v);
}
} // namespace

Database::StepRow::Cell Database::StepRow::cell(int column) const {
    return Cell(reinterpret_cast<Cell::Value*>(sqlite3_column_value(handleOf(s), column)));
}

Database::StepRow::Storage Database::StepRow::Cell::storage() const {
    switch (sqlite3_value_type(valueOf(v))) {
    case SQLITE_INTEGER: return Storage::Integer;
    case SQLITE_FLOAT: return Storage::Real;
    case SQLITE_TEXT: return Storage::Text;
    case SQLITE_BLOB: return Storage::Blob;
    default: return Storage::Null;
    }
}

QByteArrayView Database::StepRow::Cell::utf8() const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(valueOf(v)));
    return QByteArrayView(p, sqlite3_value_bytes(valueOf(v)));
}

qint64 Database::StepRow::Cell::integer() const {
    return sqlite3_value_int64(valueOf(v));
}

double Database::StepRow::Cell::real() const {
    return sqlite3_value_double(valueOf(v));
}

QVariant Database::StepRow::value(int column, FieldType type) const {
    return columnValue(handleOf(s), column, type);
}

} // namespace pdv::data
