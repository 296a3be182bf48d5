#include "platform/preview/ReportColumns.h"

#include <algorithm>
#include <cstddef>

namespace pdv::preview {
namespace {

// The cells of one column of text that do not fit on one line at its width, and what it
// costs to bring them onto one line: the lower convex hull of "cells still on more lines"
// against "width", so that each step of the hull is one that pays at least as well as any
// step after it.
struct ColumnSteps {
    std::size_t column = 0;
    std::vector<double> over;                    // the cells' widths above the start, sorted
    std::vector<std::pair<double, double>> hull; // (width, cells still on more lines)
    std::size_t next = 1;                        // the hull's next point

    // Cells brought onto one line per twip by the hull's next step; 0 when none is left.
    double pays() const {
        if (next >= hull.size())
            return 0;
        const auto& [w0, f0] = hull[next - 1];
        const auto& [w1, f1] = hull[next];
        return (f0 - f1) / (w1 - w0);
    }
    // The cells between `from` and `to` (inclusive) that a column widened so far puts on one
    // line.
    std::size_t between(double from, double to) const {
        return std::size_t(std::upper_bound(over.begin(), over.end(), to) -
                           std::upper_bound(over.begin(), over.end(), from));
    }
    // The widest cell not wider than `to`, or `from` when there is none above `from`.
    double widestUpTo(double from, double to) const {
        const auto it = std::upper_bound(over.begin(), over.end(), to);
        return it == over.begin() || *(it - 1) <= from ? from : *(it - 1);
    }
};

ColumnSteps stepsOf(std::size_t c, const ColumnNeeds& column, double start) {
    ColumnSteps s;
    s.column = c;
    for (const float measured : column.cells) {
        const double w = double(float(double(measured) + column.cellsPad));
        if (w > start)
            s.over.push_back(w);
    }
    std::sort(s.over.begin(), s.over.end());
    const double m = double(s.over.size());
    // The staircase: at each distinct width, the cells still wider than it.
    std::vector<std::pair<double, double>> points{{start, m}};
    for (std::size_t i = 0; i < s.over.size(); ++i)
        if (i + 1 == s.over.size() || s.over[i + 1] != s.over[i])
            points.emplace_back(s.over[i], m - double(i + 1));
    // Its lower convex hull: a point on or above the line between its neighbours is a step
    // that pays less than the one after it, and is passed over.
    for (const auto& p : points) {
        while (s.hull.size() >= 2) {
            const auto& a = s.hull[s.hull.size() - 2];
            const auto& b = s.hull.back();
            if ((b.second - a.second) * (p.first - a.first) <
                (p.second - a.second) * (b.first - a.first))
                break;
            s.hull.pop_back();
        }
        s.hull.push_back(p);
    }
    return s;
}

// Gives `budget` twips to the columns of text where they put the most cells on one line.
void cellsOnOneLine(const std::vector<ColumnNeeds>& columns, std::vector<double>& widths,
                    double& budget) {
    std::vector<ColumnSteps> all;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].wraps && columns[c].widest > widths[c])
            all.push_back(stepsOf(c, columns[c], widths[c]));
    // The best paying step of all the columns, as long as it is affordable: each column's
    // steps pay less and less, so this is the best use of every twip taken.
    for (;;) {
        ColumnSteps* best = nullptr;
        for (ColumnSteps& s : all)
            if (s.pays() > 0 && (!best || s.pays() > best->pays()))
                best = &s;
        if (!best)
            return;
        const double to = best->hull[best->next].first;
        const double cost = to - widths[best->column];
        if (cost > budget)
            break;
        widths[best->column] = to;
        budget -= cost;
        ++best->next;
    }
    // What is left buys no whole step: it goes where it still brings the most cells onto one
    // line, as long as it brings any.
    for (std::size_t round = 0; round < all.size() && budget > 0; ++round) {
        ColumnSteps* best = nullptr;
        std::size_t gain = 0;
        double to = 0;
        for (ColumnSteps& s : all) {
            const double from = widths[s.column];
            const double upTo = s.widestUpTo(from, from + budget);
            const std::size_t g = s.between(from, upTo);
            if (g > gain) {
                gain = g;
                best = &s;
                to = upTo;
            }
        }
        if (!best)
            return;
        budget -= to - widths[best->column];
        widths[best->column] = to;
    }
}

