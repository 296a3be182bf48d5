#include <QImage>
#include <gtest/gtest.h>
#include <random>

#include "MapTestSupport.h"
#include "platform/map/MapRenderer.h"
#include "platform/map/SpanRaster.h"

using namespace pdv::map;
using namespace maptest;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kInk = 0xff102030;

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kWhite);
    return img;
}

// The pixels of `img` in ink, as "x,y" in row order.
std::vector<QPoint> inked(const QImage& img) {
    std::vector<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == kInk)
                out.emplace_back(x, y);
    return out;
}

std::vector<QPoint> run(int x0, int x1, int y) {
    std::vector<QPoint> out;
    for (int x = x0; x <= x1; ++x)
        out.emplace_back(x, y);
    return out;
}

} // namespace

TEST(Raster, ALineLeavingThePictureIsDrawnToItsEdgeAndNoFurther) {
    struct Case {
        const char* what;
        QPoint a, b;
        std::vector<QPoint> expected;
    };
    std::vector<QPoint> column, diagonal;
    for (int y = 0; y <= 30; ++y)
        column.emplace_back(20, y);
    for (int k = 0; k < 50; ++k)
        diagonal.emplace_back(k, k);
    const std::vector<Case> cases = {
        {"to the right, far", {10, 10}, {5000, 10}, run(10, 99, 10)},
        {"from far above", {20, -300}, {20, 30}, column},
        {"down past the bottom", {0, 0}, {200, 200}, diagonal},
        {"across from side to side", {-1000, 25}, {1000, 25}, run(0, 99, 25)},
        {"past a corner, outside", {-10, 5}, {5, -10}, {}},
        {"wholly below", {10, 60}, {90, 70}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img = blank(100, 50);
        SpanRaster raster(img);
        const QPoint line[2] = {c.a, c.b};
        raster.strokePolyline(line, 2, false, kInk);
        EXPECT_EQ(inked(img), c.expected);
    }
}

TEST(Raster, APolygonPartlyOutsideFillsExactlyItsPartInside) {
    struct Case {
        const char* what;
        std::vector<QPoint> ring;
        std::function<bool(int, int)> inside; // by pixel centre
    };
    const std::vector<Case> cases = {
        {"over the top left corner",
         {{-50, -50}, {30, -50}, {30, 20}, {-50, 20}},
         [](int x, int y) { return x < 30 && y < 20; }},
        {"beyond every edge",
         {{-10, -10}, {110, -10}, {110, 60}, {-10, 60}},
         [](int, int) { return true; }},
        {"over the bottom right corner",
         {{70, 30}, {400, 30}, {400, 900}, {70, 900}},
         [](int x, int y) { return x >= 70 && y >= 30; }},
        {"a triangle reaching far out",
         {{0, 0}, {4000, 0}, {0, 4000}},
         [](int x, int y) { return x + 0.5 + y + 0.5 < 4000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage img = blank(100, 50);
        SpanRaster raster(img);
        const int n = int(c.ring.size());
        raster.fillPolygon(c.ring.data(), &n, 1, kInk);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(img.pixel(x, y) == kInk, c.inside(x, y)) << x << "," << y;
    }
}

TEST(Raster, APictureDrawnInBandsIsThePictureDrawnWhole) {
    // Polygons with holes and lines, many of them leaving the picture on some side.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-80, 280);
    std::vector<std::vector<QPoint>> shapes;
    for (int s = 0; s < 60; ++s) {
        std::vector<QPoint> ring;
        const int n = 3 + s % 7;
        for (int i = 0; i < n; ++i)
            ring.emplace_back(coord(rng), coord(rng) / 2);
        shapes.push_back(ring);
    }
    auto draw = [&](QImage& img, int firstRow, int height) {
        SpanRaster raster(img, firstRow, height);
        for (size_t s = 0; s < shapes.size(); ++s) {
            const std::vector<QPoint>& ring = shapes[s];
            const int n = int(ring.size());
            if (s % 2 == 0)
                raster.fillPolygon(ring.data(), &n, 1, 0xff000000 | QRgb(s * 4000));
            raster.strokePolyline(ring.data(), n, s % 3 != 0, 0xff800000 | QRgb(s));
        }
    };
    QImage whole = blank(200, 120);
    draw(whole, 0, 0);
    for (const std::vector<int>& cuts :
         {std::vector<int>{0, 1, 120}, {0, 37, 38, 90, 120}, {0, 16, 32, 48, 64, 80, 96, 120}}) {
        QImage banded = blank(200, 120);
        for (size_t k = 0; k + 1 < cuts.size(); ++k) {
            QImage part(banded.bits() + qsizetype(cuts[k]) * banded.bytesPerLine(), 200,
                        cuts[k + 1] - cuts[k], banded.bytesPerLine(), banded.format());
            draw(part, cuts[k], 120);
        }
        EXPECT_EQ(banded, whole) << cuts.size() - 1 << " bands";
    }
}

TEST(Raster, TheMapDrawnByThePoolIsTheMapDrawnOnOneThread) {
    pdvtest::TempProgramFolder folder;
    MapControl map;
    map.resize(400, 640);
    // Ragged polygons and lines, some of them running out of the view.
    std::vector<Feature> polygons, lines;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-60, 460);
    for (int i = 0; i < 40; ++i) {
        QString ring;
        const double cx = u(rng), cy = u(rng) * 1.5, r = 10 + i * 3;
        for (int k = 0; k <= 9; ++k) {
            const double a = (k % 9) * 6.283185 / 9, rr = r * (k % 2 ? 0.6 : 1.0);
            ring += QStringLiteral("%1 %2%3").arg(cx + rr * std::cos(a)).arg(cy + rr * std::sin(a))
                        .arg(k < 9 ? ", " : "");
        }
        polygons.push_back({QStringLiteral("POLYGON ((%1))").arg(ring), {QString::number(i)}});
        lines.push_back({QStringLiteral("LINESTRING (%1 %2, %3 %4, %5 %6)")
                             .arg(u(rng)).arg(u(rng) * 1.5).arg(u(rng)).arg(u(rng) * 1.5)
                             .arg(u(rng) * 2 - 200).arg(u(rng) * 3 - 300),
                         {QString::number(i)}});
    }
    map.Layers().Add(NewLayer(
        WriteShapefile(folder.path(), "aree", "polygon", {{"LABEL", 'C'}}, polygons)));
    map.Layers().Add(
        NewLayer(WriteShapefile(folder.path(), "linee", "line", {{"LABEL", 'C'}}, lines)));
    map.Layers(1).Symbol().Color = ColorInt(200, 220, 80);
    map.Layers(0).Symbol().Color = ColorInt(10, 20, 200);
    map.setExtent(MapRectObj(0, 640, 400, 0));
    struct Restore {
        ~Restore() { MapRenderer::setDrawingThreads(0); }
    } restore;
    MapRenderer::setDrawingThreads(1);
    map.Refresh();
    const QImage one = map.picture().copy();
    for (int threads : {2, 8}) {
        MapRenderer::setDrawingThreads(threads);
        map.Refresh();
        EXPECT_EQ(map.picture(), one) << threads << " threads";
    }
}
