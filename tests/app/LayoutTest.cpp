// The window's layout rules in twips: the minimum size and the splitter's limits.
#include <QFrame>
#include <QLabel>

#include "AppFixture.h"
#include "app/Twips.h"
#include "app/frmMain.h"

using namespace pdv;
using apptest::AppTest;

namespace {

double twipsX(const QWidget* w, int px) {
    return app::PixelsToTwipsX(px, w);
}

} // namespace

TEST_F(AppTest, AWindowDraggedTooSmallSpringsBackToTheMinimumSize) {
    class frmMain& w = startMain();
    w.showNormal();
    w.resize(300, 200);
    EXPECT_GE(app::PixelsToTwipsX(w.frameGeometry().width(), &w), 10000 - 15);
    EXPECT_GE(app::PixelsToTwipsY(w.frameGeometry().height(), &w), 8000 - 15);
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
