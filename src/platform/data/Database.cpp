#include "platform/data/Database.h"

#include <QFileInfo>
#include <sqlite3.h>
#include <algorithm>
#include <string>

#include "platform/data/AccessFile.h"
#include "platform/data/CodePage.h"
#include "platform/data/DBaseFolder.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/DbfFile.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/DbfWriter.h"
#include "platform/data/MemoryDatabase.h"
#include "platform/data/SqlFunctions.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/data/TableJoin.h"
#include "platform/data/TextFolder.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/TableFiles.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/Cp1252.h"

namespace pdv::data {

Database::Kind ConnectKind(const QString& name, const QString& connect) {
    QString c = connect.trimmed().toLower();
    while (c.endsWith(';'))
        c.chop(1);
    if (c.isEmpty()) {
        if (name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
            name.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive))
            return Database::Kind::Access;
        return Database::Kind::Sqlite;
    }
    if (c.startsWith(QLatin1String("dbase")))
        return Database::Kind::DBase;
    if (c.startsWith(QLatin1String("text")))
        return Database::Kind::Text;
    if (c.contains(QLatin1String("access")))
        return Database::Kind::Access;
    throw errors::isamNotFound(connect);
}

namespace {

QString existingPath(const QString& name) {
    if (QFileInfo::exists(name))
        return name;
    const QString resolved = ResolvePathNoCase(name);
    return QFileInfo::exists(resolved) ? resolved : name;
}

Binder positional(const QVariantList& params) {
    return [&params](SqliteStatement& s) { s.bind(params); };
}

Binder named(const QVariantMap& params) {
    return [&params](SqliteStatement& s) { s.bind(params); };
}

} // namespace

Database::Database(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString& name, const QString& connect,
                                         bool readOnly) {
    const Kind kind = ConnectKind(name, connect);
    const QString path = existingPath(name);
    switch (kind) {
    case Kind::Sqlite:
        return std::unique_ptr<Database>(
            new Database(std::make_unique<SqliteDatabase>(path, readOnly)));
    case Kind::DBase:
        return std::unique_ptr<Database>(new Database(std::make_unique<MemoryDatabase>(
            kind, std::make_unique<DBaseFolder>(path, readOnly), readOnly)));
    case Kind::Text:
        return std::unique_ptr<Database>(new Database(
            std::make_unique<MemoryDatabase>(kind, std::make_unique<TextFolder>(path), true)));
    case Kind::Access:
        return std::unique_ptr<Database>(new Database(
            std::make_unique<MemoryDatabase>(kind, std::make_unique<AccessFile>(path), true)));
    }
    throw errors::isamNotFound(connect.isEmpty() ? name : connect);
}

Database::Kind Database::kind() const {
    return d->kind;
}

QString Database::name() const {
    return d->name;
}

bool Database::readOnly() const {
    return d->readOnly;
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& params) {
    return d->openRecordset(SqlText(sql), positional(params));
}

Recordset Database::openRecordset(const QString& sql, const QVariantMap& params) {
    return d->openRecordset(SqlText(sql), named(params));
}

Recordset Database::openRecordset(const SqlText& sql, const QVariantList& params) {
    return d->openRecordset(sql, positional(params));
}

bool Database::stepRows(const QString& sql, const RowStep& row) {
    return d->stepRows(sql, row);
}

long Database::insertRowsOf(Database& source, const QString& select,
                            const InsertFor& insertFor) {
    const SqlText sql(select);
    long inserted = 0;
    if (d->kind == Kind::Sqlite &&
        source.d->withRows(sql, [&](SqliteStatement& rows, const QList<FieldDef>& fields) {
            inserted = d->insertRows(insertFor(fields), rows, fields);
        }))
        return inserted;
    Recordset rs = source.openRecordset(sql);
    return executeEach(insertFor(rs.fields()), rs.rows());
}

QByteArray Database::readStamp(const SqlText& sql) {
    return d->readStamp(sql);
}

namespace {

// True when each value of the rows of `fields` goes into `columns` as it is read, column
// affinity alone settling its storage, as insertRows stores it: the types are the same, and
// none is one whose values insertRows rewrites (yes/no as -1 and 0, dates in one form).
bool StoredAsRead(const QList<FieldDef>& fields, const QList<FieldDef>& columns) {
    if (fields.size() != columns.size())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        if (columns[i].type != fields[i].type)
            return false;
        const FieldType type = fields[i].type;
        if (type != FieldType::Text && type != FieldType::Memo && !isNumericType(type))
            return false;
    }
    return true;
}

// The name under which the source's connection sees the file whose table it replaces.
const QString kTarget = QStringLiteral("pdv_sostituita");

// Replaces `table` of the SQLite file `file` with the rows of `rows`, a statement of a
// connection of tables read from files, prepared and not yet stepped: the file attached to
// that connection for the call, the new rows stored by one INSERT ... SELECT there, with no
// value handed from one connection to the other. The file is detached whatever happens.
long ReplaceThroughSource(SqliteStatement& rows, const QString& file, const QString& table,
                          const QString& fresh, const QList<FieldDef>& columns) {
    const SqliteConnection& c = rows.owner();
    {
        SqliteStatement attach = c.prepare(QStringLiteral("ATTACH DATABASE ?1 AS ") + kTarget);
        attach.bindValue(1, file);
        while (attach.step()) {
        }
    }
    struct Detach {
        sqlite3* db;
        ~Detach() { sqlite3_exec(db, "DETACH DATABASE pdv_sostituita", nullptr, nullptr, nullptr); }
    } detach{c.handle()};
    return ReplaceTableOn(c, kTarget, table, fresh, columns, [&](const QString& head) {
        SqliteStatement insert =
            c.prepare(head + ' ' + QString::fromUtf8(sqlite3_sql(rows.handle())));
        insert.bind(QVariantList());
        while (insert.step()) {
        }
        return long(c.changes());
    });
}

} // namespace

