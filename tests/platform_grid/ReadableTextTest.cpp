// Every text a grid draws must read against the background it is drawn on.
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/grid/DataGrid.h"
#include "platform/grid/ReadableText.h"
#include "support/SqliteFixture.h"

using pdv::grid::ContrastRatio;
using pdv::grid::DataControl;
using pdv::grid::DataGrid;
using pdv::grid::kMinimumTextContrast;
using pdv::grid::ReadableTextColor;

namespace {

const QColor kNero(0, 0, 0);
const QColor kBianco(255, 255, 255);
// The colours the table window draws with: its filtered rows (green, text asked in white),
// the chosen column, the selection of the offscreen style.
const QColor kVerdeFiltro(0, 192, 0);
const QColor kSelezione(48, 140, 198);

TEST(ReadableText, ContrastAsTheGuidelinesMeasureIt) {
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {kNero, kBianco, 21.0},
        {kBianco, kNero, 21.0},
        {kBianco, kBianco, 1.0},
        {QColor(0x76, 0x76, 0x76), kBianco, 4.54}, // the lightest grey that reads on white
        {QColor(255, 0, 0), kBianco, 4.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
}

TEST(ReadableText, EachPairTheGridDrawsReads) {
    const struct {
        const char* where;
        QColor background;
        QColor wanted;
        QColor drawn;
    } cases[] = {
        {"normal rows", kBianco, kNero, kNero},
        {"filtered rows", kVerdeFiltro, kBianco, kNero},
        {"chosen column", DataGrid::ChosenColumnColor(), kNero, kNero},
        {"chosen column under a filter", DataGrid::ChosenColumnColor(), kBianco, kNero},
        {"selected rows", kSelezione, kBianco, kNero},
        {"dark selection keeps white", QColor(0, 0, 128), kBianco, kBianco},
        {"a dark text the caller asked for stays", kBianco, QColor(0, 0, 160), QColor(0, 0, 160)},
        {"no colour asked", kVerdeFiltro, QColor(), kNero},
    };
    for (const auto& c : cases) {
        const QColor drawn = ReadableTextColor(c.background, c.wanted);
        EXPECT_EQ(drawn, c.drawn) << c.where;
        EXPECT_GE(ContrastRatio(c.background, drawn), kMinimumTextContrast) << c.where;
    }
}

TEST(ReadableText, NoBackgroundLosesTheText) {
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const QColor back(r, g, b);
                for (const QColor& wanted : {kNero, kBianco, back}) {
                    const QColor drawn = ReadableTextColor(back, wanted);
                    ASSERT_GE(ContrastRatio(back, drawn), kMinimumTextContrast)
                        << back.name().toStdString() << " " << wanted.name().toStdString();
                }
            }
}

// The grid as drawn: in each state of a cell, the text's own pixels stand out from the cell's
// background by at least the readable contrast.
TEST(ReadableTextGrid, EveryCellReadsInEveryState) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/t.db";
    pdvtest::CreateSqliteDatabase(path, {"CREATE TABLE T (NOME TEXT, POP INTEGER)",
                                         "INSERT INTO T VALUES ('HHHH', 8888), ('MMMM', 4444), "
                                         "('NNNN', 1111)"});
    DataControl control;
    control.setDatabaseName(path);
    control.setConnect(QString());
    control.setRecordSource("select NOME, POP from T");
    DataGrid grid;
    QFont font = grid.font();
    font.setPixelSize(22);
    font.setBold(true);
    grid.setFont(font);
    grid.setDataSource(&control);
    control.Refresh();
    grid.verticalHeader()->setDefaultSectionSize(40);
    grid.resize(500, 260);
    grid.show();
    QCoreApplication::processEvents();

    const struct {
        const char* state;
        int back, fore;
        bool chosen, selected;
    } cases[] = {
        {"normal", int(0x80000005u), int(0x80000008u), false, false},
        {"filtered", 49152, 16777215, false, false},
        {"chosen column", int(0x80000005u), int(0x80000008u), true, false},
        {"chosen column, filtered", 49152, 16777215, true, false},
        {"selected row", int(0x80000005u), int(0x80000008u), false, true},
        {"selected row, filtered, chosen column", 49152, 16777215, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        grid.setBackColor(c.back);
        grid.setForeColor(c.fore);
        grid.setSelStartCol(c.chosen ? 1 : -1);
        grid.setSelEndCol(c.chosen ? 1 : -1);
        grid.ClearSelection();
        if (c.selected)
            grid.AddSelBookmark(1);
        QCoreApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        for (int column : {0, 1}) {
            const QRect cell =
                grid.visualRect(grid.model()->index(1, column)).adjusted(3, 3, -3, -3);
            const QColor background = image.pixelColor(cell.topLeft());
            double best = 1.0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    best = std::max(best, ContrastRatio(background, image.pixelColor(x, y)));
            EXPECT_GE(best, kMinimumTextContrast) << "column " << column;
        }
    }
}

} // namespace
