#include "platform/data/MemoryTable.h"

#include <QStringList>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DatabaseImpl.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqliteConnection.h"

namespace pdv::data {

void CreateMemoryTable(const SqliteConnection& connection, const QString& table,
                       const QList<FieldDef>& fields, const std::vector<QVariantList>& rows) {
    const QString quoted = quoteIdentifier(table);
    connection.exec(CreateTableSql(quoted, fields));
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    SqliteStatement insert = connection.prepare(
        QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted, marks.join(',')));
    sqlite3_stmt* ins = insert.handle();
    auto utf8 = std::vector<std::string>(size_t(fields.size()));
    // One transaction for the whole table when the caller has none open.
    const bool ownTransaction = sqlite3_get_autocommit(connection.handle()) != 0;
    if (ownTransaction)
        connection.exec(QStringLiteral("SAVEPOINT pdv_memory_table"));
    try {
        for (const QVariantList& row : rows) {
            for (qsizetype i = 0; i < fields.size(); ++i) {
                const QVariant& v = i < row.size() ? row[i] : QVariant();
                // Texts are the most of what is read: they go in as the UTF-8 the database
                // keeps, converted here into a buffer of the column.
                if (v.typeId() == QMetaType::QString) {
                    const QString& text = *static_cast<const QString*>(v.constData());
                    std::string& out = utf8[size_t(i)];
                    out.clear();
                    AppendUtf8(text, out);
                    sqlite3_bind_text(ins, int(i) + 1, out.data(), int(out.size()), SQLITE_STATIC);
                } else {
                    insert.bindValue(int(i) + 1, v);
                }
            }
            insert.step();
            insert.reset();
        }
    } catch (...) {
        if (ownTransaction)
            sqlite3_exec(connection.handle(),
                         "ROLLBACK TO pdv_memory_table; RELEASE pdv_memory_table", nullptr, nullptr,
                         nullptr);
        throw;
    }
    sqlite3_clear_bindings(ins);
    if (ownTransaction)
        connection.exec(QStringLiteral("RELEASE pdv_memory_table"));
}

} // namespace pdv::data