long Database::replaceTable(const QString& table, Database& source, const QString& select,
                            const ColumnsFor& columnsFor) {
    if (d->kind != Kind::Sqlite)
        throw errors::notSupported(
            QStringLiteral("sostituire in un colpo solo una tabella che non sta in un file SQLite."));
    if (d->readOnly)
        throw errors::readOnly(d->name);
    // The rows go first into a table under the engine's own prefix, which no user's table
    // may take: a name of the user's could be dropped as a left-over of an earlier call.
    const QString fresh = QStringLiteral("pdv_nuova_") + table;
    const auto columnsOf = [&](const QList<FieldDef>& fields) {
        const QList<FieldDef> columns = columnsFor(fields);
        if (columns.size() != fields.size())
            throw errors::invalidArgument(QStringLiteral("la tabella nuova ha %1 campi, la query ne dà %2.")
                                              .arg(columns.size())
                                              .arg(fields.size()));
        return columns;
    };
    // On this file's own connection, the rows handed over value by value.
    SqliteDatabase& here = static_cast<SqliteDatabase&>(*d);
    const auto valuesFor = [](const QList<FieldDef>& columns) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral(" VALUES (%1)").arg(marks.join(','));
    };
    long stored = 0;
    // Rows of tables read from files whose values go in as they are read are stored by the
    // source's own connection, in one statement.
    const bool done = source.d->withRows(
        SqlText(select), [&](SqliteStatement& rows, const QList<FieldDef>& fields) {
            const QList<FieldDef> columns = columnsOf(fields);
            if (source.d->kind != Kind::Sqlite && StoredAsRead(fields, columns)) {
                stored = ReplaceThroughSource(rows, d->name, table, fresh, columns);
                return;
            }
            stored = here.replaceTable(table, fresh, columns, [&](const QString& head) {
                return d->insertRows(head + valuesFor(columns), rows, fields);
            });
        });
    if (!done) {
        const Recordset rs = source.openRecordset(SqlText(select));
        const QList<FieldDef> columns = columnsOf(rs.fields());
        stored = here.replaceTable(table, fresh, columns, [&](const QString& head) {
            return executeEach(head + valuesFor(columns), rs.rows());
        });
    }
    return stored;
}

Recordset Database::openQuery(const QString& queryName, const QVariantMap& params) {
    return d->openQuery(queryName, params);
}

long Database::execute(const QString& sql, const QVariantList& params) {
    return d->execute(sql, positional(params));
}

long Database::execute(const QString& sql, const QVariantMap& params) {
    return d->execute(sql, named(params));
}

long Database::executeEach(const QString& sql, const std::vector<QVariantList>& rows) {
    return d->executeEach(sql, rows);
}

QString TextsCutNotice(const QString& dbfPath) {
    return CutTextsNotice(TextsCutInLastWrite(dbfPath));
}

QVariantList DbfColumnValues(const QString& folder, const QString& table, const QString& field) {
    const DBaseFolder tables(folder, true);
    const QString name = tables.resolve(table);
    if (name.isEmpty())
        throw errors::tableNotFound(table);
    const QString path = tables.pathOf(name);
    const QList<FieldDef> fields = DbfFieldDefs(ReadDbfHeaderOf(path));
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return ReadDbfFieldValues(path, i);
    throw errors::fieldNotFound(field);
}

QList<FieldDef> DbfFields(const QString& dbfPath) {
    return DbfFieldDefs(ReadDbfHeaderOf(dbfPath));
}

quint32 DbfRecordsLeftOut(const QString& dbfPath) {
    return ReadDbfHeaderOf(dbfPath).recordsLeftOut;
}

bool CanEncode(const QString& text, const QString& encoding) {
    const CodePage page = CodePageOf(encoding);
    switch (page) {
    case CodePage::Utf8:
        return true;
    case CodePage::Windows1252:
        return base::IsCp1252Encodable(text);
    case CodePage::Latin1:
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    case CodePage::Other:
        break;
    }
    // Asked of the page itself, as a write will put the text in it.
    const QByteArray utf8 = text.toUtf8();
    std::string bytes;
    return DbfEncodeText(page, encoding.toUtf8(), utf8.constData(), int(utf8.size()), bytes);
}

bool HoldsEveryCharacter(const QString& encoding) {
    return CodePageOf(encoding) == CodePage::Utf8;
}

int CompareText(const char* a, int lenA, const char* b, int lenB) {
    return CompareNoCase(a, lenA, b, lenB);
}

QStringList Database::tableNames() const {
    return d->tableNames();
}

bool Database::hasTable(const QString& table) const {
    return d->hasTable(table);
}

QList<FieldDef> Database::tableDef(const QString& table) const {
    return d->tableDef(table);
}

void Database::createTable(const QString& table, const QList<FieldDef>& fields) {
    d->createTable(table, fields);
}

void Database::dropTable(const QString& table) {
    d->dropTable(table);
}

void Database::setWorkFiles(bool work) {
    d->workFiles = work;
}

void Database::close() {
    d->close();
}

} // namespace pdv::data
