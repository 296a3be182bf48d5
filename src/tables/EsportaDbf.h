#pragma once

#include <QString>

namespace pdv {

namespace data {
class Database;
}

// Writes the rows of `table` of the dBase folder `folder` that pass `where` (" WHERE ..." or
// empty), in table order and without "DUMMY" columns, to a new dBase file at `path`. The
// file is written beside the target and takes its place only once complete, so that a
// failure leaves an existing file as it was. Throws AppError on failure.
void EsportaTabellaDbf(const QString& folder, const QString& table, const QString& where,
                       const QString& path);
// The same through a database of the folder that is open already (the table window's own,
// whose tables are read in), so that the table is not read again.
void EsportaTabellaDbf(data::Database& db, const QString& table, const QString& where,
                       const QString& path);

} // namespace pdv
