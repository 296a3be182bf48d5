#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <tuple>

#include "MapTestSupport.h"
#include "platform/map/LineClip.h"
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

TEST(Raster, ASegmentIsCutAtTheBoxItCrossesWhicheverWayItRuns) {
    // The box [0, 100] x [0, 50].
    struct Case {
        const char* what;
        QPointF a, b;
        bool inside;
        QPointF cutA, cutB;
    };
    const Case cases[] = {
        {"wholly inside", {10, 10}, {90, 40}, true, {10, 10}, {90, 40}},
        {"out on the right", {50, 25}, {150, 25}, true, {50, 25}, {100, 25}},
        {"in from the left", {-50, 25}, {50, 25}, true, {0, 25}, {50, 25}},
        {"through both sides", {-100, 0}, {200, 30}, true, {0, 10}, {100, 20}},
        {"down through top and bottom", {40, -50}, {40, 100}, true, {40, 0}, {40, 50}},
        {"along an edge", {-10, 50}, {110, 50}, true, {0, 50}, {100, 50}},
        {"past a corner", {-10, 5}, {5, -10}, false, {}, {}},
        {"wholly above", {10, -20}, {90, -5}, false, {}, {}},
        {"a point outside", {120, 20}, {120, 20}, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointF a = c.a, b = c.b;
        ASSERT_EQ(ClipSegment(a, b, 0, 0, 100, 50), c.inside);
        if (!c.inside) {
            EXPECT_EQ(a, c.a) << "a segment wholly outside is left as it was";
            EXPECT_EQ(b, c.b);
            continue;
        }
        EXPECT_EQ(a, c.cutA);
        EXPECT_EQ(b, c.cutB);
        // Run the other way, the same part.
        QPointF ra = c.b, rb = c.a;
        ASSERT_TRUE(ClipSegment(ra, rb, 0, 0, 100, 50));
        EXPECT_EQ(ra, c.cutB);
        EXPECT_EQ(rb, c.cutA);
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

namespace {

// What the raster must draw, worked out the slow way: every row against every edge of every
// ring, every pixel written through a bounds check. A pixel is the polygon's when its centre
// lies in [crossing k, crossing k + 1) for an even k, a crossing being the first pixel whose
// centre lies right of where the edge meets the row's centre line.
struct Shape {
    std::vector<std::vector<QPoint>> rings;
    bool fill = true;
    bool closed = true; // outlines: back to the first point
    QRgb color = kInk;
};

void referencePut(QImage& img, long long x, long long y, QRgb color) {
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
        img.setPixel(int(x), int(y), color);
}

void referenceFill(QImage& img, const Shape& s) {
    // Rows above or below every point cross no edge.
    long long top = LLONG_MAX, bottom = LLONG_MIN;
    for (const std::vector<QPoint>& ring : s.rings)
        for (const QPoint& p : ring) {
            top = std::min<long long>(top, p.y());
            bottom = std::max<long long>(bottom, p.y());
        }
    if (top > bottom)
        return;
    const int yEnd = int(std::min<long long>(img.height(), bottom));
    for (int y = int(std::clamp<long long>(top, 0, img.height())); y < yEnd; ++y) {
        std::vector<double> xs;
        for (const std::vector<QPoint>& ring : s.rings)
            for (size_t i = 0; i < ring.size(); ++i) {
                const QPoint a = ring[i], b = ring[(i + 1) % ring.size()];
                const QPoint top = a.y() < b.y() ? a : b, bottom = a.y() < b.y() ? b : a;
                if (a.y() == b.y() || y < top.y() || y >= bottom.y())
                    continue;
                const double dxdy = (double(bottom.x()) - top.x()) / (double(bottom.y()) - top.y());
                xs.push_back(std::ceil(top.x() - 0.5 + (0.5 - top.y()) * dxdy + y * dxdy));
            }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (double x = std::max(xs[k], -1.0); x < std::min(xs[k + 1], 1e6); ++x)
                referencePut(img, (long long)x, y, s.color);
    }
}

// A line with an end outside the picture is first cut to the picture (its pixel centres),
// the cut ends rounded to the nearest pixel; then the symmetric Bresenham line.
void referenceLine(QImage& img, QPoint a, QPoint b, QRgb color) {
    const int w = img.width(), h = img.height();
    long long x0 = a.x(), y0 = a.y(), x1 = b.x(), y1 = b.y();
    if (x0 < 0 || x1 < 0 || y0 < 0 || y1 < 0 || x0 >= w || x1 >= w || y0 >= h || y1 >= h) {
        double t0 = 0, t1 = 1;
        const double dx = double(x1 - x0), dy = double(y1 - y0);
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {double(x0), double(w - 1 - x0), double(y0), double(h - 1 - y0)};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return;
                continue;
            }
            const double t = q[i] / p[i];
            (p[i] < 0 ? t0 : t1) = p[i] < 0 ? std::max(t0, t) : std::min(t1, t);
            if (t0 > t1)
                return;
        }
        const double ox = double(x0), oy = double(y0);
        x0 = std::clamp<long long>(std::llround(ox + t0 * dx), 0, w - 1);
        y0 = std::clamp<long long>(std::llround(oy + t0 * dy), 0, h - 1);
        x1 = std::clamp<long long>(std::llround(ox + t1 * dx), 0, w - 1);
        y1 = std::clamp<long long>(std::llround(oy + t1 * dy), 0, h - 1);
    }
    const long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (long long err = dx + dy;;) {
        referencePut(img, x0, y0, color);
        if (x0 == x1 && y0 == y1)
            break;
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

QImage referencePicture(const std::vector<Shape>& shapes, int w, int h) {
    QImage img = blank(w, h);
    for (const Shape& s : shapes) {
        if (s.fill) {
            referenceFill(img, s);
            continue;
        }
        for (const std::vector<QPoint>& ring : s.rings) {
            for (size_t i = 1; i < ring.size(); ++i)
                referenceLine(img, ring[i - 1], ring[i], s.color);
            if (s.closed && ring.size() > 2 && ring.front() != ring.back())
                referenceLine(img, ring.back(), ring.front(), s.color);
        }
    }
    return img;
}

// As fillPolygon() and strokePolyline(), or, `asPolygons`, each polygon and each closed
// outline as drawPolygon() draws them, given a box `slack` pixels wider than their points.
void rasterDraw(SpanRaster& raster, const std::vector<Shape>& shapes, bool asPolygons = false,
                int slack = 0) {
    for (const Shape& s : shapes) {
        std::vector<QPoint> points;
        std::vector<int> sizes;
        for (const std::vector<QPoint>& ring : s.rings) {
            points.insert(points.end(), ring.begin(), ring.end());
            sizes.push_back(int(ring.size()));
        }
        if (asPolygons && (s.fill || s.closed) && !points.empty()) {
            int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
            for (const QPoint& p : points) {
                x0 = std::min(x0, p.x());
                y0 = std::min(y0, p.y());
                x1 = std::max(x1, p.x());
                y1 = std::max(y1, p.y());
            }
            auto widen = [slack](int v, int by) {
                return int(std::clamp<long long>((long long)v + by, INT_MIN, INT_MAX));
            };
            const QRect bounds(QPoint(widen(x0, -slack), widen(y0, -slack)),
                               QPoint(widen(x1, slack), widen(y1, slack)));
            raster.drawPolygon(points.data(), sizes.data(), int(sizes.size()), bounds, s.fill,
                               s.color, !s.fill, s.color);
            continue;
        }
        if (s.fill) {
            raster.fillPolygon(points.data(), sizes.data(), int(sizes.size()), s.color);
            continue;
        }
        int offset = 0;
        for (int n : sizes) {
            raster.strokePolyline(points.data() + offset, n, s.closed, s.color);
            offset += n;
        }
    }
}

// The shapes drawn whole, and in bands of rows that are views into a wider picture (rows
// longer than the band is wide), each compared with the reference; by fill and outline, and
// as polygons given the box of their points or a wider one.
void expectAsReference(const std::vector<Shape>& shapes, int w, int h) {
    const QImage expected = referencePicture(shapes, w, h);
    struct Way {
        const char* what;
        bool asPolygons;
        int slack;
    };
    for (const Way& way : {Way{"filled and outlined", false, 0}, Way{"as polygons", true, 0},
                           Way{"as polygons in a wider box", true, 2}}) {
        SCOPED_TRACE(way.what);
        QImage whole = blank(w, h);
        SpanRaster raster(whole);
        rasterDraw(raster, shapes, way.asPolygons, way.slack);
        EXPECT_EQ(whole, expected) << "drawn whole";
        for (const std::vector<int>& cuts : {std::vector<int>{0, 1, h}, {0, h / 3, h / 3 + 1, h}}) {
            QImage wider = blank(w + 13, h);
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                QImage part(wider.bits() + qsizetype(cuts[k]) * wider.bytesPerLine(), w,
                            cuts[k + 1] - cuts[k], wider.bytesPerLine(), wider.format());
                SpanRaster band(part, cuts[k], h);
                rasterDraw(band, shapes, way.asPolygons, way.slack);
            }
            EXPECT_EQ(wider.copy(0, 0, w, h), expected) << cuts.size() - 1 << " bands";
            // Nothing written past the band's width.
            EXPECT_EQ(wider.copy(w, 0, 13, h), blank(13, h)) << cuts.size() - 1 << " bands";
        }
    }
}

Shape outline(std::vector<QPoint> points, bool closed = true) {
    return {{std::move(points)}, false, closed, kInk};
}

} // namespace

TEST(Raster, ShapesAtTheEdgesOfThePictureAreDrawnAsTheReferenceDrawsThem) {
    constexpr int W = 90, H = 60;
    constexpr int big = 1000000000;
    const std::vector<QPoint> square = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
    auto moved = [](std::vector<QPoint> ring, int dx, int dy) {
        for (QPoint& p : ring)
            p += QPoint(dx, dy);
        return ring;
    };
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
    };
    std::vector<Case> cases = {
        {"a square over each edge and corner", {}},
        {"lines over each edge and corner", {}},
        {"coordinates a billion pixels out",
         {{{{{-big, -big}, {big, 7}, {40, big}}}},
          {{{{45, 30}, {big, -big}, {big, big}}}},
          outline({{-big, 5}, {big, 50}, {30, -big}, {-big, big}}),
          outline({{10, 10}, {big, 11}}, false),
          outline({{-big, -big}, {big, big}}, false)}},
        {"coordinates at the ends of the int range",
         {{{{{INT_MIN, INT_MIN}, {INT_MAX, 20}, {30, INT_MAX}}}},
          outline({{INT_MIN, 3}, {INT_MAX, 57}, {INT_MAX, INT_MIN}})}},
        {"degenerate polygons",
         {{{{{30, 30}}}},                                      // one point
          {{{{10, 10}, {40, 50}}}},                            // there and back
          {{{{5, 5}, {25, 25}, {45, 45}}}},                    // on one line
          {{{{0, 20}, {80, 20}, {40, 20}}}},                   // flat
          {{{{50, 5}, {50, 5}, {50, 5}, {60, 25}, {60, 25}}}}, // repeated points
          {{{{10, 40}, {30, 58}, {10, 58}, {30, 40}}}},        // a bow tie
          {{{}, {{60, 10}, {85, 10}, {85, 30}}, {}}},          // empty rings around one
          {{{{0, 0}, {89, 0}, {89, 59}, {0, 59}}, {{20, 20}, {70, 20}, {70, 40}, {20, 40}}},
           true,
           true,
           0xff4080c0}}}, // a hole
        {"degenerate lines",
         {outline({{30, 30}}), outline({{30, 30}, {30, 30}}, false), outline({{-5, -5}, {-5, -5}}),
          outline({{10, 10}, {20, 10}, {10, 10}}), outline({{89, 59}, {90, 60}}, false),
          outline({{-1, 0}, {0, -1}}, false)}},
    };
    // Teeth crossing each row 40 times: more than a short polygon's rows hold.
    Shape comb{{{{88, 50}, {2, 50}}}};
    for (int t = 0; t < 20; ++t)
        comb.rings[0].insert(comb.rings[0].end(), {{2 + 4 * t, 10}, {4 + 4 * t, 45}});
    cases.push_back({"a comb", {comb, outline(comb.rings[0])}});
    for (int dx : {-80, 0, 80})
        for (int dy : {-50, 0, 50}) {
            const int cx = W / 2 + dx, cy = H / 2 + dy;
            cases[0].shapes.push_back(
                {{moved(square, cx, cy)}, true, true, 0xff000000 | QRgb(cx * 977 + cy)});
            cases[1].shapes.push_back(outline(moved(square, cx, cy)));
            cases[1].shapes.push_back(outline({{W / 2, H / 2}, {cx + dx * 3, cy + dy * 3}}, false));
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectAsReference(c.shapes, W, H);
    }
}

TEST(Raster, EveryShortLineIsTheReferenceLine) {
    // Each end of each line of up to 12 pixels either way: every slope and octant, and the
    // lines running into the picture's edges and its bands' edges.
    constexpr int W = 30, H = 30;
    for (QPoint from : {QPoint(14, 15), QPoint(0, 0), QPoint(29, 29)}) {
        std::vector<Shape> shapes;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                shapes.push_back(outline({from, from + QPoint(dx, dy)}, false));
        // One line at a time: a line drawn over another hides what it got wrong.
        for (const Shape& s : shapes) {
            const QImage expected = referencePicture({s}, W, H);
            QImage img = blank(W, H);
            SpanRaster raster(img);
            rasterDraw(raster, {s});
            ASSERT_EQ(img, expected) << s.rings[0][0].x() << "," << s.rings[0][0].y() << " to "
                                     << s.rings[0][1].x() << "," << s.rings[0][1].y();
        }
    }
}

TEST(Raster, EveryEdgeOfASmallPolygonCrossesItsRowsWhereTheReferenceSays) {
    // Slivers two pixels wide along an edge of every slope up to 40 rows down and 30 columns
    // either way, from a point inside the picture and from one at its left edge, each drawn
    // alone: a crossing put one pixel off shows.
    constexpr int W = 80, H = 48;
    for (int fromX : {35, 0})
        for (int dy = 1; dy <= 40; ++dy)
            for (int dx = -30; dx <= 30; ++dx) {
                const QPoint a(fromX + std::max(0, -dx), 3), b = a + QPoint(dx, dy);
                const Shape sliver{{{a, b, b + QPoint(2, 0), a + QPoint(2, 0)}}};
                const QImage expected = referencePicture({sliver}, W, H);
                QImage img = blank(W, H);
                SpanRaster raster(img);
                rasterDraw(raster, {sliver}, true);
                ASSERT_EQ(img, expected)
                    << "from " << a.x() << "," << a.y() << " by " << dx << "," << dy;
            }
}

TEST(Raster, ManyPolygonsAndLinesAreTheReferenceDrawing) {
    // Random rings, ragged or tiny, many of them over the picture's edges; and one that
    // crosses every row hundreds of times, more crossings than the raster takes at once.
    std::mt19937 rng(23);
    constexpr int W = 160, H = 300;
    std::uniform_int_distribution<int> x(-60, W + 60), y(-60, H + 60), small(-4, 4);
    std::vector<Shape> shapes;
    for (int s = 0; s < 200; ++s) {
        Shape shape;
        const int rings = 1 + s % 3;
        for (int r = 0; r < rings; ++r) {
            std::vector<QPoint> ring;
            const QPoint at(x(rng), y(rng));
            for (int i = 0, n = 2 + (s + r) % 11; i < n; ++i)
                ring.push_back(s % 2 ? at + QPoint(small(rng), small(rng))
                                     : QPoint(x(rng), y(rng)));
            shape.rings.push_back(ring);
        }
        shape.fill = s % 4 != 3;
        shape.closed = s % 5 != 0;
        shape.color = 0xff000000 | (QRgb(s) * 2654435761u & 0xffffff);
        shapes.push_back(shape);
    }
    std::vector<QPoint> zigzag;
    for (int i = 0; i < 1200; ++i)
        zigzag.emplace_back(i * W / 1200, i % 2 ? -3 : H + 3);
    zigzag.emplace_back(W + 10, H + 3);
    shapes.push_back({{zigzag}, true, true, 0xff336699});
    expectAsReference(shapes, W, H);
}

TEST(Raster, AMapIsDrawnAtItsVerticesRoundedToTheNearestPixelHalvesOutwards) {
    // Polygons and lines whose vertices fall on pixel halves either side of zero (at a
    // quarter of a unit to a pixel) or anywhere (at an odd scale), many of them over the
    // edges of the picture, drawn by the map; then drawn from their vertices taken to pixels
    // the slow way, each feature's fill and then its outline.
    pdvtest::TempProgramFolder folder;
    constexpr int W = 140, H = 100;
    struct View {
        double left, top, unitsPerPixel;
        bool halves; // vertices on pixel halves
    };
    for (const View& at : {View{-3, 20, 0.25, true}, View{-7.3, 31.1, 0.3719, false}}) {
        SCOPED_TRACE(at.halves ? "on pixel halves" : "anywhere");
        std::mt19937 rng(at.halves ? 3 : 4);
        std::uniform_int_distribution<int> half(-80, 2 * W + 80), halfY(-80, 2 * H + 80);
        std::uniform_real_distribution<double> any(-40, W + 40), anyY(-40, H + 40);
        auto mapPoint = [&] {
            // From a device point to the map: x = left + d * upp, y = top - d * upp.
            const double dx = at.halves ? half(rng) / 2.0 : any(rng);
            const double dy = at.halves ? halfY(rng) / 2.0 : anyY(rng);
            return QStringLiteral("%1 %2")
                .arg(at.left + dx * at.unitsPerPixel, 0, 'g', 17)
                .arg(at.top - dy * at.unitsPerPixel, 0, 'g', 17);
        };
        std::vector<Feature> polygons, lines;
        for (int i = 0; i < 40; ++i) {
            QStringList ring;
            for (int k = 0, n = 3 + i % 6; k < n; ++k)
                ring << mapPoint();
            ring << ring.front();
            polygons.push_back({QStringLiteral("POLYGON ((%1))").arg(ring.join(", ")), {i}});
            QStringList line;
            for (int k = 0, n = 2 + i % 4; k < n; ++k)
                line << mapPoint();
            lines.push_back({QStringLiteral("LINESTRING (%1)").arg(line.join(", ")), {i}});
        }
        const QString name = at.halves ? "mezzi" : "sparsi";
        auto area = NewLayer(
            WriteShapefile(folder.path(), name + "_a", "polygon", {{"ID", 'N'}}, polygons));
        auto route =
            NewLayer(WriteShapefile(folder.path(), name + "_l", "line", {{"ID", 'N'}}, lines));
        area->Symbol().Color = ColorInt(40, 160, 90);
        area->Symbol().OutlineColor = ColorInt(16, 32, 48);
        route->Symbol().Color = ColorInt(200, 30, 30);

        ViewTransform view;
        view.left = at.left;
        view.top = at.top;
        view.unitsPerPixel = at.unitsPerPixel;
        view.width = W;
        view.height = H;
        QImage drawn(W, H, QImage::Format_RGB32);
        MapRenderer::renderImage(drawn, {route, area}, view, QColor(Qt::white));

        // A device unit is the nearest whole one, halves away from zero.
        const double k = 1.0 / view.unitsPerPixel;
        auto toPixel = [](double v) { return int(v < 0 ? v - 0.5 : v + 0.5); };
        std::vector<Shape> shapes;
        for (const auto& [layer, fill, outline] :
             {std::tuple{area, QRgb(0xff28a05a), QRgb(0xff102030)},
              std::tuple{route, QRgb(0), QRgb(0xffc81e1e)}}) {
            const LayerGeometry& g = *layer->geometry();
            for (int s = 0; s < g.shapeCount(); ++s)
                for (std::uint32_t p = g.firstPart(s); p < g.endPart(s); ++p) {
                    std::vector<QPoint> points;
                    for (std::uint32_t i = g.firstVertex(p); i < g.endVertex(p); ++i)
                        points.emplace_back(toPixel(g.x(i) * k - view.left * k),
                                            toPixel(view.top * k - g.y(i) * k));
                    if (fill != 0)
                        shapes.push_back({{points}, true, true, fill});
                    shapes.push_back({{points}, false, fill != 0, outline});
                }
        }
        EXPECT_EQ(drawn, referencePicture(shapes, W, H));
    }
}

namespace {

// Where a test leaves the pictures that show how it failed: beside the program it builds,
// outside any temporary folder, so that they are still there to be looked at.
QString testOutput(const QString& name) {
    const QString folder =
        QFileInfo(QStringLiteral(PENDOVA_PROGRAM_DIR "/../test-output")).absoluteFilePath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// The drawn picture, the expected one, and the difference (the expected one faded, every
// pixel that differs in red), written when they differ; the path of the difference, or
// nothing when they are the same.
QString writeDifference(const QImage& drawn, const QImage& expected, const QString& name) {
    if (drawn == expected)
        return {};
    QImage diff = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < diff.height(); ++y)
        for (int x = 0; x < diff.width(); ++x) {
            const QRgb e = expected.pixel(x, y);
            diff.setPixel(x, y,
                          drawn.pixel(x, y) != e
                              ? qRgb(255, 0, 0)
                              : qRgb(192 + qRed(e) / 4, 192 + qGreen(e) / 4, 192 + qBlue(e) / 4));
        }
    drawn.save(testOutput(name + "-drawn.png"));
    expected.save(testOutput(name + "-expected.png"));
    const QString path = testOutput(name + "-difference.png");
    diff.save(path);
    return path;
}

// The map the slow way: each feature's vertices taken to the nearest pixel (halves away from
// zero), a vertex on the pixel of the one before dropped, a ring left with fewer than three
// dropped; a polygon filled and then each ring outlined, a line drawn part by part; a feature
// smaller than a pixel either way, or with nothing left to draw, a dot at the middle of its
// box. Solid symbols one pixel wide only. A shape reaching tens of thousands of pixels past
// the picture, which the renderer first cuts to a box a little larger than the picture, is
// drawn here whole: where the cut changes a pixel, the renderer draws it off the true line.
QImage referenceMap(const std::vector<std::shared_ptr<LayerObj>>& layers, const ViewTransform& v) {
    const double k = 1.0 / v.unitsPerPixel, ox = -v.left * k, oy = v.top * k;
    auto toPixel = [](double d) { return int(d < 0 ? d - 0.5 : d + 0.5); };
    std::vector<Shape> shapes;
    // A dot is a line from a pixel to itself, in its place among the shapes.
    auto dot = [&shapes](QPoint at, QRgb color) {
        shapes.push_back({{{at, at}}, false, false, color});
    };
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        const LayerGeometry& g = *(*it)->geometry();
        const DrawStyle style = MapRenderer::resolve(std::as_const(**it).Symbol(), g.kind, 1);
        EXPECT_TRUE(style.style == 0 && style.size <= 1 && g.kind != ShapeKind::Point);
        const bool polygon = g.kind == ShapeKind::Polygon;
        const QRgb ink = style.color.rgb(), edge = style.outlineColor.rgb();
        for (int s = 0; s < g.shapeCount(); ++s) {
            const Box& b = g.boxes[size_t(s)];
            if (b.isEmpty())
                continue;
            const double x0 = v.toDeviceX(b.xmin), x1 = v.toDeviceX(b.xmax);
            const double y0 = v.toDeviceY(b.ymax), y1 = v.toDeviceY(b.ymin);
            const QPoint middle(int(std::floor((x0 + x1) / 2)), int(std::floor((y0 + y1) / 2)));
            if (x1 - x0 < 1 && y1 - y0 < 1) {
                dot(middle, ink);
                continue;
            }
            Shape fill{{}, true, true, ink};
            for (std::uint32_t p = g.firstPart(s); p < g.endPart(s); ++p) {
                std::vector<QPoint> points;
                for (std::uint32_t i = g.firstVertex(p); i < g.endVertex(p); ++i) {
                    const QPoint at(toPixel(g.x(i) * k + ox), toPixel(oy - g.y(i) * k));
                    if (points.empty() || points.back() != at)
                        points.push_back(at);
                }
                if (polygon && points.size() >= 3)
                    fill.rings.push_back(points);
                else if (!polygon && points.size() >= 2)
                    shapes.push_back({{points}, false, false, ink});
                else if (!polygon && points.size() == 1)
                    dot(points[0], ink);
            }
            if (!polygon)
                continue;
            if (fill.rings.empty()) {
                dot(middle, ink);
                continue;
            }
            shapes.push_back(fill);
            if (style.outline)
                for (const std::vector<QPoint>& ring : fill.rings)
                    shapes.push_back({{ring}, false, true, edge});
        }
    }
    return referencePicture(shapes, v.width, v.height);
}

} // namespace