// Not even the widest words fit: the columns of text are narrowed alike, down to their
// heading's widest word, to the level at which the table fits, or as far as they go.
std::vector<double> squeezed(const std::vector<ColumnNeeds>& columns, double available) {
    const auto total = [&](double level) {
        double sum = 0;
        for (const ColumnNeeds& c : columns)
            sum += c.wraps ? std::max(c.headingWord, std::min(c.least, level)) : c.least;
        return sum;
    };
    double low = 0, high = 0;
    for (const ColumnNeeds& c : columns)
        high = std::max(high, c.least);
    for (int i = 0; i < 60 && total(low) < available; ++i) {
        const double mid = (low + high) / 2;
        (total(mid) <= available ? low : high) = mid;
    }
    std::vector<double> widths;
    for (const ColumnNeeds& c : columns)
        widths.push_back(c.wraps ? std::max(c.headingWord, std::min(c.least, low)) : c.least);
    return widths;
}

} // namespace

std::vector<double> PlanColumnWidths(const std::vector<ColumnNeeds>& columns, double available) {
    const std::size_t n = columns.size();
    std::vector<double> natural(n), widths(n);
    double sumNatural = 0, sumLeast = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const ColumnNeeds& col = columns[c];
        natural[c] = std::max({col.heading, col.widest, col.least});
        widths[c] = col.least;
        sumNatural += natural[c];
        sumLeast += col.least;
    }
    if (n == 0 || sumNatural <= available)
        return natural;
    if (sumLeast > available)
        return squeezed(columns, available);
    double budget = available - sumLeast;
    cellsOnOneLine(columns, widths, budget);
    // Headings on one line where the room allows; they may wrap at their blanks, but a row
    // of headings on one line reads better and costs one line a page.
    double headings = 0;
    for (std::size_t c = 0; c < n; ++c)
        headings += std::max(0.0, std::min(columns[c].heading, natural[c]) - widths[c]);
    if (headings > 0 && budget > 0) {
        const double share = std::min(1.0, budget / headings);
        for (std::size_t c = 0; c < n; ++c)
            widths[c] +=
                std::max(0.0, std::min(columns[c].heading, natural[c]) - widths[c]) * share;
    }
    return FitColumnWidths(natural, widths, available);
}

std::vector<std::pair<std::size_t, std::size_t>> ShareOutColumns(
    const std::vector<double>& minimum, double available) {
    // The runs that filling each page as far as `cap` gives: the fewest for that cap.
    const auto runs = [&](double cap) {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        double sum = 0;
        for (std::size_t c = 0; c < minimum.size(); ++c) {
            if (out.empty() || sum + minimum[c] > cap) {
                out.emplace_back(c, c);
                sum = 0;
            }
            sum += minimum[c];
            out.back().second = c + 1;
        }
        if (out.empty())
            out.emplace_back(0, 0);
        return out;
    };
    const std::size_t fewest = runs(available).size();
    if (fewest == 1)
        return runs(available);
    // The narrowest cap that needs no more runs: the runs fit the page in either case, and
    // this one leaves no page nearly empty beside full ones.
    double low = 0, high = available;
    for (int i = 0; i < 60 && high - low > 0.01; ++i) {
        const double mid = (low + high) / 2;
        (runs(mid).size() <= fewest ? high : low) = mid;
    }
    return runs(high);
}

std::vector<double> FitColumnWidths(const std::vector<double>& natural,
                                    const std::vector<double>& minimum, double available) {
    const std::size_t n = natural.size();
    double total = 0, least = 0, give = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += natural[i];
        least += std::min(minimum[i], natural[i]);
        give += std::max(0.0, natural[i] - minimum[i]);
    }
    if (n == 0 || total <= available)
        return natural;
    std::vector<double> widths(n);
    if (least <= available) {
        // Every column at least as wide as what must not be broken; the room left goes to
        // the columns that can go on over more lines, as much as each would take more.
        const double share = give > 0 ? (available - least) / give : 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double low = std::min(minimum[i], natural[i]);
            widths[i] = low + std::max(0.0, natural[i] - low) * share;
        }
        return widths;
    }
    // Not even that fits: the columns keep what must not be broken, and the page runs on
    // past its margin rather than a number being cut.
    for (std::size_t i = 0; i < n; ++i)
        widths[i] = std::min(minimum[i], natural[i]);
    return widths;
}

} // namespace pdv::preview
