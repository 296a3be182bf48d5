#include <gtest/gtest.h>

#include "MapTestSupport.h"

using namespace pdv::map;
using namespace maptest;

TEST(MapRectObj, ScaleByWorksAboutTheCentre) {
    struct Case {
        double factor, width, height;
    };
    for (const Case& c : {Case{0.5, 50, 10}, Case{3, 300, 60}, Case{1, 100, 20}, Case{-2, 200, 40},
                          Case{0, 0, 0}}) {
        MapRectObj r(0, 20, 100, 0); // left, top, right, bottom
        r.ScaleBy(c.factor);
        EXPECT_DOUBLE_EQ(r.Width(), c.width) << c.factor;
        EXPECT_DOUBLE_EQ(r.Height(), c.height) << c.factor;
        EXPECT_DOUBLE_EQ(r.Midpoint().X, 50);
        EXPECT_DOUBLE_EQ(r.Midpoint().Y, 10);
    }
    MapRectObj point(5, 7, 5, 7);
    point.ScaleBy(7);
    EXPECT_EQ(point, MapRectObj(5, 7, 5, 7));
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(300, 100);
        map.Layers().Add(NewLayer(WriteSquares(folder.path())));
    }
    pdvtest::TempProgramFolder folder;
    MapControl map;
};

TEST_F(ViewTest, TheFirstLayerSetsTheViewAndEveryExtentReadIsACopy) {
    EXPECT_EQ(map.WholeExtent(), MapRectObj(0, 100, 300, 0));
    MapRectObj e = map.Extent();
    EXPECT_DOUBLE_EQ(e.Edge1(), 0);
    EXPECT_DOUBLE_EQ(e.Edge2(), 100);
    EXPECT_DOUBLE_EQ(e.Edge3(), 300);
    EXPECT_DOUBLE_EQ(e.Edge4(), 0);
    e.ScaleBy(0.5);
    EXPECT_DOUBLE_EQ(map.Extent().Width(), 300);
    map.setExtent(e);
    EXPECT_DOUBLE_EQ(map.Extent().Width(), 150);
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().X, 150);
}

TEST_F(ViewTest, AnExtentIsShownWholeAndCentred) {
    // Taller than the control's shape: the width grows to keep the aspect.
    map.setExtent(MapRectObj(100, 100, 150, 0));
    const MapRectObj e = map.Extent();
    EXPECT_DOUBLE_EQ(e.Height(), 100);
    EXPECT_DOUBLE_EQ(e.Width(), 300);
    EXPECT_DOUBLE_EQ(e.Midpoint().X, 125);
    // A rectangle of no size centres the view on its point at the same scale.
    map.setExtent(MapRectObj(40, 60, 40, 60));
    EXPECT_DOUBLE_EQ(map.Extent().Width(), 300);
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().X, 40);
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().Y, 60);
    map.CenterOn(10, 20);
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().X, 10);
    EXPECT_DOUBLE_EQ(map.Extent().Width(), 300);
}

TEST_F(ViewTest, ControlUnitsAreTwips) {
    // 96 dots per inch offscreen: 15 twips to a pixel, one map unit to a pixel here.
    EXPECT_DOUBLE_EQ(map.twipsPerPixel(), 15);
    const MapPointObj p = map.ToMapPoint(150 * 15, 25 * 15);
    EXPECT_DOUBLE_EQ(p.X, 150);
    EXPECT_DOUBLE_EQ(p.Y, 75);
    EXPECT_DOUBLE_EQ(map.ToMapDistance(200), 200.0 / 15);
    EXPECT_DOUBLE_EQ(map.Width(), 4500);
    EXPECT_DOUBLE_EQ(map.Height(), 1500);
    map.setWidth(6000);
    EXPECT_EQ(map.width(), 400);
}
