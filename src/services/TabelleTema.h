#pragma once

#include <QString>
#include <QStringList>

namespace pdv {

// A mountain-community layer shows as its attribute table either its own base table or the
// statistics table of an indicator category; the tables are swapped by copying dBase files
// under the layer's shapefile. Every copy checks its source first and replaces its target in
// one step, so a layer is never left without its table.

// Puts the statistics table `table` under the layer `layer` on the map and re-creates the map
// layer in its place with its colour and check box. A regional layer's table gains the
// region code when it does not end in two digits; the caller sees the changed name. Shows
// "Impossibile collegare tabella." and returns false when the table does not exist.
bool CollegaTabellaTema(QString& table, const QString& layer);

// Puts a statistics table under a layer while a project loads, keeping the pristine table as
// the layer's ".bak". False (with the same message) when the table does not exist.
bool RipristinaTabellaTema(const QString& table, const QString& layer);

// Puts the base table "combase.dbf" back under a mountain-community layer.
void RipristinaCombase(const QString& layer);

// Copies one pristine table of "originali" back into the layer folders.
void RipristinaTabellaOriginale(const QString& name);

// The layer names of the pristine tables: the distinct base names of the ".dbf" files of
// "originali", in name order; other files are not tables and are left out.
QStringList NomiTabelleOriginali();

// The clean start of start-up and project opening: every pristine table back in its layer
// folder, then every pristine settings file of "originali" copied into "Supporto".
void RipristinaOriginali();

// Copies `source` over `target`: throws AppError 53 when the source is missing, before the
// target is touched; the target is replaced in one step. A work copy, removed by the
// operation that makes it, is not waited for on the disk.
void CopiaFile(const QString& source, const QString& target, bool copiaDiLavoro = false);

// The layer folder under the program folder: "Italia/" or "Italia/NN/" for a regional layer,
// NN being the name's last two characters.
QString CartellaTema(const QString& layer, bool regionale);

} // namespace pdv
