#pragma once

#include <QColor>

namespace pdv::win {

// Colours are 32-bit integers with red in the low byte, then green, then blue. Two other kinds
// of value pass through the program unchanged and are only turned into a drawable colour here:
// palette-relative values such as the default outline 33554432 (0x02000000: black), and
// system colours (0x80000000 + index, the Windows colour indexes 0-24).
inline constexpr int DefaultOutlineColor = 33554432;

bool IsSystemColor(int color);
QColor ColorToQColor(int color);
// Red in the low byte; alpha is dropped.
int ColorFromQColor(const QColor& color);

} // namespace pdv::win
