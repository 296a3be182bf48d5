#include "platform/preview/ReportMeasure.h"

#include <algorithm>

#include "platform/base/InParts.h"

namespace pdv::preview {
namespace {

// A cell the report writes for a number (or an empty value): it is never broken.
template <typename View> bool isNumberText(View text) {
    bool digit = false;
    for (const auto ch : text) {
        const char16_t u = QChar(ch).unicode();
        if (u >= '0' && u <= '9')
            digit = true;
        else if (u != ',' && u != '.' && u != '-' && u != '+' && u != 'e' && u != 'E')
            return false;
    }
    return digit || text.isEmpty() || (text.size() == 1 && QChar(text.front()) == u'-');
}

bool measuredWhole(QLatin1StringView) {
    return false;
}
bool measuredWhole(QStringView text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() >= 0x300; });
}

} // namespace

CellChars CellCharsOf(const ReportData& data, std::size_t n) {
    // Rows in parts on Qt's threads, as they are measured after; the parts' findings are
    // joined in the order of their rows.
    const std::size_t rows = data.rowCount();
    const std::size_t parts = base::PartsWorth(rows);
    std::vector<CellChars> found(parts);
    base::RunInParts(parts, parts, [&](std::size_t part) {
        CellChars& out = found[part];
        out.text.assign(n, false);
        for (std::size_t r = rows * part / parts, end = rows * (part + 1) / parts; r < end; ++r) {
            data.forEachCell(r, [&](qsizetype cell, auto t) {
                const auto c = std::size_t(cell);
                if (c >= n)
                    return;
                if (measuredWhole(t)) {
                    out.whole.emplace_back(r, c);
                } else {
                    for (const auto ch : t)
                        out.seen[QChar(ch).unicode()] = true;
                }
                if (!out.text[c] && !isNumberText(t))
                    out.text[c] = true;
            });
        }
    });
    CellChars all = std::move(found.front());
    for (std::size_t part = 1; part < parts; ++part) {
        const CellChars& more = found[part];
        for (std::size_t u = 0; u < all.seen.size(); ++u)
            all.seen[u] = all.seen[u] || more.seen[u];
        all.whole.insert(all.whole.end(), more.whole.begin(), more.whole.end());
        for (std::size_t c = 0; c < n; ++c)
            all.text[c] = all.text[c] || more.text[c];
    }
    return all;
}

void MeasureCells(const ReportData& data, const CellChars& cells, Measurer& m,
                  std::vector<double>& body, std::vector<double>& least,
                  std::vector<std::vector<float>>& cellWidths) {
    const std::size_t n = body.size();
    const std::size_t rows = data.rowCount();
    // A part is worth a thread from some thousands of rows on.
    const std::size_t parts = base::PartsWorth(rows);
    struct Widest {
        std::vector<double> body, least;
    };
    std::vector<Widest> widest(parts, Widest{body, least});
    const Measurer& sums = m;
    const auto measurePart = [&](std::size_t part) {
        Widest& w = widest[part];
        for (std::size_t r = rows * part / parts, end = rows * (part + 1) / parts; r < end; ++r) {
            data.forEachCell(r, [&](qsizetype cell, auto t) {
                const auto c = std::size_t(cell);
                if (c >= n || measuredWhole(t))
                    return;
                double word = 0;
                const double width = sums.summed(t, word);
                w.body[c] = std::max(w.body[c], width);
                w.least[c] = std::max(w.least[c], word);
                if (!cellWidths[c].empty())
                    cellWidths[c][r] = float(width);
            });
        }
    };
    base::RunInParts(parts, parts, measurePart);
    for (const Widest& w : widest)
        for (std::size_t c = 0; c < n; ++c) {
            body[c] = std::max(body[c], w.body[c]);
            least[c] = std::max(least[c], w.least[c]);
        }
    for (const auto& [r, c] : cells.whole) {
        double word = 0;
        const double width = m.width(data.cell(r, qsizetype(c)).toString(), word);
        body[c] = std::max(body[c], width);
        least[c] = std::max(least[c], word);
        if (!cellWidths[c].empty())
            cellWidths[c][r] = float(width);
    }
}

} // namespace pdv::preview
