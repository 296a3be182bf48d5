// How the table report breaks its lines: text wraps only at blanks, a column is at least as
// wide as its widest word, and a page that cannot hold the widest words sets the table in a
// smaller type rather than break one.
#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>
#include <map>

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

// Only when not even the smallest type holds the widest words are the columns of text made
// narrower than a word, alike and never below their heading's widest word; numbers stay
// whole, past the margin if they must.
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

// What a report drew: the texts of each column, and its rows.
struct Drawn {
    std::vector<std::vector<PageText>> columns; // texts below the headings' top, by column
    std::vector<PageBox> heads;
    int rows = 0, wrapped = 0; // body rows, and those taller than one line
    double bodySize = 0;
};

Drawn drawnReport(const preview::VSPrinter& vs) {
    Drawn out;
    for (const auto& page : vs.Document().pages) {
        std::vector<PageBox> heads;
        for (const PageBox& b : page.boxes())
            if (b.filled)
                heads.push_back(b);
        if (out.heads.empty())
            out.heads = heads;
        out.columns.resize(heads.size());
        double line = 0;
        for (const PageText& t : page.texts()) {
            if (heads.empty() || t.y < heads.front().y1)
                continue;
            for (std::size_t c = 0; c < heads.size(); ++c)
                if (t.x >= heads[c].x1 && t.x < heads[c].x2)
                    out.columns[c].push_back(t);
            if (t.y >= heads.front().y2) {
                out.bodySize = t.font.size;
                line = t.height;
            }
        }
        for (const PageBox& b : page.boxes())
            if (!b.filled && !heads.empty() && b.x1 == heads.front().x1) {
                ++out.rows;
                out.wrapped += b.y2 - b.y1 > 1.5 * line + 60;
            }
    }
    return out;
}

// Municipalities as their table gives them: short codes under long headings, names of one
// word and of many, one bilingual name of a single long word, and measures.
preview::ReportData municipalities() {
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
        data.appendRow({QStringLiteral("0%1").arg(i % 9 + 1), QStringLiteral("00%1").arg(i % 7),
                        QString::fromUtf8(n[0]), QString::fromUtf8(n[1]),
                        QString::number(1000 + 37 * i), QStringLiteral("%1,3").arg(10092031 + i),
                        QStringLiteral("%1,1").arg(12803 + i), "TO", QString::number(315 + i), "0",
                        i % 3 ? QStringLiteral("0100%1").arg(i % 10) : QStringLiteral("-")});
    }
    return data;
}

// Every line a column shows is made of whole words of its heading or of its cells, and the
// column is as wide as the widest of them in the type it is set in.
void expectWholeWords(const Drawn& drawn, const preview::ReportData& data) {
    for (std::size_t c = 0; c < drawn.heads.size(); ++c) {
        QSet<QString> words;
        for (const QString& w : data.headings[qsizetype(c)].split(' ', Qt::SkipEmptyParts))
            words.insert(w);
        for (std::size_t r = 0; r < data.rowCount(); ++r)
            for (const QString& w :
                 data.cell(r, qsizetype(c)).toString().split(' ', Qt::SkipEmptyParts))
                words.insert(w);
        const double width = drawn.heads[c].x2 - drawn.heads[c].x1;
        for (const PageText& t : drawn.columns[c])
            for (const QString& w : t.text.split(' ', Qt::SkipEmptyParts)) {
                EXPECT_TRUE(words.contains(w)) << "column " << c << ": " << w.toStdString();
                EXPECT_LE(preview::MeasureTwips(t.font, w).width(), width) << w.toStdString();
            }
    }
}

TEST(ReportLineBreak, NoWordIsBrokenOnEitherPageAndALandscapePageWrapsNoMoreRows) {
    const preview::ReportData data = municipalities();
    std::map<int, Drawn> drawn;
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        preview::ReportDefinition d;
        d.titles = data.headings;
        d.fields = d.titles;
        d.orientation = orientation;
        preview::VSPrinter vs;
        preview::ReportEngine::Render(d, data, vs);
        drawn[orientation] = drawnReport(vs);
        const Drawn& page = drawn[orientation];
        ASSERT_EQ(page.heads.size(), 11u);
        EXPECT_EQ(page.rows, 60);
        expectWholeWords(page, data);
        // Set in a smaller type where the widest words ask for it, not below the floor.
        EXPECT_GE(page.bodySize, 5);
        EXPECT_LE(page.bodySize, 9);
        if (orientation == 1)
            continue;
        // The codes' column is narrower than its heading on one line: the heading wraps.
        const PageText* heading = nullptr;
        for (const PageText& t : page.columns[0])
            if (t.y < page.heads[0].y2)
                heading = &t;
        ASSERT_NE(heading, nullptr);
        EXPECT_LT(page.heads[0].x2 - page.heads[0].x1,
                  preview::MeasureTwips(heading->font, "CODICE DELLA REGIONE").width());
    }
    EXPECT_GT(drawn[1].bodySize, drawn[0].bodySize);
    EXPECT_LE(drawn[1].wrapped, drawn[0].wrapped);
}

// A word that not even the smallest type fits on the page is the one thing broken: in
// pieces that each fit its column, the table set in the smallest type.
TEST(ReportLineBreak, AWordWiderThanThePageIsBrokenInTheSmallestType) {
    preview::ReportData data;
    data.headings = {"CODICE", "INDIRIZZO"};
    const QString word = QString(300, QChar('w'));
    data.appendRow({"A1", "vedi " + word});
    data.appendRow({"A2", "Trento"});
    preview::ReportDefinition d;
    d.titles = data.headings;
    d.fields = d.titles;
    preview::VSPrinter vs;
    preview::ReportEngine::Render(d, data, vs);
    const Drawn drawn = drawnReport(vs);
    ASSERT_EQ(drawn.heads.size(), 2u);
    EXPECT_NEAR(drawn.bodySize, 5, 0.01);
    EXPECT_LE(drawn.heads.back().x2, vs.Document().widthTwips - d.right + 0.5);
    QString joined;
    for (const PageText& t : drawn.columns[1]) {
        if (t.text.startsWith('w')) {
            joined += t.text;
            EXPECT_LE(t.width, drawn.heads[1].x2 - drawn.heads[1].x1) << t.text.size();
        }
    }
    EXPECT_EQ(joined, word);
    EXPECT_NE(vs.Document().pages.at(0).findText("A1"), nullptr);
}

} // namespace
