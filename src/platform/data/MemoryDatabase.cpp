#include "platform/data/MemoryDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

#include "platform/data/DBaseFolder.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SharedTables.h"
#include "platform/data/SqlRewrite.h"

namespace pdv::data {
namespace {

QString key(const QString& table) {
    return table.toCaseFolded();
}

const QString kIntoScratch = QStringLiteral("temp.\"pdv_into\"");

// Field definitions after an ALTER TABLE: fields that kept their name keep their
// definition; a renamed field keeps the definition of the field it replaces.
QList<FieldDef> reconcile(const QList<FieldDef>& before, const QList<FieldDef>& declared) {
    QList<FieldDef> after;
    for (int i = 0; i < declared.size(); ++i) {
        const FieldDef& d = declared[i];
        const FieldDef* match = nullptr;
        for (const FieldDef& b : before) {
            if (b.name.compare(d.name, Qt::CaseInsensitive) == 0)
                match = &b;
        }
        if (!match && declared.size() == before.size()) {
            bool stillThere = false;
            for (const FieldDef& x : declared)
                stillThere |= x.name.compare(before[i].name, Qt::CaseInsensitive) == 0;
            if (!stillThere)
                match = &before[i];
        }
        FieldDef f = match ? *match : d;
        f.name = d.name;
        after << f;
    }
    return after;
}

} // namespace

MemoryDatabase::MemoryDatabase(Database::Kind kind, std::unique_ptr<TableSource> source,
                               bool readOnly)
    : Impl(kind, source->location(), readOnly), source_(std::move(source)),
      connection_(
          std::make_unique<SqliteConnection>(source_->location(), SqliteConnection::Mode::Memory)) {
    // A dBase table written back keeps what the statements did not change as its file has
    // it: the folder notes which rows they change (runChange).
    dbase_ = dynamic_cast<DBaseFolder*>(source_.get());
    if (dbase_)
        dbase_->changesAreWatched();
}

const SqliteConnection& MemoryDatabase::connection() const {
    if (!connection_)
        throw errors::databaseClosed();
    return *connection_;
}

TableSource& MemoryDatabase::source() const {
    if (!connection_)
        throw errors::databaseClosed();
    return *source_;
}

void MemoryDatabase::forget(const QString& table) {
    connection().exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteIdentifier(table));
    loaded_.remove(key(table));
}

void MemoryDatabase::prepareTables(const SqlStatement& statement) {
    TableSource& src = source();
    src.refresh();
    QStringList names = statement.names;
    if (!statement.target.isEmpty())
        names << statement.target;
    // A statement that reads one table, named once, reads it in place: a filter or a copy of
    // the table decodes only the columns it reads, once while the file stays as it is, and
    // stores no row. Where a statement names two tables, or one twice, SQLite pairs their
    // rows through an index it builds on a stored table, which a table read in place does not
    // get: those tables are stored.
    QHash<QString, int> mentions;
    for (const QString& name : names) {
        const QString table = src.resolve(name);
        if (!table.isEmpty())
            ++mentions[key(table)];
    }
    const bool changes = statement.verb == SqlVerb::Insert || statement.verb == SqlVerb::Update ||
                         statement.verb == SqlVerb::Delete || statement.verb == SqlVerb::AlterTable;
    const bool inPlace = !changes && mentions.size() == 1 && mentions.cbegin().value() == 1;
    for (const QString& name : names) {
        const QString table = src.resolve(name);
        if (table.isEmpty()) {
            if (loaded_.contains(key(name)))
                forget(loaded_.value(key(name)).table); // its file is gone
            continue;
        }
        const QByteArray stamp = src.stamp(table);
        const auto it = loaded_.constFind(key(table));
        if (it != loaded_.cend()) {
            if (it->stamp == stamp && (inPlace || !it->inPlace))
                continue;
            forget(it->table);
        }
        Loaded entry{table, {}, stamp};
        if (inPlace) {
            if (std::optional<QList<FieldDef>> fields = src.loadForReading(connection(), table)) {
                entry.fields = std::move(*fields);
                entry.inPlace = true;
                loaded_.insert(key(table), entry);
                continue;
            }
        }
        // The rows of an unchanged file that another database of the process has loaded are
        // copied rather than decoded again.
        const SharedTableKey share = src.shareKey(table);
        std::optional<QList<FieldDef>> shared;
        if (share.valid())
            shared = SharedTables::instance().copyInto(connection(), share, table);
        if (shared) {
            entry.fields = *shared;
            try {
                src.loadedShared(table);
            } catch (...) {
                forget(table);
                throw;
            }
        } else {
            connection().exec(QStringLiteral("SAVEPOINT pdv_load"));
            try {
                entry.fields = src.load(connection(), table);
                connection().exec(QStringLiteral("RELEASE pdv_load"));
            } catch (...) {
                sqlite3_exec(connection().handle(), "ROLLBACK TO pdv_load; RELEASE pdv_load",
                             nullptr, nullptr, nullptr);
                throw;
            }
            if (share.valid())
                SharedTables::instance().keep(connection(), share, table, entry.fields);
        }
        loaded_.insert(key(table), entry);
    }
}

