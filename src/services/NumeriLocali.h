#pragma once

#include <QString>
#include <cstdint>

namespace pdv {

// Numbers that settings files, project files and class rows hold as text. They are written
// with the user's locale (decimal comma in Italian, no thousands grouping) and read back with
// the same rules, so that a value comes back exactly as it was written.

// The shortest text that reads back as the same double, in the user's locale, ungrouped, in
// plain digits unless the number is below 0.0001 or from 10^15 up.
QString TestoNumero(double value);

// The general number text of the user's locale, as the grids and the legend show numbers: at
// most 15 significant digits (3.7 + 0.1 gives "3,8", not "3,8000000000000003"), the locale's
// decimal separator, no grouping, no decimals for whole numbers.
QString TestoGenerale(double value);

// Reads a number written by TestoNumero under any locale: with the user's decimal separator,
// a decimal point or a decimal comma. Blanks around it are ignored. Throws AppError 13 when the
// text is not a number.
double LeggiNumero(const QString& text);

// Reads an integer as the program's conversions always did: the number rounded half to even.
// Throws AppError 13 when the text is not a number and 6 when it lies outside [min, max].
std::int64_t LeggiIntero(const QString& text, std::int64_t min, std::int64_t max);
// The 16-bit and 32-bit conversions of the settings files.
int LeggiIntero16(const QString& text);
long LeggiIntero32(const QString& text);

} // namespace pdv