TEST(Raster, ItalyIsTheReferenceDrawing) {
    // The municipalities of the shipped map with its lakes, rivers and roads over them, at
    // 1920 x 1080: whole, and zoomed in until municipalities are hundreds of pixels tall and
    // then thousands (reaching far past the picture). On a difference the pictures are
    // written and the failure names them.
    pdvtest::TempProgramFolder folder;
    const QString source = QStringLiteral(PENDOVA_SOURCE_DIR "/data/Italia/");
    auto layer = [&](const char* name, long color, long outline) {
        for (const char* ext : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
            QFile::copy(source + name + ext, folder.path() + '/' + name + ext);
        auto l = NewLayer(folder.path() + '/' + name + ".shp");
        l->Symbol().Color = color;
        l->Symbol().OutlineColor = outline;
        return l;
    };
    // Top first, as the map lists them.
    const std::vector<std::shared_ptr<LayerObj>> layers = {
        layer("strade", ColorInt(200, 40, 40), 0),
        layer("fiumi", ColorInt(30, 90, 220), 0),
        layer("laghi", ColorInt(120, 190, 250), ColorInt(20, 60, 160)),
        layer("comuni", 16776960, 33554432),
    };
    const Box italy = layers.back()->geometry()->extent;
    struct Case {
        const char* what;
        const char* name; // of the pictures written on a difference
        double zoom;      // the whole country's width over the picture's
    };
    const Case cases[] = {
        {"the whole country", "italia-intera", 1},
        {"a tenth of it", "italia-decimo", 10},
        {"a hundredth of it", "italia-centesimo", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewTransform view;
        view.width = 1920;
        view.height = 1080;
        view.unitsPerPixel =
            std::max((italy.xmax - italy.xmin) / 1920, (italy.ymax - italy.ymin) / 1080) / c.zoom;
        // Centred on the Po valley, where municipalities are many and small.
        const double cx = italy.xmin + 0.42 * (italy.xmax - italy.xmin);
        const double cy = italy.ymin + 0.8 * (italy.ymax - italy.ymin);
        view.left = (c.zoom == 1 ? (italy.xmin + italy.xmax) / 2 : cx) - 960 * view.unitsPerPixel;
        view.top = (c.zoom == 1 ? (italy.ymin + italy.ymax) / 2 : cy) + 540 * view.unitsPerPixel;
        QImage drawn(1920, 1080, QImage::Format_RGB32);
        MapRenderer::renderImage(drawn, layers, view, QColor(Qt::white));
        const QString difference = writeDifference(drawn, referenceMap(layers, view), c.name);
        EXPECT_TRUE(difference.isEmpty())
            << "the pixels that differ are red in " << difference.toStdString();
    }
}
