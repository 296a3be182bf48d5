#include "classification/ClassBreaks.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/data/Recordset.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "services/NumeriLocali.h"

namespace pdv::classify {
namespace {

ClassBreaksResult failure(ClassStatus status, const QString& message) {
    ClassBreaksResult r;
    r.status = status;
    r.message = message;
    return r;
}

// What stops a method before it computes anything: a column that could not be read, a
// column without values, a class count below one.
bool refused(const ClassValues& values, int classes, ClassBreaksResult& out) {
    if (!values.ok()) {
        out = failure(values.status, values.message);
        return true;
    }
    if (values.numbers.empty()) {
        out = failure(ClassStatus::NoValues, NoValuesText());
        return true;
    }
    if (classes < kMinClasses) {
        out =
            failure(ClassStatus::InvalidClassCount,
                    QStringLiteral("Il numero di classi deve essere almeno %1.").arg(kMinClasses));
        return true;
    }
    return false;
}

} // namespace

QString NoValuesText() {
    return QStringLiteral("Il campo scelto non contiene valori: non ci sono classi da calcolare.");
}

namespace {

// A bound whose text shows no decimals.
bool isWhole(double value) {
    const double shown = RoundTo15Digits(value);
    return std::floor(shown) == shown;
}

// The break search over the ordered rows: the Nulls first, as the database orders them,
// then the values in ascending order. Rows are counted from 0 over the Nulls and the values
// together, so the step of the first search divides the rows after the Nulls while its
// shortened first move is decided on all rows, as the class ends have always fallen.
class QuantileSearch {
public:
    QuantileSearch(const std::vector<double>& sorted, std::int64_t nulls, int classes)
        : values_(sorted), nulls_(nulls), rows_(nulls + std::int64_t(sorted.size())),
          total_(classes), bounds_(size_t(classes) + 1, 0.0) {}

    // The upper bounds of the classes found, the last one always the largest value.
    std::vector<double> run() {
        std::int64_t remaining = total_; // classes still to be bounded
        std::int64_t start = 0;          // row where the search starts
        for (;;) {
            const std::optional<std::int64_t> next = search(remaining, start);
            if (!next)
                break;
            remaining = total_ - (current_ - 1);
            start = *next;
        }
        bounds_.resize(size_t(count_));
        return bounds_;
    }

private:
    bool isNull(std::int64_t row) const { return row < nulls_; }
    double at(std::int64_t row) const { return values_[size_t(row - nulls_)]; }

    void finish(std::int64_t classes) { count_ = classes; }

    // One search for `r` classes from row `p`. Returns the row where the next search starts
    // after a run of equal values, or nothing when the search has ended.
    std::optional<std::int64_t> search(std::int64_t r, std::int64_t p) {
        const std::int64_t rest = rows_ - p;
        std::int64_t row = p;
        if (r == 1 || p >= rows_) {
            bounds_[size_t(current_ - 1)] = at(rows_ - 1);
            finish(current_);
            return std::nullopt;
        }
        while (row < rows_ && isNull(row))
            ++row;
        if (row >= rows_) {
            finish(current_ - 1);
            return std::nullopt;
        }
        const std::int64_t step = (rows_ - row) / r;
        const bool shortened = rest % r == 0;
        bool first = true;
        for (std::int64_t k = current_; k <= total_; ++k) {
            row += first && shortened ? step - 1 : step;
            first = false;
            if (k == total_ && k > 1) {
                bounds_[size_t(total_ - 1)] = at(rows_ - 1);
                finish(total_);
                return std::nullopt;
            }
            // The rows ran out (or, which the class count limited to the values rules out,
            // the cursor stands on a Null): the classes bounded so far are the result.
            if (row >= rows_ || row < 0 || isNull(row)) {
                finish(current_);
                return std::nullopt;
            }
            const double v = at(row);
            if (k <= 1 || v > bounds_[size_t(k - 2)]) {
                bounds_[size_t(k - 1)] = v;
                current_ = k;
                continue;
            }
            // The class would end on the bound of the class before: it ends on the first
            // greater value instead, and the rows after that value's run are divided anew.
            const double before = bounds_[size_t(k - 2)];
            while (row < rows_ && at(row) == before)
                ++row;
            if (row >= rows_) {
                finish(current_);
                return std::nullopt;
            }
            bounds_[size_t(k - 1)] = at(row);
            current_ = k;
            while (row < rows_ && at(row) == bounds_[size_t(k - 1)])
                ++row;
            if (row >= rows_) {
                finish(current_);
                return std::nullopt;
            }
            current_ = k + 1;
            return row + 1;
        }
        finish(current_);
        return std::nullopt;
    }

