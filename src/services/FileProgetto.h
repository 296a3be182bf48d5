#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/map/MapRectObj.h"

namespace pdv {

namespace base {
class ProfileFile;
}

// A project file (".pdv"): the section [PDV] with DBFCOMMONT (the statistics table under the
// mountain-community layer) and EXTENT (the view), then a copy of every layer's settings
// file, from the top layer down.

// The EXTENT value of a rectangle: Edge2^Edge3^Edge1^Edge4^, each number in the user's locale,
// exact to the last bit.
QString TestoExtent(const map::MapRectObj& rect);
// The rectangle of an EXTENT value; nothing when it is empty. Throws AppError 13 when one of
// the four items is not a number.
std::optional<map::MapRectObj> LeggiExtent(const QString& value);

// Writes the project file; the old file is replaced only once the new one is complete.
void ScriviProgetto(const QString& fileName);
// The save command: asks for the file and writes it. False when nothing was written.
bool SalvaProgetto();
// The open command: asks for a project and loads it in place of the map's layers, after the
// pristine tables and settings files are back. A file that is no project, or that names
// files outside their folders, is refused before anything changes. When anything fails on
// the way it says so, restores the pristine state again and loads the default project.
// Either way the caption, the modified flag, the region list and the commands tell of the
// project on the map.
void ApriProgetto();

// A layer of the default project that was left out of the map, and why.
struct TemaEscluso {
    QString tema;
    QString motivo;
};
// Loads <program folder>/Supporto/default.pdv into a map without layers: every layer that
// loads is on the map; the ones that do not (a damaged shapefile or table, a missing file)
// and a missing or damaged default project itself are given back.
QList<TemaEscluso> CaricaProgettoDefault();
// The one message that names the layers left out and why.
QString MessaggioTemiEsclusi(const QList<TemaEscluso>& esclusi);

} // namespace pdv
