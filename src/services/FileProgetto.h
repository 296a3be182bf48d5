#pragma once

#include <QString>
#include <optional>

#include "platform/map/MapRectObj.h"

namespace pdv {

namespace win {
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
// pristine tables and settings files are back. When anything fails on the way it says so,
// restores the pristine state again and loads the default project.
void ApriProgetto();
// Loads <program folder>/Supporto/default.pdv into a map without layers.
void CaricaProgettoDefault();

} // namespace pdv
