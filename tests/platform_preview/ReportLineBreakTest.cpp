// How the table report breaks its lines: text wraps only at blanks, a column is at least as
// wide as its widest word, and a table whose widest words the page cannot hold keeps its
// readable type and has its columns shared out over pages side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"

using namespace pdv;
using preview::ColumnNeeds;
using preview::PageBox;
using preview::PageText;

namespace {

// The columns of a report, the room for them and the widths the report must give them.
struct PlanCase {
    const char* name;
    std::vector<ColumnNeeds> columns;
    double available;
    std::vector<double> expected;
};

void expectPlans(const std::vector<PlanCase>& cases, double tolerance) {
    for (const PlanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> widths = preview::PlanColumnWidths(c.columns, c.available);
        ASSERT_EQ(widths.size(), c.expected.size());
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], c.expected[i], tolerance) << i;
    }
}

// Widths of the columns as the report plans them, one case per rule.
TEST(ReportLineBreak, ColumnWidthsGiveTheRoomWhereItPutsTheMostCellsOnOneLine) {
    const auto cells = [](std::initializer_list<std::pair<int, float>> groups) {
        std::vector<float> out;
        for (const auto& [count, width] : groups)
            out.insert(out.end(), std::size_t(count), width);
        return out;
    };
    const ColumnNeeds code{700, 700, 700, 400, false, {}};
    expectPlans(
        {
            {"room enough: every column on one line",
             {code, {600, 600, 1000, 3000, true, cells({{5, 3000}})}},
             5000,
             {700, 3000}},
            {"the names take the room that puts forty more on one line, the notes none",
             {code,
              {600, 600, 1000, 3000, true, cells({{50, 1000}, {40, 1500}, {10, 3000}})},
              {600, 600, 1000, 5000, true, cells({{90, 1000}, {10, 5000}})}},
             3200,
             {700, 1500, 1000}},
            {"a heading wraps at its blank before a value does",
             {{2000, 1100, 1100, 500, false, {}},
              {600, 600, 1000, 1400, true, cells({{100, 1400}})}},
             2500,
             {1100, 1400}},
            {"what buys no whole step goes where it still brings a cell onto one line",
             {code, {600, 600, 1000, 4000, true, cells({{1, 1100}, {10, 1200}, {1, 4000}})}},
             1850,
             {700, 1150}},
        },
        0.01);
}

// Only a column wider than the page on its own is made narrower than a word: columns of text
// alike and never below their heading's widest word; numbers stay whole, past the margin if
// they must.
TEST(ReportLineBreak, TooLongWordsNarrowOnlyTheColumnsOfText) {
    expectPlans(
        {
            {"the text columns narrowed to one level",
             {{800, 800, 800, 800, false, {}},
              {600, 500, 3000, 3000, true, {3000}},
              {600, 900, 1200, 1200, true, {1200}}},
             3000,
             {800, 1100, 1100}},
            {"a heading's word and a number stay whole past the margin",
             {{2000, 2000, 2000, 2000, false, {}}, {1500, 1500, 3000, 3000, true, {3000}}},
             3000,
             {2000, 1500}},
        },
        0.5);
}

