#include "platform/data/DatabaseImpl.h"

#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <string>
#include <string_view>

#include "platform/data/DataErrors.h"
#include "platform/data/FieldTypes.h"

namespace pdv::data {
namespace {

// A dBase descriptor holds a name of up to 11 bytes; other programs cut longer names to 10.
constexpr int kDbaseNameBytes = 11;
constexpr int kDbaseNameLength = 10;

bool isDbaseName(const QString& name) {
    if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == '_'))
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() || c == '_'))
            return false;
    }
    return true;
}

} // namespace

Recordset Database::Impl::openQuery(const QString& queryName, const QVariantMap&) {
    throw errors::queryNotFound(queryName);
}

long Database::Impl::executeEach(const QString& sql, const std::vector<QVariantList>& rows) {
    long changed = 0;
    for (const QVariantList& row : rows)
        changed += execute(sql, [&row](SqliteStatement& s) { s.bind(row); });
    return changed;
}

long Database::Impl::insertRows(const QString&, SqliteStatement&, const QList<FieldDef>&) {
    throw errors::invalidOperation(
        QStringLiteral("il database non può ricevere le righe di una query."));
}

Recordset ReadRecordset(SqliteStatement& stmt, const KnownField& known) {
    const int n = stmt.columnCount();
    QList<FieldDef> fields;
    QList<QList<int>> storage(n);
    for (int i = 0; i < n; ++i)
        fields << known(stmt, i);
    // Codes and names repeat down a column (the region of consecutive municipalities): a text
    // equal to the one above shares its string instead of decoding and allocating it again.
    struct LastText {
        std::string bytes;
        QVariant value;
    };
    std::vector<LastText> last(static_cast<size_t>(n));
    std::vector<QVariantList> rows;
    sqlite3_stmt* h = stmt.handle();
    while (stmt.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const FieldType type = fields[i].type;
            if (int(type) == 0)
                storage[i] << stmt.columnStorage(i);
            if ((type == FieldType::Text || type == FieldType::Memo) &&
                sqlite3_column_type(h, i) == SQLITE_TEXT) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(h, i));
                const std::string_view bytes(p, size_t(sqlite3_column_bytes(h, i)));
                LastText& above = last[size_t(i)];
                if (!above.value.isValid() || bytes != above.bytes) {
                    above.bytes.assign(bytes);
                    above.value =
                        QVariant(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
                }
                row << above.value;
                continue;
            }
            row << columnValue(h, i, type);
        }
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < n; ++i) {
        if (int(fields[i].type) == 0)
            fields[i].type = typeFromStorage(storage[i]);
    }
    return Recordset(std::move(fields), std::move(rows));
}

QList<FieldDef> SelectIntoFields(const SqliteStatement& select, const KnownField& known,
                                 bool dbaseNames) {
    const int n = select.columnCount();
    QList<FieldDef> fields;
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        FieldDef f = known(select, i);
        f.name = select.columnName(i);
        if (dbaseNames) {
            // A column of a table keeps its name, whatever it holds (blanks, dashes, quotes):
            // statements quote every name. An expression without a name of that form is
            // named as the engine names expressions.
            const bool column = !select.originColumn(i).isEmpty();
            if (f.name.isEmpty() || f.name.contains(QChar(0)) || (!column && !isDbaseName(f.name)))
                f.name = QStringLiteral("Expr%1").arg(1000 + i);
            if (f.name.size() > kDbaseNameBytes)
                f.name.truncate(kDbaseNameLength);
        }
        const QString key = f.name.toCaseFolded();
        if (seen.contains(key))
            throw errors::duplicateOutputField(f.name);
        seen.insert(key);
        fields << f;
    }
    return fields;
}

bool AllTypesKnown(const QList<FieldDef>& fields) {
    return std::all_of(fields.cbegin(), fields.cend(),
                       [](const FieldDef& f) { return int(f.type) != 0; });
}

QList<FieldDef> CopySelectIntoTable(const SqliteConnection& connection, SqliteStatement& select,
                                    const QString& table, const KnownField& known, bool dbaseNames,
                                    long* rowCount) {
    const int n = select.columnCount();
    QList<FieldDef> fields = SelectIntoFields(select, known, dbaseNames);

    // With every type known the engine copies the rows itself, in one statement.
    if (AllTypesKnown(fields)) {
        connection.exec(CreateTableSql(table, fields));
        sqlite3_stmt* copy = nullptr;
        const QByteArray sql = "INSERT INTO " + table.toUtf8() + ' ' + sqlite3_sql(select.handle());
        if (sqlite3_prepare_v2(connection.handle(), sql.constData(), int(sql.size()), &copy,
                               nullptr) == SQLITE_OK &&
            sqlite3_bind_parameter_count(copy) == sqlite3_bind_parameter_count(select.handle())) {
            SqliteStatement insert(copy, &connection, false);
            if (sqlite3_bind_parameter_count(copy) > 0)
                sqlite3_transfer_bindings(select.handle(), copy);
            insert.step();
            if (rowCount)
                *rowCount = long(sqlite3_changes(connection.handle()));
            return fields;
        }
        sqlite3_finalize(copy);
        connection.exec(QStringLiteral("DROP TABLE ") + table);
    }

    // The rows come first: a column that nothing declares takes its type from its values.
    std::vector<std::vector<sqlite3_value*>> rows;
    struct ValueFree {
        std::vector<std::vector<sqlite3_value*>>& rows;
        ~ValueFree() {
            for (auto& r : rows)
                for (sqlite3_value* v : r)
                    sqlite3_value_free(v);
        }
    } freeValues{rows};
    QList<QList<int>> storage(n);
    while (select.step()) {
        std::vector<sqlite3_value*> row(size_t(n), nullptr);
        for (int i = 0; i < n; ++i) {
            row[size_t(i)] = sqlite3_value_dup(sqlite3_column_value(select.handle(), i));
            if (int(fields[i].type) == 0)
                storage[i] << select.columnStorage(i);
        }
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < n; ++i) {
        if (int(fields[i].type) == 0)
            fields[i].type = typeFromStorage(storage[i]);
    }

    connection.exec(CreateTableSql(table, fields));
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    SqliteStatement insert = connection.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(',')));
    for (const auto& row : rows) {
        for (int i = 0; i < n; ++i) {
            const int rc = sqlite3_bind_value(insert.handle(), i + 1, row[size_t(i)]);
            if (rc != SQLITE_OK)
                connection.fail(rc);
        }
        insert.step();
        sqlite3_reset(insert.handle());
    }
    if (rowCount)
        *rowCount = long(rows.size());
    return fields;
}

QList<FieldDef> DeclaredFields(const SqliteConnection& connection, const QString& table) {
    SqliteStatement info =
        connection.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    info.bindValue(1, table);
    QList<FieldDef> fields;
    while (info.step()) {
        FieldDef f = fieldFromDeclType(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 0))),
            QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(info.handle(), 1))));
        if (int(f.type) == 0)
            f.type = FieldType::Text;
        fields << f;
    }
    return fields;
}

QString CreateTableSql(const QString& qualifiedTable, const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << quoteIdentifier(f.name) + ' ' + declTypeFor(f);
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(qualifiedTable, columns.join(QStringLiteral(", ")));
}

} // namespace pdv::data
