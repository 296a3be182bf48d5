#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

namespace data {
class Database;
}

// Writes the rows of `table` of the dBase folder `folder` that pass `where` (" WHERE ..." or
// empty), in table order and without "DUMMY" columns, to a new dBase file at `path`. The
// file is written beside the target under a name of its own ("~pendova_export_" and the
// process number) and takes its place only once complete, so that a failure leaves an
// existing file as it was; such work files that a killed export left in that folder go at
// the next export into it. Throws AppError on failure, with a text in Italian that names
// `path` and says what failed, the system's own words after it as detail. Returns what the
// user must hear of a written file (values of the table not read as stored, as
// AvvisoValoriNonLetti says them; memo texts cut to the width of a text field), or nothing.
QString EsportaTabellaDbf(const QString& folder, const QString& table, const QString& where,
                          const QString& path);
// The same through a database of the folder that is open already (the table window's own,
// whose tables are read in), so that the table is not read again.
QString EsportaTabellaDbf(data::Database& db, const QString& table, const QString& where,
                          const QString& path);

// True when an export to `path` would replace one of the program's own tables: a table of
// the program folder's "Italia", "originali", "Supporto" or "dati" (and their sub-folders)
// or one of `altre` (the tables of the map's layers, the table shown). Files are compared as
// files: another letter case of a name, or a link to the same file, is the same file. The
// code-page file that an export writes beside the table counts as well.
bool DestinazioneProtetta(const QString& path, const QStringList& altre);

// True when `fileName` is a work file of an export, with the process number that wrote it.
bool FileDiLavoroEsportazione(const QString& fileName, qint64* pid = nullptr);

} // namespace pdv
