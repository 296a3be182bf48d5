#pragma once

#include <QString>
#include <vector>

namespace pdv::classify {

// The bounds of a graduated legend typed by hand in "Modifica Valori", kept true to the map.
//
// The class-breaks renderer draws a value in the first class whose break lies above it, the
// first class taking everything below and the last everything above. "Applica" puts each
// break where the next row begins (at the latest just above the row's upper value), so a
// value is drawn with the row that shows it only while the rows follow one another without
// gap or overlap and the outer rows reach the smallest and the largest value. A typed bound
// therefore moves the neighbouring row's facing bound to the break it makes, and a bound
// that would leave a neighbour without values, turn it over, or leave values below the first
// row or above the last is refused.

// One class row of the legend grid: its value text "lo - hi" and its label.
struct ClassRow {
    QString value;
    QString label;
};

struct ClassRowsEdit {
    QString refusal;            // why the bounds cannot be taken; empty when they are
    bool lowerRefused = false;  // the refusal is about the lower bound (else the upper)
    std::vector<ClassRow> rows; // every row after the edit, when taken

    bool ok() const { return refusal.isEmpty(); }
};

// The first value of the class after one whose largest value is `upper`: the next whole
// number for a column of whole numbers; otherwise `upper` + 1 (+ 0.1 for a bound with
// decimals), or the column's next value above `upper` when that comes first. `values` is the
// column in ascending order, without Nulls; empty when it is not known.
double NextClassStart(double upper, const std::vector<double>& values);
// The largest value of the class before one that starts at `lower`: the whole number below
// it for a column of whole numbers; otherwise `lower` - 1 (- 0.1 for a bound with decimals),
// or the column's last value below `lower` when that comes later.
double PreviousClassEnd(double lower, const std::vector<double>& values);

// Class `index` of `rows` given the bounds `lower` and `upper` (texts of the user's locale,
// already checked to be numbers in order) and the label `label`. The neighbours' facing
// bounds follow, and so do their labels where they still read as their old value text; rows
// whose text is no range of numbers are left alone.
ClassRowsEdit EditClassBounds(const std::vector<ClassRow>& rows, int index, const QString& lower,
                              const QString& upper, const QString& label,
                              const std::vector<double>& values);

} // namespace pdv::classify
