#include "links/TableJoin.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

#include "platform/data/DataErrors.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/DbfTable.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"

namespace pdv::links {
namespace {

using data::FieldDef;
using data::FieldType;

int fieldIndex(const QList<FieldDef>& fields, const QString& name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// How two key fields meet: as numbers when either is numeric, else as text.
enum class KeyMode { Number, Text };

// The hash key of a value, or an empty text for a value that meets nothing.
QString keyOf(sqlite3_stmt* stmt, int column, KeyMode mode) {
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL)
        return {};
    if (mode == KeyMode::Number) {
        double value = 0;
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            value = sqlite3_column_double(stmt, column);
        } else {
            const QString text =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)))
                    .trimmed();
            bool ok = false;
            value = text.toDouble(&ok); // C locale: the way the engine compares text with numbers
            if (!ok || !std::isfinite(value))
                return {};
        }
        if (value == 0)
            value = 0; // -0 meets 0
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return QStringLiteral("n") + QString::number(bits, 36);
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    return QStringLiteral("t") + text.toCaseFolded();
}

QString columnList(const QString& alias, const QList<FieldDef>& fields) {
    QStringList columns;
    for (const FieldDef& f : fields)
        columns << alias + '.' + data::quoteIdentifier(f.name);
    return columns.join(',');
}

} // namespace

TableJoinResult JoinDbfTables(const QString& basePath, const QString& baseKey,
                              const QString& outsidePath, const QString& outsideKey,
                              const QString& outputPath) {
    using data::SqliteConnection;
    using data::SqliteStatement;
    SqliteConnection c(QString(), SqliteConnection::Mode::Memory);
    quint32 baseRecords = 0;
    const QList<FieldDef> baseFields =
        data::LoadDbf(c, basePath, QStringLiteral("b"), &baseRecords);
    const QList<FieldDef> outsideFields = data::LoadDbf(c, outsidePath, QStringLiteral("o"));

    const int baseColumn = fieldIndex(baseFields, baseKey);
    const int outsideColumn = fieldIndex(outsideFields, outsideKey);
    if (baseColumn < 0 || outsideColumn < 0)
        throw data::errors::tooFewParameters(1);

    TableJoinResult result;
    result.records = long(baseRecords);
    result.fields = baseFields + outsideFields;
    QSet<QString> names;
    for (const FieldDef& f : result.fields) {
        const QString folded = f.name.toCaseFolded();
        if (names.contains(folded))
            throw data::errors::duplicateOutputField(f.name);
        names.insert(folded);
    }

    const KeyMode mode = data::isNumericType(baseFields[baseColumn].type) ||
                                 data::isNumericType(outsideFields[outsideColumn].type)
                             ? KeyMode::Number
                             : KeyMode::Text;

    // The outside records by key; a key met twice is remembered as such.
    QHash<QString, qint64> outside;
    QSet<QString> repeated;
    {
        SqliteStatement rows = c.prepare(QStringLiteral("SELECT rowid, %1 FROM o ORDER BY rowid")
                                             .arg(data::quoteIdentifier(outsideKey)));
        while (rows.step()) {
            const QString key = keyOf(rows.handle(), 1, mode);
            if (key.isEmpty())
                continue;
            if (outside.contains(key))
                repeated.insert(key);
            else
                outside.insert(key, sqlite3_column_int64(rows.handle(), 0));
        }
    }

    // Walk the base records in their order and pair each with its outside record.
    c.exec(QStringLiteral("CREATE TEMP TABLE pairs (b INTEGER PRIMARY KEY, o INTEGER)"));
    {
        SqliteStatement rows = c.prepare(QStringLiteral("SELECT rowid, %1 FROM b ORDER BY rowid")
                                             .arg(data::quoteIdentifier(baseKey)));
        SqliteStatement pair = c.prepare(QStringLiteral("INSERT INTO pairs VALUES (?, ?)"));
        while (rows.step()) {
            const QString key = keyOf(rows.handle(), 1, mode);
            const auto it = key.isEmpty() ? outside.cend() : outside.constFind(key);
            if (it == outside.cend())
                continue;
            if (repeated.contains(key)) {
                result.unique = false;
                return result;
            }
            sqlite3_bind_int64(pair.handle(), 1, sqlite3_column_int64(rows.handle(), 0));
            sqlite3_bind_int64(pair.handle(), 2, it.value());
            pair.step();
            pair.reset();
            ++result.matched;
        }
    }

    // The result keeps the base records' numbers, so that WriteDbf keeps their positions.
    c.exec(data::CreateTableSql(QStringLiteral("j"), result.fields));
    QStringList columns;
    for (const FieldDef& f : result.fields)
        columns << data::quoteIdentifier(f.name);
    c.exec(QStringLiteral("INSERT INTO j (rowid,%1) SELECT b.rowid,%2,%3 FROM b "
                          "LEFT JOIN pairs p ON p.b = b.rowid LEFT JOIN o ON o.rowid = p.o "
                          "ORDER BY b.rowid")
               .arg(columns.join(','), columnList(QStringLiteral("b"), baseFields),
                    columnList(QStringLiteral("o"), outsideFields)));

    data::DbfWriteOptions options;
    options.encoding = data::DbfEncoding(basePath);
    options.keepRecordPositions = true;
    options.minimumRecords = baseRecords;
    result.fields = data::WriteDbf(c, QStringLiteral("j"), result.fields, outputPath, options);
    return result;
}

} // namespace pdv::links
