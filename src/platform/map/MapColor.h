#pragma once

#include <QColor>

namespace pdv::map {

// Colours are integers with red in the lowest byte, then green, then blue. Two further kinds
// pass through the controls unchanged and are only mapped when drawn: palette-relative values
// such as 33554432 (&H2000000, the default outline of polygon layers: the colour in the low
// three bytes) and system colours (&H80000000 + index, the desktop's standard colours).
QColor ToQColor(long value);

// The integer of a drawable colour (red in the lowest byte).
long FromQColor(const QColor& color);

// True for the system-colour form (either as a negative 32-bit or as an unsigned value).
bool IsSystemColor(long value);

} // namespace pdv::map
