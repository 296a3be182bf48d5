#include "platform/map/SmoothRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdv::map {
namespace {

// Each byte of `over` in the measure alpha / 255 of it, the rest of `under`, rounded; two
// bytes at a time, eight bits apart.
Q_ALWAYS_INLINE QRgb mix(QRgb over, int alpha, QRgb under) {
    const quint32 keep = quint32(255 - alpha);
    quint32 rb = (over & 0xff00ffu) * quint32(alpha) + (under & 0xff00ffu) * keep;
    rb = ((rb + ((rb >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    quint32 ag = ((over >> 8) & 0xff00ffu) * quint32(alpha) + ((under >> 8) & 0xff00ffu) * keep;
    ag = (ag + ((ag >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return ag | rb;
}

// The whole number at or below `v`, for |v| well below 2^31: without a call to the library.
Q_ALWAYS_INLINE int floorOf(double v) {
    const int i = int(v);
    return i - (v < i ? 1 : 0);
}

Q_ALWAYS_INLINE void put(QRgb& pixel, QRgb color, int alpha) {
    if (alpha >= 255)
        pixel = color;
    else if (alpha > 0)
        pixel = mix(color, alpha, pixel);
}

} // namespace

SmoothRaster::SmoothRaster(QImage& image, const QRect& clip)
    : bits_(image.bits()), bpl_(image.bytesPerLine()), clip_(clip.intersected(image.rect())) {}

void SmoothRaster::fill(const QPointF* points, const int* ringSizes, int ringCount, QRgb color,
                        bool oddEven) {
    int total = 0;
    for (int r = 0; r < ringCount; ++r)
        total += std::max(0, ringSizes[r]);
    if (total < 3)
        return;
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (int i = 0; i < total; ++i) {
        minX = std::min(minX, points[i].x());
        maxX = std::max(maxX, points[i].x());
        minY = std::min(minY, points[i].y());
        maxY = std::max(maxY, points[i].y());
    }
    // The cells the shape reaches, within the clip. Coordinates far outside are held back
    // before they become integers.
    static constexpr double kFar = 1 << 24;
    const auto cell = [](double v) { return int(std::clamp(v, -kFar, kFar)); };
    const QRect reach(QPoint(cell(std::floor(minX)), cell(std::floor(minY))),
                      QPoint(cell(std::ceil(maxX)) - 1, cell(std::ceil(maxY)) - 1));
    box_ = reach.intersected(clip_);
    if (box_.isEmpty())
        return;
    stride_ = box_.width() + 2;
    area_.assign(size_t(stride_) * size_t(box_.height()), 0.0f);
    const double left = box_.left(), top = box_.top();
    const QPointF* ring = points;
    for (int r = 0; r < ringCount; ++r) {
        const int n = ringSizes[r];
        for (int k = 0; k < n; ++k) {
            const QPointF a = ring[k], b = ring[k + 1 < n ? k + 1 : 0];
            addEdge(a.x() - left, a.y() - top, b.x() - left, b.y() - top);
        }
        ring += std::max(0, n);
    }
    for (int y = 0; y < box_.height(); ++y) {
        const float* row = area_.data() + qsizetype(y) * stride_;
        QRgb* out = reinterpret_cast<QRgb*>(bits_ + qsizetype(box_.top() + y) * bpl_) + box_.left();
        float sum = 0;
        for (int x = 0; x < box_.width(); ++x) {
            sum += row[x];
            float cover = std::abs(sum);
            if (cover > 1) {
                // Inside more than once: the nonzero rule fills it, the even-odd rule
                // counts the rings around it.
                cover = oddEven ? std::fmod(cover, 2.0f) : 1.0f;
                if (cover > 1)
                    cover = 2 - cover;
            }
            put(out[x], color, int(cover * 255 + 0.5f));
        }
    }
}

void SmoothRaster::addEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1)
        return;
    const double w = box_.width();
    // Left of the box an edge still covers the cells to its right: it counts as the same
    // rise along the box's left side. Right of the box it covers nothing of the box.
    if (x0 <= 0 && x1 <= 0) {
        addInside(0, y0, 0, y1);
        return;
    }
    if (x0 >= w && x1 >= w)
        return;
    if (x0 >= 0 && x0 <= w && x1 >= 0 && x1 <= w) {
        addInside(x0, y0, x1, y1);
        return;
    }
    // The pieces of the edge between its crossings of the box's sides.
    double cuts[4] = {0, 0, 0, 0};
    int count = 1;
    double ta = (0 - x0) / (x1 - x0), tb = (w - x0) / (x1 - x0);
    if (ta > tb)
        std::swap(ta, tb);
    for (const double t : {ta, tb})
        if (t > 0 && t < 1)
            cuts[count++] = t;
    cuts[count++] = 1;
    for (int i = 0; i + 1 < count; ++i) {
        const double ta = cuts[i], tb = cuts[i + 1];
        const double ya = y0 + (y1 - y0) * ta, yb = y0 + (y1 - y0) * tb;
        const double mid = x0 + (x1 - x0) * (ta + tb) / 2;
        if (mid < 0)
            addInside(0, ya, 0, yb);
        else if (mid <= w)
            addInside(std::clamp(x0 + (x1 - x0) * ta, 0.0, w), ya,
                      std::clamp(x0 + (x1 - x0) * tb, 0.0, w), yb);
    }
}

void SmoothRaster::addInside(double x0, double y0, double x1, double y1) {
    if (y0 == y1)
        return;
    // Down the rows, the area each piece of the edge leaves: to the right of it in its own
    // cell, the rest carried to the next cell, which passes it on along the row.
    double sign = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        sign = -1;
    }
    const double from = std::max(y0, 0.0), to = std::min(y1, double(box_.height()));
    if (from >= to)
        return;
    const double dxdy = (x1 - x0) / (y1 - y0);
    for (int r = int(from); r < to; ++r) {
        const double t0 = std::max(from, double(r)), t1 = std::min(to, double(r + 1));
        const double height = sign * (t1 - t0);
        if (t1 <= t0)
            continue;
        const double xs = x0 + (t0 - y0) * dxdy, xe = x0 + (t1 - y0) * dxdy;
        const double xl = std::min(xs, xe), xr = std::max(xs, xe);
        float* row = area_.data() + qsizetype(r) * stride_;
        const int first = int(xl);
        if (xr <= first + 1) {
            const double m = (xl + xr) / 2 - first;
            row[first] += float(height * (1 - m));
            row[first + 1] += float(height * m);
            continue;
        }
        const double perX = height / (xr - xl);
        for (double x = xl; x < xr;) {
            const int k = int(x);
            const double next = std::min(xr, double(k + 1));
            const double part = perX * (next - x);
            const double m = (x + next) / 2 - k;
            row[k] += float(part * (1 - m));
            row[k + 1] += float(part * m);
            x = next;
        }
    }
}

void SmoothRaster::stroke(const QPointF* points, int count, bool closed, QRgb color) {
    for (int i = 0; i + 1 < count; ++i)
        segment(points[i], points[i + 1], color);
    if (closed && count > 2)
        segment(points[count - 1], points[0], color);
}

void SmoothRaster::segment(QPointF a, QPointF b, QRgb color) {
    // A level or upright run between whole-numbered points, as most runs of a map are: it
    // lies on the border of two rows (or columns) of pixels, which share it half and half.
    if ((a.y() == b.y() || a.x() == b.x()) && a != b && std::abs(a.x()) < 1e9 &&
        std::abs(a.y()) < 1e9 && std::abs(b.x()) < 1e9 && std::abs(b.y()) < 1e9) {
        const int ax = int(a.x()), ay = int(a.y()), bx = int(b.x()), by = int(b.y());
        if (ax == a.x() && ay == a.y() && bx == b.x() && by == b.y()) {
            const bool level = ay == by;
            const int run = level ? ay : ax;
            const int lo = level ? clip_.left() : clip_.top();
            const int hi = level ? clip_.right() : clip_.bottom();
            const int acrossLo = level ? clip_.top() : clip_.left();
            const int acrossHi = level ? clip_.bottom() : clip_.right();
            const int from = std::max(level ? std::min(ax, bx) : std::min(ay, by), lo);
            const int to = std::min((level ? std::max(ax, bx) : std::max(ay, by)) - 1, hi);
            const qsizetype stride = bpl_ / qsizetype(sizeof(QRgb));
            QRgb* const pixels = reinterpret_cast<QRgb*>(bits_);
            const qsizetype step = level ? 1 : stride;
            const qsizetype across = level ? stride : 1;
            const bool before = run - 1 >= acrossLo && run - 1 <= acrossHi;
            const bool after = run >= acrossLo && run <= acrossHi;
            qsizetype at =
                level ? qsizetype(run - 1) * stride + from : qsizetype(from) * stride + (run - 1);
            for (int i = from; i <= to; ++i, at += step) {
                if (before)
                    put(pixels[at], color, 128);
                if (after)
                    put(pixels[at + across], color, 127);
            }
            return;
        }
    }
    // Pixel centres on whole numbers: each column (or row) whose centre the run passes over
    // gets the line, shared between the two pixels nearest to it across the run.
    double x0 = a.x() - 0.5, y0 = a.y() - 0.5, x1 = b.x() - 0.5, y1 = b.y() - 0.5;
    const bool alongX = std::abs(x1 - x0) >= std::abs(y1 - y0);
    if (!alongX) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 == x1)
        return;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const double slope = (y1 - y0) / (x1 - x0);
    // The run along the major axis within the clip; across it, the clip's first and last.
    const int lo = alongX ? clip_.left() : clip_.top();
    const int hi = alongX ? clip_.right() : clip_.bottom();
    const int acrossLo = alongX ? clip_.top() : clip_.left();
    const int acrossHi = alongX ? clip_.bottom() : clip_.right();
    if (x1 < lo || x0 > hi)
        return;
    const int from = std::max(-floorOf(-std::max(x0, double(lo) - 1)), lo);
    const int to = std::min(floorOf(std::min(x1, double(hi) + 1)), hi);
    const qsizetype stride = bpl_ / qsizetype(sizeof(QRgb));
    QRgb* const pixels = reinterpret_cast<QRgb*>(bits_);
    double y = y0 + (from - x0) * slope;
    for (int i = from; i <= to; ++i, y += slope) {
        if (y < acrossLo - 1 || y >= acrossHi + 1)
            continue;
        const int j = floorOf(y);
        const int alpha = int((1 - (y - j)) * 255 + 0.5);
        // The pixel the line runs nearer to takes `alpha`, the other the rest.
        const qsizetype at = alongX ? qsizetype(j) * stride + i : qsizetype(i) * stride + j;
        const qsizetype next = alongX ? stride : 1;
        if (j >= acrossLo)
            put(pixels[at], color, alpha);
        if (j + 1 <= acrossHi)
            put(pixels[at + next], color, 255 - alpha);
    }
}

} // namespace pdv::map