    const std::vector<double>& values_;
    std::int64_t nulls_;
    std::int64_t rows_;
    std::int64_t total_;
    std::vector<double> bounds_;
    std::int64_t current_ = 1; // number of the class (from 1) whose bound is stored last
    std::int64_t count_ = 0;
};

QLocale ungroupedUserLocale() {
    QLocale l = UserLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

} // namespace

ClassValues ReadClassValues(const QVariantList& column) {
    ClassValues out;
    out.numbers.reserve(size_t(column.size()));
    for (qsizetype i = 0; i < column.size(); ++i) {
        const QVariant& v = column[i];
        if (v.isNull()) {
            ++out.nulls;
            continue;
        }
        bool ok = false;
        double number = 0;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Double:
        case QMetaType::Float:
            number = v.toDouble(&ok);
            break;
        case QMetaType::QString:
            try {
                number = LeggiNumero(v.toString());
                ok = true;
            } catch (const AppError&) {
                ok = false;
            }
            break;
        default:
            break;
        }
        if (!ok || !std::isfinite(number)) {
            out.numbers.clear();
            out.nulls = 0;
            out.status = ClassStatus::UnreadableValue;
            out.message = QStringLiteral("Il valore \"%1\" della riga %2 non è un numero: il "
                                         "campo non può essere classificato.")
                              .arg(v.toString())
                              .arg(i + 1);
            return out;
        }
        out.numbers.push_back(number);
    }
    return out;
}

ClassValues ReadClassValues(const data::Recordset& rows, int column) {
    QVariantList values;
    values.reserve(qsizetype(rows.rows().size()));
    for (const QVariantList& row : rows.rows())
        values.push_back(column >= 0 && column < row.size() ? row[column] : QVariant());
    return ReadClassValues(values);
}

QString ClassBreaksResult::rowText(int index) const {
    const ClassBound& c = classes.at(size_t(index));
    return ClassRowText(c.lower, c.upper);
}

ClassBreaksResult QuantileBreaks::calculateBreaks(const ClassValues& values, int classes) {
    ClassBreaksResult result;
    if (refused(values, classes, result))
        return result;
    std::vector<double> sorted = values.numbers;
    std::sort(sorted.begin(), sorted.end());
    // At most one class per value: a class count above the values would leave the search
    // nothing to stand on but Nulls.
    const int total = int(std::min<std::int64_t>(classes, std::int64_t(sorted.size())));
    std::vector<double> bounds = QuantileSearch(sorted, values.nulls, total).run();
    // The last class ends on the largest value even when the class before already did:
    // such a class holds no value and would show an inverted range.
    if (bounds.size() >= 2 && bounds.back() <= bounds[bounds.size() - 2])
        bounds.pop_back();

    double lower = sorted.front();
    result.classes.reserve(bounds.size());
    for (double upper : bounds) {
        // A whole bound breaks a unit above, a decimal one a tenth above, but never beyond
        // the next value of the data: every value is drawn in the class whose row shows it.
        double brk = isWhole(upper) ? upper + 1 : RoundTo15Digits(upper + 0.1);
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), upper);
        if (next != sorted.end() && *next < brk)
            brk = *next;
        result.classes.push_back({lower, upper, brk});
        lower = brk;
    }
    return result;
}

ClassBreaksResult RegularIntervalBreaks::calculateBreaks(const ClassValues& values, int classes) {
    ClassBreaksResult result;
    if (refused(values, classes, result))
        return result;
    const auto [minIt, maxIt] = std::minmax_element(values.numbers.begin(), values.numbers.end());
    const double min = *minIt, max = *maxIt;
    // Every value the same: further classes would only repeat "5 - 5".
    if (max == min)
        classes = 1;
    const double step = (max - min) / classes;
    result.classes.reserve(size_t(classes));
    double lower = min;
    for (int k = 0; k < classes - 1; ++k) {
        const double raw = min + (k + 1) * step;
        // Whole-number inner bounds read well for wide classes; for narrow ones they would
        // cut classes down to nothing or turn them over.
        const double upper = step >= 1 ? std::floor(raw) : RoundTo15Digits(raw);
        result.classes.push_back({lower, upper, upper});
        lower = upper;
    }
    result.classes.push_back({lower, max, max});
    return result;
}

double RoundTo15Digits(double value) {
    if (!std::isfinite(value))
        return value;
    return QByteArray::number(value, 'g', 15).toDouble();
}

QString ClassNumberText(double value) {
    return ungroupedUserLocale().toString(value + 0.0, 'G', 15);
}

QString ClassRowText(double lower, double upper) {
    return ClassNumberText(lower) + QStringLiteral(" - ") + ClassNumberText(upper);
}

ClassCountCheck CheckClassCount(std::int64_t classes) {
    if (classes >= 500)
        return ClassCountCheck::Refuse;
    if (classes > 50)
        return ClassCountCheck::Ask;
    return ClassCountCheck::Proceed;
}

QString ClassCountQuestionText() {
    return QStringLiteral("Attenzione!\r\nSono presenti più di 50 valori differenti, "
                          "l'operazione di classificazione potrebbe richiedere alcuni minuti. "
                          "Procedere?");
}

QString ClassCountRefusalText() {
    return QStringLiteral("Attenzione!\r\nSono presenti più di 500 valori differenti.\r\n"
                          "L'operazione di classificazione mediante il criterio dei Valori Unici "
                          "non è possibile.");
}

int ClassCountPreselection(int gridRows) {
    constexpr int fallback = 4; // "5"
    const double v = (double(gridRows) - 2.0) / 2.0 - 1.0;
    if (v >= kMaxClasses)
        return fallback;
    const double entry = std::nearbyint(v); // half to even
    if (entry < 0 || entry >= kMaxClasses)
        return fallback;
    return int(entry);
}

int GridClassCount(int gridRows) {
    const double n = std::nearbyint((double(gridRows) - 2.0) / 2.0);
    return n > 0 ? int(n) : 0;
}

} // namespace pdv::classify