FieldDef MemoryDatabase::knownField(const SqliteStatement& stmt, int column) const {
    const auto it = loaded_.constFind(key(stmt.originTable(column)));
    if (it != loaded_.cend()) {
        const QString origin = stmt.originColumn(column);
        for (const FieldDef& f : it->fields) {
            if (f.name.compare(origin, Qt::CaseInsensitive) == 0) {
                FieldDef copy = f;
                copy.name = stmt.columnName(column);
                return copy;
            }
        }
    }
    return fieldFromDeclType(stmt.columnName(column), stmt.declType(column));
}

template <typename Work> auto MemoryDatabase::inSavepoint(Work work) {
    connection().exec(QStringLiteral("SAVEPOINT pdv_stmt"));
    try {
        auto result = work();
        connection().exec(QStringLiteral("RELEASE pdv_stmt"));
        return result;
    } catch (...) {
        sqlite3_exec(connection().handle(), "ROLLBACK TO pdv_stmt; RELEASE pdv_stmt", nullptr,
                     nullptr, nullptr);
        throw;
    }
}

QList<FieldDef> MemoryDatabase::storeTable(const QString& table, const QList<FieldDef>& fields) {
    return source().store(connection(), quoteIdentifier(table), table, fields);
}

// A table of the session by that name hides the file.
bool MemoryDatabase::sessionTableNamed(const QString& name) const {
    SqliteStatement temp = connection().prepare(
        QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?1 COLLATE NOCASE"));
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(temp.handle(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return temp.step();
}

std::optional<Recordset> MemoryDatabase::readWholeTable(const SqlText& sql) {
    const SqlWholeTable whole = ReadWholeTable(sql);
    const QString& name = whole.table;
    if (name.isEmpty())
        return std::nullopt;
    TableSource& src = source();
    src.refresh();
    const QString table = src.resolve(name);
    if (table.isEmpty())
        return std::nullopt;
    if (sessionTableNamed(name))
        return std::nullopt;
    if (whole.count.isEmpty())
        return src.readWhole(table);
    const std::optional<long> count = src.countWhole(table);
    if (!count)
        return std::nullopt;
    return Recordset({FieldDef{whole.count, FieldType::Long, 0, 0}}, {{QVariant(int(*count))}});
}

// "select * from t where ... order by ..." on one table read in place: SQLite picks and
// orders the rows by their numbers alone, reading only the columns the condition and the
// order name, and the rows are those of the whole table read from its file, which makes a
// value only when it is shown. The same rows, in the same order, with the same values as the
// statement itself gives.
std::optional<Recordset> MemoryDatabase::readPickedRows(const SqlText& sql, const Binder& bind) {
    if (kind != Database::Kind::DBase)
        return std::nullopt;
    const SqlTableSelect select = ReadTableSelect(sql);
    if (select.table.isEmpty() || select.everyRow || select.columns != QStringList{"*"})
        return std::nullopt;
    // Nothing after the condition and the order that changes which rows come or how many.
    const std::vector<SqlToken>& tokens = sql.tokens();
    int depth = 0;
    size_t tail = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.isSymbol('('))
            ++depth;
        else if (t.isSymbol(')'))
            --depth;
        else if (depth == 0 && tail == 0 && t.isWord("from"))
            tail = i + 1;
        else if (depth == 0 && (t.isWord("group") || t.isWord("having") || t.isWord("union") ||
                                t.isWord("intersect") || t.isWord("except") || t.isWord("limit") ||
                                t.isWord("window") || (t.isSymbol(';') && i + 1 != tokens.size())))
            return std::nullopt;
        if (!t.closed)
            return std::nullopt;
    }
    if (tail == 0 || tail >= tokens.size())
        return std::nullopt;
    TableSource& src = source();
    src.refresh();
    const QString table = src.resolve(select.table);
    if (table.isEmpty())
        return std::nullopt;
    if (sessionTableNamed(select.table))
        return std::nullopt;
    // The rows' number under a name no field takes.
    const QString number = RecordNumberName(src.fieldDefs(table));
    if (number.isEmpty())
        return std::nullopt;
    // What follows FROM keeps its reading: the statement is not read again.
    std::vector<SqlToken> restTokens(tokens.cbegin() + qsizetype(tail), tokens.cend());
    for (SqlToken& t : restTokens)
        t.pos -= tokens[tail].pos;
    const SqlText rest(sql.text().mid(tokens[tail].pos), std::move(restTokens));
    const auto numbers = [&](const SqlText& statement, bool bound) {
        const SqlStatement st = AnalyseSql(statement, true, false);
        prepareTables(st);
        SqliteStatement stmt = connection().prepare(st.sql);
        if (bound)
            bind(stmt);
        std::vector<qint64> out;
        while (stmt.step())
            out.push_back(sqlite3_column_int64(stmt.handle(), 0));
        return out;
    };
    const QByteArray stamp = src.stamp(table);
    const std::vector<qint64> picked =
        numbers(SqlText(QStringLiteral("SELECT %1 FROM ").arg(number)) + rest, true);
    // Every row's number, in the table's order: where a deleted record leaves a gap, the
    // numbers are the records'.
    const std::vector<qint64> all =
        numbers(SqlText(QStringLiteral("SELECT %1 FROM %2")
                            .arg(number, sql.text().mid(tokens[tail].pos, tokens[tail].len))),
                false);
    std::optional<Recordset> whole = src.readWhole(table);
    // A file rewritten meanwhile would pair the numbers with other rows: the statement then
    // reads it as it stands.
    if (!whole || src.stamp(table) != stamp || whole->recordCount() != long(all.size()) ||
        !std::is_sorted(all.cbegin(), all.cend()))
        return std::nullopt;
    // An empty order would stand for every row.
    if (picked.empty())
        return Recordset(whole->fields(), std::vector<QVariantList>());
    std::vector<std::size_t> order;
    order.reserve(picked.size());
    for (const qint64 n : picked) {
        const auto at = std::lower_bound(all.cbegin(), all.cend(), n);
        if (at == all.cend() || *at != n)
            return std::nullopt;
        order.push_back(std::size_t(at - all.cbegin()));
    }
    return whole->reordered(order);
}

SqliteStatement MemoryDatabase::prepareQuery(const SqlText& sql, const Binder& bind) {
    const SqlStatement st =
        AnalyseSql(sql, kind == Database::Kind::DBase, kind == Database::Kind::Text);
    if (st.verb == SqlVerb::SelectInto)
        throw errors::invalidOperation(
            QStringLiteral("una query di creazione tabella non restituisce record."));
    prepareTables(st);
    SqliteStatement stmt = connection().prepare(st.sql);
    if (!stmt.readOnly())
        throw errors::invalidOperation(
            QStringLiteral("un'istruzione che modifica i dati non restituisce record."));
    bind(stmt);
    return stmt;
}

Recordset MemoryDatabase::openRecordset(const SqlText& sql, const Binder& bind) {
    // A whole table is read straight from its file: the window that shows it needs no
    // database between.
    if (std::optional<Recordset> whole = readWholeTable(sql))
        return std::move(*whole);
    if (std::optional<Recordset> picked = readPickedRows(sql, bind))
        return std::move(*picked);
    SqliteStatement stmt = prepareQuery(sql, bind);
    return ReadRecordset(stmt,
                         [this](const SqliteStatement& s, int c) { return knownField(s, c); });
}

bool MemoryDatabase::withRows(const SqlText& sql, const RunRows& run) {
    // The statement gives the rows and values that the direct reads of openRecordset give;
    // a table is read in place when the statement names it alone.
    SqliteStatement stmt = prepareQuery(sql, [](SqliteStatement& s) { s.bind(QVariantList()); });
    QList<FieldDef> fields;
    for (int i = 0; i < stmt.columnCount(); ++i)
        fields << knownField(stmt, i);
    if (!AllTypesKnown(fields))
        return false;
    run(stmt, fields);
    return true;
}

long MemoryDatabase::execute(const QString& sql, const Binder& bind) {
    const SqlStatement st =
        AnalyseSql(sql, kind == Database::Kind::DBase, kind == Database::Kind::Text);
    prepareTables(st);
    if (st.verb == SqlVerb::SelectInto)
        return selectInto(st, bind);
    const QString table = st.temporary ? QString() : source().resolve(st.target);
    return runChange(st, table, bind);
}

long MemoryDatabase::runChange(const SqlStatement& st, const QString& table, const Binder& bind) {
    if (!readOnly && st.verb == SqlVerb::CreateTable && !st.temporary && !table.isEmpty()) {
        if (st.ifClause)
            return 0;
        throw errors::tableExists(table);
    }
    if (!readOnly && st.verb == SqlVerb::AlterTable && st.renamesTable)
        throw errors::notSupported(QStringLiteral("rinominare una tabella dBase."));
    if (st.verb == SqlVerb::Insert && !table.isEmpty() && !readOnly)
        source().checkNewRecords(table);

    // The tables of a read-only source cannot even be named by a change.
    if (readOnly &&
        (st.verb == SqlVerb::Insert || st.verb == SqlVerb::Update || st.verb == SqlVerb::Delete))
        throw errors::readOnly(name);
    const long result = inSavepoint([&]() -> long {
        long changed = 0;
        {
            SqliteStatement stmt = connection().prepare(st.sql);
            if (!stmt.readOnly()) {
                if (readOnly)
                    throw errors::readOnly(name);
                if (st.verb == SqlVerb::Other || st.verb == SqlVerb::Select)
                    throw errors::notSupported(QStringLiteral(
                        "istruzione non ammessa su un database di tabelle esterne."));
            }
            bind(stmt);
            // The rows of loaded tables change here only: the folder notes which.
            struct Watch {
                DBaseFolder* folder;
                const SqliteConnection& connection;
                ~Watch() {
                    if (folder)
                        folder->stopWatching(connection);
                }
            } watch{dbase_, connection()};
            if (dbase_)
                dbase_->startWatching(connection());
            while (stmt.step()) {
            }
            changed = connection().changes();
        }
        switch (st.verb) {
        case SqlVerb::Insert:
        case SqlVerb::Update:
        case SqlVerb::Delete: {
            const auto it = loaded_.find(key(table));
            if (it == loaded_.end())
                return changed; // a table of the session only (TEMP)
            it->fields = storeTable(it->table, it->fields);
            it->stamp = source().stamp(it->table);
            // Rows that are no longer their records (numbered otherwise, a memo cut) are
            // loaded again as the file now has them.
            if (dbase_ && dbase_->loadAgain(it->table))
                forget(it->table);
            return changed;
        }
        case SqlVerb::CreateTable:
            if (st.temporary)
                return 0;
            storeTable(st.target, DeclaredFields(connection(), st.target));
            return 0;
        case SqlVerb::AlterTable: {
            const auto it = loaded_.find(key(table));
            if (it != loaded_.end())
                storeTable(it->table,
                           reconcile(it->fields, DeclaredFields(connection(), it->table)));
            return 0;
        }
        case SqlVerb::DropTable:
            if (!table.isEmpty())
                source().remove(table);
            return 0;
        default:
            return 0;
        }
    });
    // A created or altered table is read again from its file when a statement names it, so
    // that it has the file's field names and compares text like every loaded table.
    if ((st.verb == SqlVerb::CreateTable && !st.temporary) || st.verb == SqlVerb::AlterTable ||
        st.verb == SqlVerb::DropTable)
        forget(table.isEmpty() ? st.target : table);
    return result;
}

long MemoryDatabase::selectInto(const SqlStatement& st, const Binder& bind) {
    QString target = st.target;
    QString path = st.intoPath;
    // A .dbf named in the folder itself is a table of a dBase folder; in the folder of a
    // text database it is a file of another database.
    if (kind == Database::Kind::DBase && !path.isEmpty() &&
        QFileInfo(QFileInfo(path).absolutePath()) == QFileInfo(source().location())) {
        target = QFileInfo(path).completeBaseName();
        path.clear();
    }
    // Writing into another database leaves this one as it was: read-only sources, such as
    // the text and Access ones, are copied to dBase this way.
    if (readOnly && path.isEmpty())
        throw errors::readOnly(name);
    if (path.isEmpty() && !source().resolve(target).isEmpty())
        throw errors::tableExists(target);
    if (!path.isEmpty() && QFileInfo::exists(path))
        throw errors::tableExists(QDir::toNativeSeparators(path));
    forget(target);
    const QString sqlTable = path.isEmpty() ? quoteIdentifier(target) : kIntoScratch;
    return inSavepoint([&]() -> long {
        long rows = 0;
        SqliteStatement select = connection().prepare(st.sql);
        bind(select);
        // A new dBase file is written straight from the query when every type is known.
        const KnownField known = [this](const SqliteStatement& s, int c) {
            return knownField(s, c);
        };
        const QList<FieldDef> outputFields = SelectIntoFields(select, known, true);
        const QString direct = path.isEmpty() ? source().newTablePath(target) : path;
        // The new file takes the code page of the table it comes from (UTF-8 when that
        // cannot hold every value).
        DbfWriteOptions options;
        options.workFile = workFiles;
        for (int i = 0; i < select.columnCount(); ++i) {
            const QString origin = select.originTable(i);
            if (origin.isEmpty() || !loaded_.contains(key(origin)))
                continue;
            const QString page = source().encoding(loaded_.value(key(origin)).table);
            if (!page.isEmpty()) {
                options.encoding = page;
                break;
            }
        }
        if (!direct.isEmpty() && AllTypesKnown(outputFields)) {
            // The fields a copy of one dBase table carries over keep their definitions and
            // the bytes of the values the engine could not read.
            QString withRecords;
            std::optional<DbfCarriedColumns> carried = carriedColumns(st.sql, select, withRecords);
            if (carried) {
                std::optional<SqliteStatement> numbered;
                try {
                    numbered.emplace(connection().prepare(withRecords));
                } catch (const AppError&) {
                }
                if (numbered && numbered->columnCount() == select.columnCount() + 1) {
                    bind(*numbered);
                    SelectIntoDbf(*numbered, outputFields, direct, options, &rows, &*carried);
                    if (path.isEmpty())
                        source().refresh();
                    return rows;
                }
            }
            SelectIntoDbf(select, outputFields, direct, options, &rows);
            if (path.isEmpty())
                source().refresh();
            return rows;
        }
        const QList<FieldDef> fields = CopySelectIntoTable(
            connection(), select, sqlTable,
            [this](const SqliteStatement& s, int c) { return knownField(s, c); }, true, &rows);
        if (path.isEmpty()) {
            Loaded entry{target, storeTable(target, fields), {}};
            entry.stamp = source().stamp(target);
            // Rows that hold more than the file (a memo cut) are read from it when named.
            if (dbase_ && dbase_->loadAgain(target))
                connection().exec(QStringLiteral("DROP TABLE ") + sqlTable);
            else
                loaded_.insert(key(target), entry);
        } else {
            WriteDbf(connection(), sqlTable, fields, path, options);
            connection().exec(QStringLiteral("DROP TABLE ") + sqlTable);
        }
        return rows;
    });
}

std::optional<DbfCarriedColumns> MemoryDatabase::carriedColumns(const QString& sql,
                                                                const SqliteStatement& select,
                                                                QString& withRecords) const {
    // A select of the rows of one table as they stand, each row one record.
    if (!dbase_)
        return std::nullopt;
    const SqlTableSelect one = ReadTableSelect(sql);
    const QString table = one.table.isEmpty() ? QString() : dbase_->resolve(one.table);
    const auto it = loaded_.constFind(key(table));
    if (table.isEmpty() || it == loaded_.cend())
        return std::nullopt;
    const QString recordNumber = RecordNumberName(it->fields);
    if (recordNumber.isEmpty())
        return std::nullopt;
    // The record number goes after the select list, where it moves no column.
    const std::vector<SqlToken> tokens = TokenizeSql(sql);
    qsizetype from = -1;
    for (size_t t = 1, depth = 0; t < tokens.size() && from < 0; ++t) {
        if (tokens[t].isSymbol('('))
            ++depth;
        else if (tokens[t].isSymbol(')') && depth > 0)
            --depth;
        else if (depth == 0 && tokens[t].isWord("from"))
            from = tokens[t].pos;
    }
    if (from < 0)
        return std::nullopt;
    withRecords =
        sql.left(from) + QStringLiteral(", ") + recordNumber + QLatin1Char(' ') + sql.mid(from);

    // The file as the statement reads it: unchanged since the table was read.
    const QString path = dbase_->pathOf(table);
    const QByteArray stamp = it->stamp;
    if (stamp.isEmpty() || FileStamp(path) != stamp)
        return std::nullopt;
    DbfCarriedColumns carried;
    try {
        carried.header = ReadDbfHeaderOf(path);
    } catch (const AppError&) {
        return std::nullopt;
    }
    carried.encoding = DbfEncoding(path);
    const QList<FieldDef> defined = DbfFieldDefs(carried.header); // the names as loaded
    for (int c = 0; c < select.columnCount(); ++c) {
        int field = -1;
        if (select.originTable(c).compare(it->table, Qt::CaseInsensitive) == 0) {
            const QString name = select.originColumn(c);
            for (int j = 0; j < defined.size() && field < 0; ++j)
                if (defined[j].name.compare(name, Qt::CaseInsensitive) == 0)
                    field = j;
        }
        carried.fields << field;
    }
    // Only a field of numbers, dates or yes/no holds bytes that are no value.
    bool holdsBytes = false;
    for (const int field : std::as_const(carried.fields))
        holdsBytes |= field >= 0 && carried.header.fields[field].type != 'C' &&
                      carried.header.fields[field].type != 'M';
    if (!holdsBytes)
        return std::nullopt;
    carried.file = [path, stamp]() -> std::shared_ptr<const DbfFile> {
        try {
            auto file = std::make_shared<const DbfFile>(path);
            if (FileStamp(path) == stamp)
                return file;
        } catch (const AppError&) {
        }
        return nullptr;
    };
    return carried;
}

QByteArray MemoryDatabase::readStamp(const SqlText& sql) {
    TableSource& src = source();
    src.refresh();
    // The tables as the statement's reading resolves them, so that the stamp follows the
    // same files the rows come from.
    const SqlStatement st =
        AnalyseSql(sql, kind == Database::Kind::DBase, kind == Database::Kind::Text);
    QByteArray stamp("tables:");
    for (const QString& name : st.names) {
        if (sessionTableNamed(name))
            return {};
        const QString table = src.resolve(name);
        stamp += name.toCaseFolded().toUtf8() + '=' +
                 (table.isEmpty() ? QByteArray("-") : src.stamp(table)) + ';';
    }
    return stamp;
}

QStringList MemoryDatabase::tableNames() const {
    TableSource& src = source();
    src.refresh();
    return src.tableNames();
}

bool MemoryDatabase::hasTable(const QString& table) const {
    TableSource& src = source();
    src.refresh();
    return !src.resolve(table).isEmpty();
}

QList<FieldDef> MemoryDatabase::tableDef(const QString& table) const {
    TableSource& src = source();
    src.refresh();
    const QString real = src.resolve(table);
    if (real.isEmpty())
        throw errors::tableNotFound(table);
    const auto it = loaded_.constFind(key(real));
    if (it != loaded_.cend() && it->stamp == src.stamp(real))
        return it->fields;
    return src.fieldDefs(real);
}

void MemoryDatabase::createTable(const QString& table, const QList<FieldDef>& fields) {
    if (readOnly)
        throw errors::readOnly(name);
    TableSource& src = source();
    src.refresh();
    if (!src.resolve(table).isEmpty())
        throw errors::tableExists(table);
    QString name = table;
    if (name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        name.chop(4);
    forget(name);
    inSavepoint([&]() -> bool {
        connection().exec(CreateTableSql(quoteIdentifier(name), fields));
        storeTable(name, fields);
        return true;
    });
    forget(name); // loaded again from its file when a statement names it
}

void MemoryDatabase::dropTable(const QString& table) {
    if (readOnly)
        throw errors::readOnly(name);
    TableSource& src = source();
    src.refresh();
    const QString real = src.resolve(table);
    if (real.isEmpty())
        throw errors::tableNotFound(table);
    src.remove(real);
    forget(real);
}

void MemoryDatabase::close() {
    loaded_.clear();
    connection_.reset();
}

} // namespace pdv::data
