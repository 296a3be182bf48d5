#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "platform/map/SmoothRaster.h"

using namespace pdv::map;

namespace {

constexpr QRgb kPaper = 0xfff4f0e8;
constexpr QRgb kInk = 0xff1f5c99;

QImage paper(QImage::Format format = QImage::Format_RGB32) {
    QImage img(64, 48, format);
    img.fill(kPaper);
    return img;
}

struct Difference {
    int worst = 0;   // of one channel of one pixel
    double mean = 0; // over every channel of every pixel
    QPoint at;
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    long total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int c : {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))}) {
                total += c;
                if (c > d.worst) {
                    d.worst = c;
                    d.at = QPoint(x, y);
                }
            }
        }
    d.mean = double(total) / (3.0 * a.width() * a.height());
    return d;
}

// The ink a picture holds: how far its pixels are from the paper, summed.
long ink(const QImage& img) {
    long sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += std::abs(qGreen(img.pixel(x, y)) - qGreen(kPaper));
    return sum;
}

// Where the ink of a picture lies, on the average.
QPointF inkCentre(const QImage& img) {
    double sx = 0, sy = 0, sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double w = std::abs(qGreen(img.pixel(x, y)) - qGreen(kPaper));
            sx += w * x;
            sy += w * y;
            sum += w;
        }
    return sum > 0 ? QPointF(sx / sum, sy / sum) : QPointF();
}

QPainter& smoothPainter(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    return p;
}

} // namespace

// A shape whose corners are whole numbers covers whole pixels: those inside take the colour
// exactly, and no pixel around them changes.
TEST(SmoothRaster, AShapeOnWholeNumbersFillsItsPixelsExactly) {
    QImage img = paper();
    SmoothRaster raster(img, img.rect());
    const std::vector<QPointF> box = {{2, 3}, {7, 3}, {7, 9}, {2, 9}};
    const int size = 4;
    raster.fill(box.data(), &size, 1, kInk, true);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const bool inside = x >= 2 && x < 7 && y >= 3 && y < 9;
            ASSERT_EQ(img.pixel(x, y), inside ? kInk : kPaper) << x << "," << y;
        }
}

// Fills of every kind come out as the painter's own smoothed fills, to a level or two of a
// channel: the shapes of a map, holes by either rule, shapes crossing the clip and lying far
// outside the picture.
TEST(SmoothRaster, FillsAreThePaintersSmoothedFills) {
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        std::vector<int> rings;
        bool oddEven;
    };
    const Case cases[] = {
        {"a triangle between pixels", {{3.3, 4.7}, {41.2, 9.9}, {17.6, 38.4}}, {3}, true},
        {"a thin sliver", {{2, 10}, {60, 12.5}, {60, 13}}, {3}, true},
        {"a ring with a hole",
         {{5, 5}, {50, 6}, {45, 40}, {8, 35}, {15, 12}, {30, 14}, {28, 28}, {14, 25}},
         {4, 4},
         true},
        {"a star by the even-odd rule",
         {{32, 2}, {44, 44}, {6, 16}, {58, 16}, {20, 44}},
         {5},
         true},
        {"a star by the nonzero rule",
         {{32, 2}, {44, 44}, {6, 16}, {58, 16}, {20, 44}},
         {5},
         false},
        {"across the clip", {{-20.5, -9}, {70.25, 20}, {30, 90.5}}, {3}, true},
        {"far outside on the left", {{-5e6, 10}, {20.5, 12}, {-4e6, 40}}, {3}, true},
        {"a speck", {{10.2, 10.2}, {10.7, 10.4}, {10.4, 10.9}}, {3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect clip(4, 2, 56, 40);
        QImage ours = paper(), theirs = paper();
        SmoothRaster raster(ours, clip);
        raster.fill(c.points.data(), c.rings.data(), int(c.rings.size()), kInk, c.oddEven);

        QPainterPath path;
        path.setFillRule(c.oddEven ? Qt::OddEvenFill : Qt::WindingFill);
        size_t at = 0;
        for (const int n : c.rings) {
            path.addPolygon(QPolygonF(QList<QPointF>(c.points.begin() + qsizetype(at),
                                                     c.points.begin() + qsizetype(at + n))));
            path.closeSubpath();
            at += size_t(n);
        }
        QPainter p(&theirs);
        smoothPainter(p).setClipRect(clip);
        p.fillPath(path, QColor::fromRgb(kInk));
        p.end();

        const Difference d = compare(ours, theirs);
        EXPECT_LE(d.worst, 4) << "at " << d.at.x() << "," << d.at.y();
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                if (!clip.contains(x, y)) {
                    ASSERT_EQ(ours.pixel(x, y), kPaper) << x << "," << y;
                }
            }
        }
    }
}

