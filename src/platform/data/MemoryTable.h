#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;

// Creates `table` in `connection` with columns declared for `fields` and inserts `rows` in
// order (rowid = position + 1). Values are stored as the engine stores them: whole numbers
// and reals as such, dates as ISO text, yes/no as -1 and 0.
void CreateMemoryTable(const SqliteConnection& connection, const QString& table,
                       const QList<FieldDef>& fields, const std::vector<QVariantList>& rows);

} // namespace pdv::data
