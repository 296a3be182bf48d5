#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "MapTestSupport.h"

using namespace pdv::map;
using namespace maptest;

namespace {

class DragTest : public ::testing::Test {
protected:
    void SetUp() override {
        map.resize(300, 100);
        map.Layers().Add(NewLayer(WriteSquares(folder.path())));
        map.Layers(0).Symbol().Color = ColorInt(0, 0, 255);
        map.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&map));
    }
    // Moves to `to` and releases there once the press handler runs its drag.
    void scheduleDrag(QPoint to) {
        QTimer::singleShot(0, &map, [this, to] {
            QTest::mouseMove(&map, to);
            EXPECT_NE(map.dragState(), MapControl::DragState::Idle);
            QTest::mouseRelease(&map, Qt::LeftButton, {}, to);
        });
    }
    pdvtest::TempProgramFolder folder;
    MapControl map;
};

} // namespace

TEST_F(DragTest, MouseDownCarriesTwipsAndDragRectangleReturnsTheBand) {
    MapRectObj band;
    double downX = 0, downY = 0;
    int button = 0;
    QObject::connect(&map, &MapControl::MouseDown, &map, [&](int b, int, double x, double y) {
        button = b;
        downX = x;
        downY = y;
        band = map.DragRectangle();
    });
    scheduleDrag(QPoint(80, 70));
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(button, 1);
    EXPECT_DOUBLE_EQ(downX, 300);
    EXPECT_DOUBLE_EQ(downY, 150);
    EXPECT_EQ(band, MapRectObj(20, 90, 80, 30));
    EXPECT_EQ(map.dragState(), MapControl::DragState::Idle);
}

TEST_F(DragTest, AClickGivesARectangleOfNoSize) {
    MapRectObj band(1, 1, 2, 2);
    QObject::connect(&map, &MapControl::MouseDown, &map,
                     [&](int, int, double, double) { band = map.DragRectangle(); });
    scheduleDrag(QPoint(40, 40));
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_DOUBLE_EQ(band.Width(), 0);
    EXPECT_DOUBLE_EQ(band.Height(), 0);
    EXPECT_DOUBLE_EQ(band.Midpoint().X, 40);
}

TEST_F(DragTest, DragPanMovesTheViewWithThePointer) {
    QObject::connect(&map, &MapControl::MouseDown, &map,
                     [&](int, int, double, double) { map.DragPan(); });
    scheduleDrag(QPoint(130, 40));
    QTest::mousePress(&map, Qt::LeftButton, {}, QPoint(100, 50));
    // The map followed the pointer 30 pixels right and 10 up.
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().X, 120);
    EXPECT_DOUBLE_EQ(map.Extent().Midpoint().Y, 40);
    EXPECT_EQ(Pixel(map.picture(), 80, 50), Rgb(0, 0, 255));
    EXPECT_EQ(Pixel(map.picture(), 10, 50), Rgb(255, 255, 255));
}

TEST_F(DragTest, BlinkShapeFlashesTheFeatureWhileEventsRun) {
    auto found = map.Layers(0).Find("LABEL = 'Alfa'");
    ASSERT_TRUE(found);
    std::vector<QColor> seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, &map,
                     [&] { seen.push_back(map.grab().toImage().pixelColor(50, 50)); });
    probe.start(20);
    map.BlinkShape(*found, 2);
    probe.stop();
    const auto blue = std::count(seen.begin(), seen.end(), Rgb(0, 0, 255));
    EXPECT_GT(seen.size() - size_t(blue), 0u); // flashed
    EXPECT_GT(blue, 0);                        // and back
    EXPECT_EQ(map.grab().toImage().pixelColor(50, 50), Rgb(0, 0, 255));
}
