#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "platform/map/EmfPlayer.h"
#include "platform/map/EmfWriter.h"

using namespace pdv::map;

namespace {

// A device that keeps the vertices it is given, as a PDF or a printer receives them.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        shapes.emplace_back(points, points + count);
    }
    void drawPath(const QPainterPath& path) override {
        std::vector<QPointF> ring;
        for (int i = 0; i < path.elementCount(); ++i)
            ring.emplace_back(path.elementAt(i).x, path.elementAt(i).y);
        shapes.push_back(ring);
    }
    std::vector<std::vector<QPointF>> shapes;
};

class RecordingDevice : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }
    mutable RecordingEngine engine;
};

bool sameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0; // -0 is not 0: a PDF writes the sign
}

} // namespace

// Every vertex of the picture reaches the device on the pixel the painter's own transform
// puts it on, rounded as std::round does (halves away from zero, the sign of a zero kept),
// whatever the target and the transform the caller drew with; the polygons, the poly-polygon
// and the 32-bit polygon alike.
TEST(EmfReplayTest, VerticesLandOnThePixelTheTransformPutsThemOn) {
    // Vertices far enough apart that none is merged with another at the smallest scale.
    const std::vector<QPoint> shape = {{0, 0}, {40, 4}, {64, 52}, {12, 76}};
    const std::vector<QPoint> rings = {{100, 100}, {180, 108}, {150, 190},  // outer
                                       {130, 120}, {160, 124}, {148, 160}}; // hole
    const std::vector<QPoint> line = {{201, 3}, {247, 61}, {213, 99}, {289, 141}};
    const std::vector<QPoint> wide = {{300, 300}, {40000, 310}, {320, 70001}};
    EmfWriter writer(400, 400, 100, 100);
    DrawStyle style;
    style.color = Qt::blue;
    style.outlineColor = Qt::red;
    writer.setStyle(style);
    writer.polygon(shape.data(), std::vector<int>{4}.data(), 1);
    writer.polygon(rings.data(), std::vector<int>{3, 3}.data(), 2);
    writer.polygon(wide.data(), std::vector<int>{3}.data(), 1);
    style.kind = ShapeKind::Line;
    writer.setStyle(style);
    writer.polyline(line.data(), 4);
    const EmfPlayer player = EmfPlayer::fromData(writer.finish());
    const QRect b = player.bounds();

    struct Case {
        const char* name;
        QRectF target;
        QTransform world;
    };
    const double bw = b.width(), bh = b.height();
    const Case cases[] = {
        {"as written", QRectF(b.left(), b.top(), bw, bh), QTransform()},
        {"halves", QRectF(0.25, -7.5, bw / 2, bh / 2), QTransform()},
        {"just below zero", QRectF(-0.3, -0.2, bw, bh), QTransform()},
        {"shifted", QRectF(3.5, 0, bw, bh), QTransform::fromTranslate(0.5, -0.5)},
        {"enlarged", QRectF(-3.75, 2.5, bw * 1.5, bh * 2.5), QTransform()},
        {"mirrored", QRectF(0, 0, bw, bh), QTransform::fromScale(-1, 1).translate(-0.5, 0)},
        {"rotated", QRectF(10, 20, bw * 0.75, bh * 0.75), QTransform().rotate(30)},
        {"sheared", QRectF(0, 0, bw, bh), QTransform(1, 0.25, 0.5, 1, 0, 0)},
        {"in perspective", QRectF(0, 0, bw, bh), QTransform(1, 0, 0.0004, 0, 1, 0.0002, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTransform t = c.world;
        t.translate(c.target.left(), c.target.top());
        t.scale(c.target.width() / bw, c.target.height() / bh);
        t.translate(-b.left(), -b.top());
        auto expected = [&t](const std::vector<QPoint>& pts) {
            std::vector<QPointF> out;
            for (const QPoint& p : pts) {
                const QPointF d = t.map(QPointF(p));
                out.emplace_back(std::round(d.x()), std::round(d.y()));
            }
            return out;
        };

        RecordingDevice device;
        QPainter painter(&device);
        painter.setWorldTransform(c.world);
        player.play(painter, c.target);
        painter.end();

        const auto& got = device.engine.shapes;
        ASSERT_EQ(got.size(), 4u);
        std::vector<QPointF> ringsExpected = expected({rings.begin(), rings.begin() + 3});
        ringsExpected.push_back(ringsExpected.front()); // each ring closed in the path
        for (const QPointF& p : expected({rings.begin() + 3, rings.end()}))
            ringsExpected.push_back(p);
        ringsExpected.push_back(ringsExpected[4]);
        const std::vector<QPointF> want[] = {expected(shape), ringsExpected, expected(wide),
                                             expected(line)};
        for (size_t s = 0; s < 4; ++s) {
            ASSERT_EQ(got[s].size(), want[s].size()) << "shape " << s;
            for (size_t i = 0; i < want[s].size(); ++i) {
                EXPECT_TRUE(sameDouble(got[s][i].x(), want[s][i].x()) &&
                            sameDouble(got[s][i].y(), want[s][i].y()))
                    << "shape " << s << " vertex " << i << ": (" << got[s][i].x() << ", "
                    << got[s][i].y() << ") instead of (" << want[s][i].x() << ", " << want[s][i].y()
                    << ")";
            }
        }
    }
}

// A vertex that lands on the pixel of the vertex kept before it, or in the middle of a
// straight run of pixels, is left out; one that turns back along the run is kept. The
// polylines are written on their own and replayed at the scale given.
TEST(EmfReplayTest, VerticesThatAddNoPixelAreLeftOut) {
    struct Case {
        const char* name;
        std::vector<QPoint> written;
        double scale;
        std::vector<QPointF> drawn;
    };
    const Case cases[] = {
        {"the same point twice",
         {{0, 0}, {10, 0}, {10, 0}, {10, 10}},
         1,
         {{0, 0}, {10, 0}, {10, 10}}},
        {"a straight run",
         {{0, 0}, {5, 0}, {10, 0}, {10, 4}, {10, 10}},
         1,
         {{0, 0}, {10, 0}, {10, 10}}},
        {"a slanted run", {{0, 0}, {3, 2}, {6, 4}, {9, 6}, {0, 6}}, 1, {{0, 0}, {9, 6}, {0, 6}}},
        {"back along the run",
         {{0, 0}, {10, 0}, {4, 0}, {4, 8}},
         1,
         {{0, 0}, {10, 0}, {4, 0}, {4, 8}}},
        {"neighbours on one pixel at half size",
         {{0, 0}, {1, 0}, {2, 0}, {3, 7}, {2, 7}},
         0.5,
         {{0, 0}, {1, 0}, {2, 4}, {1, 4}}},
        {"far from the origin",
         {{-30000, 30000}, {-29999, 30000}, {30000, -30000}},
         0.5,
         {{-15000, 15000}, {15000, -15000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EmfWriter writer(400, 400, 100, 100);
        DrawStyle style;
        style.kind = ShapeKind::Line;
        style.color = Qt::black;
        writer.setStyle(style);
        writer.polyline(c.written.data(), int(c.written.size()));
        const EmfPlayer player = EmfPlayer::fromData(writer.finish());
        const QRect b = player.bounds();

        RecordingDevice device;
        QPainter painter(&device);
        // The picture's own origin stays where it is: only the scale changes the points.
        painter.translate(b.left() * c.scale, b.top() * c.scale);
        player.play(painter, QRectF(0, 0, b.width() * c.scale, b.height() * c.scale));
        painter.end();

        ASSERT_EQ(device.engine.shapes.size(), 1u);
        EXPECT_EQ(device.engine.shapes.front(), c.drawn);
    }
}

namespace {

// A small map: municipalities sharing their sides, one with a hole, a river, markers, and a
// hatched fill and a dashed line that the player leaves to the painter.
EmfPlayer SampleMap() {
    EmfWriter writer(320, 240, 100, 100);
    DrawStyle style;
    style.color = QColor(40, 160, 60);
    style.outlineColor = QColor(20, 20, 20);
    writer.setStyle(style);
    // Municipalities: a grid of small polygons sharing their sides, and one with a hole.
    for (int y = 10; y < 120; y += 7)
        for (int x = 10; x < 150; x += 9) {
            const std::vector<QPoint> cell = {
                {x, y}, {x + 9, y + 1}, {x + 8, y + 7}, {x + 1, y + 6}};
            writer.polygon(cell.data(), std::vector<int>{4}.data(), 1);
        }
    const std::vector<QPoint> rings = {{170, 20}, {300, 30}, {280, 130}, {180, 110},
                                       {200, 50}, {260, 55}, {250, 100}};
    writer.polygon(rings.data(), std::vector<int>{4, 3}.data(), 2);
    style.kind = ShapeKind::Line;
    writer.setStyle(style);
    const std::vector<QPoint> river = {{5, 200}, {60, 170}, {130, 190}, {200, 150}, {310, 180}};
    writer.polyline(river.data(), int(river.size()));
    style.kind = ShapeKind::Point;
    style.size = 7;
    writer.setStyle(style);
    for (int x = 20; x < 300; x += 40)
        writer.marker(QPoint(x, 220));
    // Left to the painter: a hatched fill and a dashed line, in a corner of their own.
    style.kind = ShapeKind::Polygon;
    style.style = 6;
    writer.setStyle(style);
    const std::vector<QPoint> hatched = {{10, 130}, {90, 130}, {90, 160}, {10, 160}};
    writer.polygon(hatched.data(), std::vector<int>{4}.data(), 1);
    style.kind = ShapeKind::Line;
    style.style = 1;
    writer.setStyle(style);
    const std::vector<QPoint> dashed = {{100, 135}, {160, 158}};
    writer.polyline(dashed.data(), 2);
    return EmfPlayer::fromData(writer.finish());
}

} // namespace

// On a picture in memory the player writes the smoothed map itself; what it writes is the
// map the painter draws on any other device, to a few levels of a channel on the average,
// and a hatched fill and a dashed line, which it leaves to the painter, are the painter's
// own to the pixel.
TEST(EmfReplayTest, AMapPlayedIntoAnImageIsTheMapThePainterDraws) {
    const EmfPlayer player = SampleMap();

    const QSize size(256, 192); // a picture on a page shown smaller than it was made
    QImage ours(size, QImage::Format_RGB32);
    ours.fill(Qt::white);
    // The painter's own path: a picture whose clip is more than one rectangle (all of it but
    // its last pixel, where nothing is drawn), which the player leaves to the painter.
    QImage theirs(size, QImage::Format_RGB32);
    theirs.fill(Qt::white);
    const QRegion allButOne = QRegion(0, 0, size.width(), size.height()) -
                              QRegion(size.width() - 1, size.height() - 1, 1, 1);
    for (QImage* device : {&ours, &theirs}) {
        QPainter painter(device);
        painter.setRenderHint(QPainter::Antialiasing);
        if (device == &theirs)
            painter.setClipRegion(allButOne);
        player.play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    const QImage& reference = theirs;
    long total = 0;
    int worst = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            total += d;
            worst = std::max(worst, d);
            // The corner the painter drew on both.
            if (x >= 8 && x < 130 && y >= 104 && y < 130) {
                ASSERT_EQ(a, b) << x << "," << y;
            }
        }
    EXPECT_LT(double(total) / (size.width() * size.height()), 2.0);
    EXPECT_GT(worst, 0); // the image was written by the player, not the painter
}

// A window's painter draws into the image of the window's backing store, away from its
// corner and within the part of it the window is given: the player writes the smoothed map
// there itself, the same pixels as into an image of its own, and nothing outside the clip.
TEST(EmfReplayTest, AMapPlayedOnAWindowIsTheMapPlayedIntoAnImage) {
    const EmfPlayer player = SampleMap();
    // Off the pixels' edges and middles: where a point falls on one, a sum's last bit may
    // tip a pixel of the outline either way.
    const QRectF target(11.3, 7.7, 256, 192);
    class Shown : public QWidget {
    public:
        Shown(QWidget* parent, const EmfPlayer& map, QRectF box)
            : QWidget(parent), map_(map), box_(box) {}
        QRect clip;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            if (!clip.isNull())
                painter.setClipRect(clip);
            map_.play(painter, box_);
        }

    private:
        const EmfPlayer& map_;
        QRectF box_;
    };
    struct Case {
        const char* what;
        QRect clip; // in the window's pixels; null: none
    };
    for (const Case& c : {Case{"the whole window", QRect()},
                          Case{"a clip across the map", QRect(40, 30, 150, 90)}}) {
        SCOPED_TRACE(c.what);
        QWidget outer;
        outer.resize(360, 280);
        QPalette palette = outer.palette();
        palette.setColor(QPalette::Window, QColor(1, 2, 3));
        outer.setPalette(palette);
        outer.setAutoFillBackground(true);
        Shown inner(&outer, player, target);
        inner.setGeometry(37, 23, 300, 240);
        inner.clip = c.clip;
        const QPoint at(5, 3); // where the outer window lands in the image
        QImage onWindow(400, 300, QImage::Format_RGB32);
        onWindow.fill(Qt::white);
        outer.render(&onWindow, at);

        QImage own(400, 300, QImage::Format_RGB32);
        own.fill(QColor(1, 2, 3));
        const QPoint corner = at + inner.pos();
        {
            QPainter painter(&own);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(corner);
            painter.setClipRect(c.clip.isNull() ? inner.rect() : c.clip);
            player.play(painter, target);
        }
        // The map's box less its edge, whose pixels it covers in part over what lay below.
        const QRect box = target.toAlignedRect().adjusted(1, 1, -1, -1);
        const QRect drawn = (c.clip.isNull() ? box : c.clip & box).translated(corner);
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            for (int x = drawn.left(); x <= drawn.right(); ++x)
                ASSERT_EQ(onWindow.pixel(x, y), own.pixel(x, y)) << x << "," << y;
        if (!c.clip.isNull()) {
            // Beside the clip, inside the map's box: the window's own background.
            const QRgb background = qRgb(1, 2, 3);
            EXPECT_EQ(onWindow.pixel(drawn.right() + 1, drawn.top() + 10), background);
            EXPECT_EQ(onWindow.pixel(drawn.left() + 10, drawn.bottom() + 1), background);
        }
    }
}
