#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;

// Creates `table` in `connection` as a read-only table over `rows` (typed values, one list
// per row) with `fields` as its columns, record numbers 1 to n. The rows are not inserted:
// statements read them where they are, which spares a text table of thousands of rows the
// cost of storing every row in SQLite before its first query. The rows live as long as the
// table; DROP TABLE or closing the connection frees them.
void CreateReadOnlyTable(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const std::vector<QVariantList>& rows);

} // namespace pdv::data
