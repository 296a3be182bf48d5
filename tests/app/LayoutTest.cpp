// The window's layout rules in twips: the minimum size and the splitter's limits.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "AppFixture.h"
#include "app/BandeCoolBar.h"
#include "platform/win/ControlUnits.h"
#include "app/frmMain.h"

using namespace pdv;
using apptest::AppTest;

namespace {

double twipsX(const QWidget* w, int px) {
    return win::PixelsToTwipsX(px, w);
}

} // namespace

TEST_F(AppTest, AWindowDraggedTooSmallSpringsBackToTheMinimumSize) {
    class frmMain& w = startMain();
    w.showNormal();
    w.resize(300, 200);
    EXPECT_GE(win::PixelsToTwipsX(w.frameGeometry().width(), &w), 10000 - 15);
    EXPECT_GE(win::PixelsToTwipsY(w.frameGeometry().height(), &w), 8000 - 15);
    // The map fills the width beside the legend, the legend is as high as the map.
    EXPECT_EQ(w.MapLegend1->height(), w.MapMain->height());
    EXPECT_EQ(w.picSplitter->height(), w.MapMain->height());
}

TEST_F(AppTest, TheSplitterStopsAtItsDesignPositionAndKeepsTheActiveEntry) {
    class frmMain& w = startMain();
    w.showNormal();
    w.resize(1200, 800);
    const int active = w.MapLegend1->ActiveEntry();
    ASSERT_GE(active, 0);

    w.picSplitter_MouseDown(1, 0, 0, 0);
    w.picSplitter_MouseMove(1, 0, -3000, 0);
    EXPECT_NEAR(twipsX(&w, w.picSplitter->x()), 3795, 15);
    w.picSplitter_MouseUp(1, 0, 0, 0);
    EXPECT_NEAR(twipsX(&w, w.MapLegend1->width()), 3790, 15);
    EXPECT_NEAR(twipsX(&w, w.MapMain->x()), 3855, 15);
    EXPECT_EQ(w.MapLegend1->ActiveEntry(), active);
    EXPECT_TRUE(w.MapMain->isVisible());
    EXPECT_FALSE(w.picMappa->isVisible());

    // Dragged a little to the right, the legend widens and the map follows the bar.
    w.picSplitter_MouseDown(1, 0, 0, 0);
    w.picSplitter_MouseMove(1, 0, 1550, 0);
    w.picSplitter_MouseUp(1, 0, 0, 0);
    EXPECT_NEAR(twipsX(&w, w.picSplitter->x()), 5295, 15);
    EXPECT_NEAR(twipsX(&w, w.MapMain->x()), 5355, 15);

    // Past the right edge the map keeps a width of 500.
    w.picSplitter_MouseDown(1, 0, 0, 0);
    w.picSplitter_MouseMove(1, 0, 40000, 0);
    w.picSplitter_MouseUp(1, 0, 0, 0);
    EXPECT_NEAR(twipsX(&w, w.MapMain->width()), 500, 15);
    EXPECT_EQ(w.MapLegend1->ActiveEntry(), active);
}

TEST_F(AppTest, TheSplitterFollowsOnlyTheLeftButton) {
    class frmMain& w = startMain();
    w.showNormal();
    w.resize(1200, 800);
    const int x = w.picSplitter->x();
    w.picSplitter_MouseMove(2, 0, 3000, 0);
    EXPECT_EQ(w.picSplitter->x(), x);
}

TEST(CoolBarBands, BandsThatDoNotFitWrapToANewRow) {
    using app::DisponiBande;
    const QSize tb(700, 30), reg(200, 26), sca(180, 26);
    const struct {
        int width;
        int rows;
        int scaleWidth;
        int regionRow, scaleRow;
    } cases[] = {
        {1600, 1, 180, 0, 0}, // all side by side, the scale frame at its place
        {1032, 1, 100, 0, 0}, // the scale frame narrows to stay on the row
        {1000, 2, 180, 0, 1}, // too narrow even for that: a second row
        {800, 2, 180, 1, 1},  // the region list wraps too
        {600, 2, 180, 1, 1},  // the tool bar is cut to the bar's width
    };
    for (const auto& c : cases) {
        const auto b = DisponiBande(c.width, tb, reg, sca, 100, c.width - 20, 50, 40, 6);
        EXPECT_EQ(b.righe, c.rows) << c.width;
        EXPECT_EQ(b.altezza, 50 + (c.rows - 1) * 40) << c.width;
        EXPECT_EQ(b.fraScala.width(), c.scaleWidth) << c.width;
        EXPECT_EQ(b.fraRegioni.top() >= 50, c.regionRow == 1) << c.width;
        EXPECT_EQ(b.fraScala.top() >= 50, c.scaleRow == 1) << c.width;
        EXPECT_LE(b.tolMain.width(), c.width) << c.width;
        EXPECT_EQ(b.fraScala.right(), c.width - 21) << c.width;
        EXPECT_FALSE(b.tolMain.intersects(b.fraRegioni)) << c.width;
        EXPECT_FALSE(b.tolMain.intersects(b.fraScala)) << c.width;
        EXPECT_FALSE(b.fraRegioni.intersects(b.fraScala)) << c.width;
    }
}

TEST_F(AppTest, TheCoolBarsBandsNeverOverlapAndTheMapStandsBelowThem) {
    class frmMain& w = startMain();
    w.showNormal();
    const int minimum = win::TwipsToPixelsX(10000, &w);
    for (const int width : {minimum, 800, 1024, 1280, 1600, 2400}) {
        w.resize(width, 800);
        const QRect tool = w.tolMain->geometry(), regions = w.fraRegioni->geometry(),
                    scale = w.fraScala->geometry();
        EXPECT_FALSE(tool.intersects(regions)) << width;
        EXPECT_FALSE(tool.intersects(scale)) << width;
        EXPECT_FALSE(regions.intersects(scale)) << width;
        for (const QRect& band : {tool, regions, scale}) {
            EXPECT_TRUE(w.colMain->rect().contains(band)) << width;
            EXPECT_GT(band.width(), 0) << width;
        }
        // The scale box shows a scale whole, and keeps to the right edge.
        EXPECT_GE(w.txtScala->width(), w.txtScala->fontMetrics().horizontalAdvance("9.999.999"))
            << width;
        EXPECT_NEAR(twipsX(&w, w.colMain->x() + scale.right()), twipsX(&w, w.width()) - 300, 120)
            << width;
        // What stands below the bar keeps clear of it and of the status bar.
        const int barBottom = w.colMain->geometry().bottom();
        for (const QWidget* c : std::initializer_list<const QWidget*>{w.MapMain, w.MapLegend1,
                                                                      w.picSplitter}) {
            EXPECT_GT(c->y(), barBottom) << width;
            EXPECT_LE(c->mapTo(&w, QPoint(0, c->height())).y(), w.sbrMain->y()) << width;
        }
    }
}
