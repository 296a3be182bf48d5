#include "classification/HandEditedBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "classification/ClassBreaks.h"
#include "classification/EditorSimboli.h"

namespace pdv::classify {
namespace {

const QString kSeparator = QStringLiteral(" - ");

bool isWhole(double value) {
    const double shown = RoundTo15Digits(value);
    return std::floor(shown) == shown;
}

// A column whose values are all whole numbers: its classes meet at the next whole number.
bool wholeColumn(const std::vector<double>& values) {
    return !values.empty() && std::all_of(values.begin(), values.end(), isWhole);
}

struct Range {
    QString lowerText, upperText;
    double lower = 0, upper = 0;
};

std::optional<Range> rangeOf(const QString& valueText) {
    const EstremiClasse b = DividiValoreClasse(valueText);
    const std::optional<double> lo = LeggiEstremo(b.inferiore);
    const std::optional<double> hi = LeggiEstremo(b.superiore);
    if (!lo || !hi)
        return std::nullopt;
    return Range{b.inferiore.trimmed(), b.superiore.trimmed(), *lo, *hi};
}

// Some value of the column lies in [from, to].
bool holdsValue(const std::vector<double>& values, double from, double to) {
    const auto it = std::lower_bound(values.begin(), values.end(), from);
    return it != values.end() && *it <= to;
}

ClassRowsEdit refuse(const QString& text, bool lower) {
    ClassRowsEdit out;
    out.refusal = text;
    out.lowerRefused = lower;
    return out;
}

// A neighbour's label that still reads as its value text follows the new value text.
void setValue(ClassRow& row, const QString& value) {
    if (row.label == row.value)
        row.label = value;
    row.value = value;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

double NextClassStart(double upper, const std::vector<double>& values) {
    if (wholeColumn(values))
        return std::floor(RoundTo15Digits(upper)) + 1;
    double start = isWhole(upper) ? upper + 1 : RoundTo15Digits(upper + 0.1);
    const auto next = std::upper_bound(values.begin(), values.end(), upper);
    if (next != values.end() && *next < start)
        start = *next;
    return start;
}

double PreviousClassEnd(double lower, const std::vector<double>& values) {
    if (wholeColumn(values))
        return std::ceil(RoundTo15Digits(lower)) - 1;
    double end = isWhole(lower) ? lower - 1 : RoundTo15Digits(lower - 0.1);
    const auto after = std::lower_bound(values.begin(), values.end(), lower);
    if (after != values.begin() && *(after - 1) > end)
        end = *(after - 1);
    return end;
}

ClassRowsEdit EditClassBounds(const std::vector<ClassRow>& rows, int index, const QString& lower,
                              const QString& upper, const QString& label,
                              const std::vector<double>& values) {
    const int n = int(rows.size());
    if (index < 0 || index >= n)
        return refuse(QStringLiteral("La riga scelta non è una classe della legenda."), false);
    const std::optional<double> lo = LeggiEstremo(lower);
    const std::optional<double> hi = LeggiEstremo(upper);
    if (!lo || !hi)
        return refuse(QStringLiteral("Occorre inserire un valore valido"), !lo);

    const std::optional<Range> old = rangeOf(rows[size_t(index)].value);
    const bool lowerMoved = !old || old->lower != *lo;
    const bool upperMoved = !old || old->upper != *hi;
    const bool known = !values.empty();

    // The outer rows take whatever lies beyond them: they must say so.
    if (index == 0 && lowerMoved && known && *lo > values.front())
        return refuse(QStringLiteral("ATTENZIONE! La prima classe deve comprendere il valore più "
                                     "piccolo, %1: inserire un valore non superiore a %1.")
                          .arg(ClassNumberText(values.front())),
                      true);
    if (index == n - 1 && upperMoved && known && *hi < values.back())
        return refuse(QStringLiteral("ATTENZIONE! L'ultima classe deve comprendere il valore più "
                                     "grande, %1: inserire un valore non inferiore a %1.")
                          .arg(ClassNumberText(values.back())),
                      false);

    ClassRowsEdit out;
    out.rows = rows;
    ClassRow& edited = out.rows[size_t(index)];
    const QString text = lower.trimmed() + kSeparator + upper.trimmed();
    edited.label = label == edited.value ? text : label;
    edited.value = text;

    if (index + 1 < n && upperMoved) {
        if (const std::optional<Range> next = rangeOf(rows[size_t(index) + 1].value)) {
            const double start = NextClassStart(*hi, values);
            const double end = index + 1 == n - 1 ? kInf : next->upper;
            if (start > next->upper || (known && !holdsValue(values, start, end))) {
                // The largest upper bound that still leaves the next row a value of its own.
                double limit = next->upper;
                if (known) {
                    const auto last = std::upper_bound(values.begin(), values.end(), end);
                    if (last != values.begin())
                        limit = std::min(limit, *(last - 1));
                }
                return refuse(QStringLiteral("ATTENZIONE! La classe successiva resterebbe senza "
                                             "valori: inserire un valore inferiore a %1.")
                                  .arg(ClassNumberText(limit)),
                              false);
            }
            setValue(out.rows[size_t(index) + 1],
                     ClassNumberText(start) + kSeparator + next->upperText);
        }
    }
    if (index > 0 && lowerMoved) {
        if (const std::optional<Range> before = rangeOf(rows[size_t(index) - 1].value)) {
            const double end = PreviousClassEnd(*lo, values);
            const double start = index - 1 == 0 ? -kInf : before->lower;
            if (end < before->lower || (known && !holdsValue(values, start, end))) {
                double limit = before->lower;
                if (known) {
                    const auto first = std::lower_bound(values.begin(), values.end(), start);
                    if (first != values.end())
                        limit = std::max(limit, *first);
                }
                return refuse(QStringLiteral("ATTENZIONE! La classe precedente resterebbe senza "
                                             "valori: inserire un valore superiore a %1.")
                                  .arg(ClassNumberText(limit)),
                              true);
            }
            setValue(out.rows[size_t(index) - 1],
                     before->lowerText + kSeparator + ClassNumberText(end));
        }
    }
    return out;
}

} // namespace pdv::classify