// A line one pixel wide is shared between the two pixels nearest to it, as the painter's
// smoothed hairline is: the same ink in the same place, whatever its direction, and nothing
// outside the clip. (The painter runs an open line on by half a pixel at either end.)
TEST(SmoothRaster, LinesAreThePaintersSmoothedHairlines) {
    struct Case {
        const char* what;
        std::vector<QPointF> points;
        bool closed;
    };
    const Case cases[] = {
        {"level", {{5, 10}, {50, 10}}, false},
        {"upright", {{30, 3}, {30, 40}}, false},
        {"a staircase of a map",
         {{10, 20}, {11, 20}, {11, 21}, {13, 21}, {13, 23}, {16, 23}},
         false},
        {"gentle", {{5, 5}, {58, 19}}, false},
        {"steep", {{12, 2}, {23, 45}}, false},
        {"between pixels", {{6.4, 30.7}, {52.3, 8.2}}, false},
        {"a closed ring", {{10, 10}, {40, 14}, {25, 35}}, true},
        {"across the clip", {{-30, 25}, {90, 30}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect clip(2, 2, 58, 42);
        QImage ours = paper(), theirs = paper();
        SmoothRaster raster(ours, clip);
        raster.stroke(c.points.data(), int(c.points.size()), c.closed, kInk);

        QPainter p(&theirs);
        smoothPainter(p).setClipRect(clip);
        p.setPen(QPen(QColor::fromRgb(kInk), 0));
        const QPolygonF line(QList<QPointF>(c.points.begin(), c.points.end()));
        if (c.closed)
            p.drawPolygon(line);
        else
            p.drawPolyline(line);
        p.end();

        EXPECT_LE(compare(ours, theirs).mean, 1.5);
        const long a = ink(ours), b = ink(theirs);
        EXPECT_NEAR(double(a), double(b), (c.closed ? 0.03 : 0.15) * double(b));
        const QPointF ca = inkCentre(ours), cb = inkCentre(theirs);
        EXPECT_NEAR(ca.x(), cb.x(), 0.6);
        EXPECT_NEAR(ca.y(), cb.y(), 0.6);
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                if (!clip.contains(x, y)) {
                    ASSERT_EQ(ours.pixel(x, y), kPaper) << x << "," << y;
                }
            }
        }
    }
}

// On a picture with an alpha channel the colours are premultiplied as the painter keeps
// them, and a fully covered pixel is the colour itself.
TEST(SmoothRaster, WritesPremultipliedPixelsToo) {
    QImage ours = paper(QImage::Format_ARGB32_Premultiplied);
    QImage theirs = paper(QImage::Format_ARGB32_Premultiplied);
    const std::vector<QPointF> shape = {{3.5, 4.25}, {60, 7}, {31, 44.5}};
    const int size = 3;
    SmoothRaster(ours, ours.rect()).fill(shape.data(), &size, 1, kInk, true);
    QPainter p(&theirs);
    smoothPainter(p).setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kInk));
    p.drawPolygon(QPolygonF(QList<QPointF>(shape.begin(), shape.end())));
    p.end();
    EXPECT_LE(compare(ours, theirs).worst, 4);
    EXPECT_EQ(ours.pixel(31, 20), kInk);
}