// Runs of consecutive columns that each fit the page, as few as there can be and as even.
TEST(ReportLineBreak, ColumnsTooWideForThePageAreSharedOutOverPagesSideBySide) {
    using Runs = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case {
        const char* name;
        std::vector<double> minimum;
        double available;
        Runs expected;
    };
    const Case cases[] = {
        {"all on one page", {1000, 2000, 3000}, 6000, {{0, 3}}},
        {"no columns: one empty page", {}, 6000, {{0, 0}}},
        {"two pages, shared evenly rather than one full and one nearly empty",
         {1000, 1000, 1000, 1000, 1000, 1000, 1000}, 6000, {{0, 4}, {4, 7}}},
        {"a column wider than the page on its own", {1000, 9000, 1000}, 6000,
         {{0, 1}, {1, 2}, {2, 3}}},
        {"the order of the columns kept", {4000, 1000, 4000, 1000}, 6000, {{0, 2}, {2, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview::ShareOutColumns(c.minimum, c.available), c.expected);
    }
}

// A report of `data` rendered in `orientation`, its type `size` points.
struct Rendered {
    preview::ReportDefinition d;
    preview::VSPrinter vs;
};

std::unique_ptr<Rendered> renderReport(const preview::ReportData& data, int orientation,
                                       double size = 9) {
    auto out = std::make_unique<Rendered>();
    out->d.titles = data.headings;
    out->d.fields = data.headings;
    out->d.orientation = orientation;
    out->d.font.size = size;
    out->d.headerFont.size = size;
    preview::ReportEngine::Render(out->d, data, out->vs);
    return out;
}

// The texts of a report's cells, each with the box it lies in: headings in the filled boxes,
// values in the others.
struct CellText {
    PageText text;
    PageBox box;
    int page = 0;
};

std::vector<CellText> cellTexts(const preview::VSPrinter& vs) {
    std::vector<CellText> out;
    const auto& pages = vs.Document().pages;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto boxes = pages[p].boxes();
        for (const PageText& t : pages[p].texts()) {
            const auto in = std::find_if(boxes.begin(), boxes.end(), [&](const PageBox& b) {
                return t.x >= b.x1 && t.x < b.x2 && t.y >= b.y1 && t.y < b.y2;
            });
            if (in != boxes.end())
                out.push_back({t, *in, int(p)});
        }
    }
    return out;
}

// Municipalities as their table gives them: short codes under long headings, names of one
// word and of many, one bilingual name of a single long word, and measures; `extra` more
// columns of codes and names after them.
preview::ReportData municipalities(int extra = 0) {
    preview::ReportData data;
    data.headings = {"CODICE DELLA REGIONE",
                     "COD_PRO",
                     "COMUNE",
                     "NOME_BIL",
                     "POP2011",
                     "AREA",
                     "PERIMETER",
                     "SIGLA",
                     "ALTITUD",
                     "CAPOLUOGO",
                     "PROG_MONT"};
    for (int e = 0; e < extra; ++e)
        data.headings << QStringLiteral("%1_%2").arg(e % 2 ? "DENOMINAZIONE" : "CODICE").arg(e);
    const char* names[][2] = {
        {"Alpignano", "Alpignano"},
        {"Andrate", "Andrate"},
        {"Baldissero Canavese", "Baldissero Canavese"},
        {"Sardigliano", "Sardigliano"},
        {"San Salvatore Monferrato", "San Salvatore Monferrato"},
        {"Solonghello", "Solonghello"},
        {"San Valentino in Abruzzo Citeriore", "San Valentino in Abruzzo Citeriore"},
        {"Castelbello-Ciardes", "Castelbello-Ciardes/Kastelbell-Tschars"},
        {"Cortaccia sulla strada del vino",
         "Cortaccia sulla strada del vino/Kurtatsch an der Weinstraße"},
        {"Challand-Saint-Anselme", "Challand-Saint-Anselme"},
    };
    for (int i = 0; i < 60; ++i) {
        const auto& n = names[i % 10];
        QStringList row = {QStringLiteral("0%1").arg(i % 9 + 1), QStringLiteral("00%1").arg(i % 7),
                           QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                           QString::number(1000 + 37 * i), QStringLiteral("%1,3").arg(10092031 + i),
                           QStringLiteral("%1,1").arg(12803 + i), "TO", QString::number(315 + i),
                           "0", i % 3 ? QStringLiteral("0100%1").arg(i % 10) : QStringLiteral("-")};
        for (int e = 0; e < extra; ++e)
            row << (e % 2 ? QString::fromUtf8(names[(i + e) % 10][1])
                          : QStringLiteral("%1").arg(100000 + i * 7 + e));
        data.appendRow(row);
    }
    return data;
}

// The words of every cell of `data`, as many times as they occur.
std::map<QString, int> wordsOf(const preview::ReportData& data) {
    std::map<QString, int> words;
    for (std::size_t r = 0; r < data.rowCount(); ++r)
        for (qsizetype c = 0; c < data.cellCount(r); ++c)
            for (const QString& w : data.cell(r, c).toString().split(' ', Qt::SkipEmptyParts))
                ++words[w];
    return words;
}

// Portrait and landscape, few and many columns, and a definition that asks for a type too
// small to read: every cell set in one type not under 7 points on either paper, inside its
// column and its page, every word of the table printed once and whole.
TEST(ReportLineBreak, EveryCellIsReadableAndInsideItsColumnOnEitherPage) {
    preview::ReportData few;
    few.headings = {"CODICE", "NOTA"};
    for (int i = 0; i < 40; ++i)
        few.appendRow({QStringLiteral("C%1").arg(i),
                       QStringLiteral("una nota che va a capo nella sua colonna ").repeated(1 + i % 4)});
    const preview::ReportData many = municipalities();
    const preview::ReportData tooMany = municipalities(14);
    struct Case {
        const char* name;
        const preview::ReportData* data;
        double size;    // the type the definition asks for
        double printed; // the type the cells are printed in
    };
    const Case cases[] = {
        {"few columns", &few, 9, 9},
        {"the municipalities' columns", &many, 9, 9},
        {"more columns than a landscape page holds", &tooMany, 9, 9},
        {"a definition's type too small to read", &many, 5, 7},
    };
    for (const Case& c : cases) {
        for (const int orientation : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (orientation ? ", landscape" : ", portrait"));
            const auto report = renderReport(*c.data, orientation, c.size);
            const double right = report->vs.Document().widthTwips - report->d.right;
            std::map<QString, int> printed;
            const QStringList headingWords = c.data->headings.join(' ').split(' ');
            for (const CellText& t : cellTexts(report->vs)) {
                EXPECT_NEAR(t.text.font.size, c.printed, 1e-9) << t.text.text.toStdString();
                EXPECT_LE(t.text.x + t.text.width, t.box.x2 + 0.5) << t.text.text.toStdString();
                EXPECT_LE(t.text.y + t.text.height, t.box.y2 + 0.5) << t.text.text.toStdString();
                EXPECT_GE(t.box.x1, report->d.left - 0.5) << t.page;
                EXPECT_LE(t.box.x2, right + 0.5) << t.page;
                for (const QString& w : t.text.text.split(' ', Qt::SkipEmptyParts)) {
                    if (!t.box.filled)
                        ++printed[w];
                    else
                        EXPECT_TRUE(headingWords.contains(w)) << w.toStdString();
                }
            }
            EXPECT_EQ(printed, wordsOf(*c.data));
        }
    }
}

// A word that no page holds is the one thing broken: in pieces that each fit its column,
// in the definition's type.
TEST(ReportLineBreak, AWordWiderThanThePageIsTheOnlyThingBroken) {
    preview::ReportData data;
    data.headings = {"CODICE", "INDIRIZZO"};
    const QString word = QString(300, QChar('w'));
    data.appendRow({"A1", "vedi " + word});
    data.appendRow({"A2", "Trento"});
    const auto report = renderReport(data, 0);
    QString joined;
    bool code = false;
    for (const CellText& t : cellTexts(report->vs)) {
        EXPECT_NEAR(t.text.font.size, 9, 1e-9);
        EXPECT_LE(t.text.x + t.text.width, t.box.x2 + 0.5) << t.text.text.size();
        EXPECT_LE(t.box.x2, report->vs.Document().widthTwips - report->d.right + 0.5);
        if (t.text.text.startsWith('w'))
            joined += t.text.text;
        code = code || t.text.text == "A1";
    }
    EXPECT_EQ(joined, word);
    EXPECT_TRUE(code);
}

} // namespace
