#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "platform/data/Recordset.h"

namespace pdv::data {

class SqliteConnection;

// One field as a dBase header describes it.
struct DbfField {
    QString name;
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

struct DbfHeader {
    quint32 records = 0;
    int headerLength = 0;
    int recordLength = 0;
    QList<DbfField> fields;
};

// Reads and checks the header of a dBase file whose first bytes are `bytes` and whose size
// is `fileSize` (-1: `bytes` is the whole file): a truncated or damaged file, or one of a
// kind the engine cannot read, raises 3343. Names are decoded with `encoding`.
DbfHeader ReadDbfHeader(const QByteArray& bytes, const QString& path, const QString& encoding,
                        qint64 fileSize = -1);

// The header of the dBase file at `path`, read without its records.
DbfHeader ReadDbfHeaderOf(const QString& path);

// The program's field definitions for a header's fields: C -> Text (width), N/F without
// decimals and at most 9 wide -> Long, other N/F -> Double (width, decimals), D -> Date,
// L -> Boolean, M -> Memo.
QList<FieldDef> DbfFieldDefs(const DbfHeader& header);

// The code page of a dBase file: what its .cpg says, CP1252 without one.
QString DbfEncoding(const QString& dbfPath);

// The file beside `path` with the same base name and extension `extension` in any case;
// when there is none, the path it would have (lower-case extension).
QString CompanionFile(const QString& path, const QString& extension);

// False for a file that cannot be written, or that has no write permission at all.
bool isWritableFile(const QFileInfo& info);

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
