#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "platform/data/Recordset.h"
#include "platform/data/SharedTables.h"

namespace pdv::data {

class SqliteConnection;

// Creates `table` in `connection` as a read-only table over `rows` (typed values, one list
// per row) with `fields` as its columns, record numbers 1 to n. The rows are not inserted:
// statements read them where they are, which spares a text table of thousands of rows the
// cost of storing every row in SQLite before its first query. The rows live as long as the
// table; DROP TABLE or closing the connection frees them.
void CreateReadOnlyTable(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const std::vector<QVariantList>& rows);

// The same over the records of the dBase file `key.file`, with its memos: the records that
// are not deleted, each under its record number + 1 as LoadDbf numbers them, with the
// file's fields. A column is decoded as LoadDbf decodes it, the first time a statement reads
// it; the decoded records are kept for the process while `key.stamp` holds, so that the next
// database to read the file reads them as they are. Returns the fields; nothing, creating
// nothing, for a file too large to be read whole.
std::optional<QList<FieldDef>> CreateDbfReadOnlyTable(const SqliteConnection& connection,
                                                      const QString& table,
                                                      const SharedTableKey& key);

} // namespace pdv::data
