#pragma once

#include <QList>
#include <QString>

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;

// Reads the dBase file at `path` through OGR into a new table `table` of `connection`,
// one row per record with rowid = record number + 1 (deleted records leave gaps).
// Returns the table's fields; `records` receives the header's record count.
QList<FieldDef> LoadDbf(const SqliteConnection& connection, const QString& path,
                        const QString& table, quint32* records = nullptr);

struct DbfWriteOptions {
    QString encoding = QStringLiteral("CP1252");
    // Record i of the file is row rowid i + 1; missing rows are written as deleted records,
    // and the file keeps at least `minimumRecords` records (a shapefile's table).
    bool keepRecordPositions = false;
    quint32 minimumRecords = 0;
};

// Writes table `table` (SQL text) of `connection` as the dBase file `path`, replacing it
// atomically: the file is complete and in place, or unchanged. The .cpg beside it is
// written too. Fields whose size is 0 get a width that fits their values. A value that
// does not fit its field raises 3163 (text) or 3349 (number) and nothing is written.
// Returns the fields as written.
QList<FieldDef> WriteDbf(const SqliteConnection& connection, const QString& table,
                         const QList<FieldDef>& fields, const QString& path,
                         const DbfWriteOptions& options);

} // namespace pdv::data
