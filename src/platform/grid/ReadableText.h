#pragma once

#include <QColor>

namespace pdv::grid {

// How well text reads on a background, as the accessibility guidelines measure it.

// The relative luminance of a colour: 0 for black, 1 for white (sRGB, alpha ignored).
double RelativeLuminance(const QColor& color);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast at which a grid's text counts as readable.
inline constexpr double kMinimumTextContrast = 4.5;

// The colour to write text in on `background`: `wanted` while it reads against it (at least
// kMinimumTextContrast), otherwise black or white, whichever reads better. One of the two
// always reads: no background leaves the text lost in it.
QColor ReadableTextColor(const QColor& background, const QColor& wanted);

} // namespace pdv::grid
