#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace pdv::preview {

// What the width of one column of a report depends on, in twips, each with the blank either
// side of a cell's text included.
struct ColumnNeeds {
    double heading = 0;     // the heading on one line
    double headingWord = 0; // the heading's widest word
    double least = 0;       // the widest word of the heading and of the cells: never broken
    double widest = 0;      // the widest cell on one line
    // A column whose cells may go on over more lines (text, not numbers); `cells` then holds
    // the width of each of its cells on one line, to which `cellsPad` is added, the sum taken
    // as a float: the widths as measured serve without a copy of them.
    bool wraps = false;
    std::vector<float> cells;
    double cellsPad = 0;
};

// The widths of a report's columns within `available` twips:
// - all on one line when they fit;
// - otherwise each column at least as wide as its widest word (`least`), so that text only
//   ever wraps at blanks; the room left goes first where it puts the most cells back on one
//   line for the width it takes, then to headings that would wrap, then to every column in
//   proportion to how much wider it would be;
// - when not even the widest words fit (a column on its own that is wider than the page),
//   the columns of text are narrowed alike (never below their heading's widest word) until
//   the table fits, and only there is a word broken; numbers and headings stay whole, the
//   page running on past its margin if it must.
std::vector<double> PlanColumnWidths(const std::vector<ColumnNeeds>& columns, double available);

// The columns of a table too wide for its page shared out over pages side by side: runs of
// consecutive columns [first, last) whose `minimum` widths fit `available` twips, as few
// runs as can hold them and, of those, the ones whose widest run is the narrowest, so that
// the pages share the table evenly. A column wider than the page makes a run on its own;
// no columns make one empty run.
std::vector<std::pair<std::size_t, std::size_t>> ShareOutColumns(
    const std::vector<double>& minimum, double available);

// Column widths within `available` twips for columns as wide as `natural` (their widest
// text) that must be at least `minimum` wide (what may not be broken): all as they are when
// they fit; otherwise each gets its minimum and the room left goes to the columns in
// proportion to how much wider they would be; when not even the minimums fit, the minimums.
std::vector<double> FitColumnWidths(const std::vector<double>& natural,
                                    const std::vector<double>& minimum, double available);

} // namespace pdv::preview
