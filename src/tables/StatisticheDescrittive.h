#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace pdv {

namespace data {
class Recordset;
}

// The descriptive statistics of one numeric column, as the statistics window shows them.
// Every aggregate ignores Null values; the count counts every row, Nulls included. A
// statistic that has no value (no non-Null value at all, or fewer than two for the variance
// and the standard deviation) is empty, never 0: an all-Null column has no minimum.
struct Statistiche {
    long long conteggio = 0;          // rows, Nulls included
    long long valori = 0;             // non-Null values the aggregates are taken over
    std::optional<double> somma;      // sum
    std::optional<double> minimo;     // minimum
    std::optional<double> massimo;    // maximum
    std::optional<double> range;      // maximum - minimum, only when both exist
    std::optional<double> media;      // arithmetic mean
    std::optional<double> varianza;   // sample variance, divisor (values - 1)
    std::optional<double> deviazione; // sample standard deviation, square root of the variance

    bool operator==(const Statistiche&) const = default;
};

// The engine's field types whose columns have statistics: Integer 3, Long 4, Currency 5,
// Single 6, Double 7, Numeric 19, Decimal 20, Float 21. Byte (2) is not among them.
bool TipoNumerico(int fieldType);

// Statistics of a column given as its values; std::nullopt is a Null value.
Statistiche CalcolaStatistiche(const std::vector<std::optional<double>>& values);

// Statistics of a column given as the values a recordset holds: a null QVariant is Null;
// numbers and texts that read as a number in the C locale count with their value. Throws
// AppError 13 for any other value, which a numeric column never holds.
Statistiche CalcolaStatistiche(const std::vector<QVariant>& values);

// Statistics of field `field` over every record of `rs` (the rows the table window shows,
// its filter already applied). Throws AppError 3265 for a field out of range.
Statistiche CalcolaStatistiche(const data::Recordset& rs, int field);

// The captions of the grid's first column, rows 1 to 8: "conteggio", "somma", "minimo",
// "massimo", "range", "media", "varianza", "deviazione std.".
QStringList NomiStatistiche();

// A statistic as the grid shows it: at most 15 significant digits, no fixed decimals, no
// thousands separator, the user's decimal separator; the empty text when it has no value.
// A value of many digits before the point or many zeros after it is written out in full
// while that fits the cell (22 characters), beyond that with an exponent.
QString TestoStatistica(std::optional<double> value);

// The texts of rows 1 to 8 of the value column, in the order of NomiStatistiche (the count
// as a whole number).
QStringList TestiStatistiche(const Statistiche& s);

} // namespace pdv
