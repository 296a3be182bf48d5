#include "platform/data/MemoryTable.h"

#include <QStringList>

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
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            insert.bindValue(int(i) + 1, i < row.size() ? row[i] : QVariant());
        insert.step();
        insert.reset();
    }
}

} // namespace pdv::data
