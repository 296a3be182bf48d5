#include "platform/map/SpanRaster.h"

#include <algorithm>
#include <cmath>

namespace pdv::map {

namespace {

// The smallest integer not below v, for |v| well inside the int range: the library call
// costs more than the span it bounds.
inline int ceilInt(double v) {
    const int i = int(v);
    return i + (v > double(i));
}

} // namespace

bool SpanRaster::supports(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

SpanRaster::SpanRaster(QImage& image, int firstRow, int pictureHeight)
    : bits_(image.bits()), bpl_(image.bytesPerLine()), w_(image.width()), y0_(firstRow),
      y1_(firstRow + image.height()),
      h_(pictureHeight > 0 ? pictureHeight : firstRow + image.height()) {}

void SpanRaster::fillPolygon(const QPoint* pts, const int* ringSizes, int ringCount, QRgb color) {
    edges_.clear();
    int offset = 0;
    int yMin = y1_, yMax = y0_ - 1;
    for (int r = 0; r < ringCount; ++r) {
        const int n = ringSizes[r];
        const QPoint* ring = pts + offset;
        offset += n;
        for (int i = 0; i < n; ++i) {
            const QPoint a = ring[i], b = ring[i + 1 < n ? i + 1 : 0];
            if (a.y() == b.y())
                continue;
            const QPoint& top = a.y() < b.y() ? a : b;
            const QPoint& bottom = a.y() < b.y() ? b : a;
            // Scanline y is crossed when top.y <= y + 0.5 < bottom.y.
            const int first = std::max(top.y(), y0_);
            const int end = std::min(bottom.y(), y1_);
            if (first >= end)
                continue;
            const double dxdy = double(bottom.x() - top.x()) / double(bottom.y() - top.y());
            // x at a scanline is worked out from the edge alone, never summed along it, so
            // that a band starting anywhere finds the same crossings.
            // Less the half pixel, so that a crossing rounds up to the first pixel centre past it.
            edges_.push_back({first, end, top.x() - 0.5 + (0.5 - top.y()) * dxdy, dxdy});
            yMin = std::min(yMin, first);
            yMax = std::max(yMax, end);
        }
    }
    if (edges_.empty())
        return;
    // Most map polygons have a few dozen edges: an insertion sort beats the general one.
    if (edges_.size() <= 48) {
        for (size_t i = 1; i < edges_.size(); ++i) {
            const Edge e = edges_[i];
            size_t j = i;
            for (; j > 0 && edges_[j - 1].yTop > e.yTop; --j)
                edges_[j] = edges_[j - 1];
            edges_[j] = e;
        }
    } else {
        std::stable_sort(edges_.begin(), edges_.end(),
                         [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    }
    active_.clear();
    size_t next = 0;
    for (int y = yMin; y < yMax; ++y) {
        while (next < edges_.size() && edges_[next].yTop == y)
            active_.push_back(int(next++));
        xs_.clear();
        size_t keep = 0;
        for (size_t k = 0; k < active_.size(); ++k) {
            const Edge& e = edges_[size_t(active_[k])];
            if (e.yEnd <= y)
                continue;
            // The first pixel whose centre x + 0.5 lies right of the crossing; kept in order
            // as it goes in, a scanline crossing few edges.
            const int x = ceilInt(e.x0 + y * e.dxdy);
            size_t at = xs_.size();
            xs_.push_back(x);
            while (at > 0 && xs_[at - 1] > x) {
                xs_[at] = xs_[at - 1];
                --at;
            }
            xs_[at] = x;
            active_[keep++] = active_[k];
        }
        active_.resize(keep);
        if (xs_.size() < 2)
            continue;
        std::uint32_t* line = row(y);
        for (size_t k = 0; k + 1 < xs_.size(); k += 2) {
            // Pixels whose centres lie in [crossing k, crossing k + 1).
            const int xa = std::max(xs_[k], 0);
            const int xb = std::min(xs_[k + 1], w_);
            for (int x = xa; x < xb; ++x)
                line[x] = color;
        }
    }
}

void SpanRaster::lineInside(int x0, int y0, int x1, int y1, QRgb color) {
    std::uint32_t* const base = reinterpret_cast<std::uint32_t*>(bits_);
    const qsizetype stride = bpl_ / qsizetype(sizeof(std::uint32_t));
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0);
    const qsizetype step = y0 < y1 ? stride : -stride;
    qsizetype at = (qsizetype(y0) - y0_) * stride + x0;
    const qsizetype end = (qsizetype(y1) - y0_) * stride + x1;
    int err = dx + dy;
    for (;;) {
        base[at] = color;
        if (at == end)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at += sx;
        }
        if (e2 <= dx) {
            err += dx;
            at += step;
        }
    }
}

void SpanRaster::line(int x0, int y0, int x1, int y1, QRgb color) {
    // Nothing of the line in this band's rows, or in the picture at all.
    if ((x0 < 0 && x1 < 0) || (x0 >= w_ && x1 >= w_) || (y0 < y0_ && y1 < y0_) ||
        (y0 >= y1_ && y1 >= y1_))
        return;
    // A line leaving the picture is cut at its edges once (the same cut for every band);
    // the pixels then all lie in the picture's columns.
    if (x0 < 0 || x1 < 0 || y0 < 0 || y1 < 0 || x0 >= w_ || x1 >= w_ || y0 >= h_ || y1 >= h_) {
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {double(x0), double(w_ - 1 - x0), double(y0), double(h_ - 1 - y0)};
        for (int i = 0; i < 4; ++i) {
            if (p[i] == 0) {
                if (q[i] < 0)
                    return;
                continue;
            }
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            if (t0 > t1)
                return;
        }
        const int nx0 = int(std::lround(x0 + t0 * dx)), ny0 = int(std::lround(y0 + t0 * dy));
        const int nx1 = int(std::lround(x0 + t1 * dx)), ny1 = int(std::lround(y0 + t1 * dy));
        x0 = std::clamp(nx0, 0, w_ - 1);
        y0 = std::clamp(ny0, 0, h_ - 1);
        x1 = std::clamp(nx1, 0, w_ - 1);
        y1 = std::clamp(ny1, 0, h_ - 1);
    }
    const unsigned bandRows = unsigned(y1_ - y0_);
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    if (dy == 0) { // a run along one row
        if (unsigned(y0 - y0_) < bandRows) {
            std::uint32_t* r = row(y0);
            std::fill(r + std::min(x0, x1), r + std::max(x0, x1) + 1, color);
        }
        return;
    }
    // Walked as an offset from the band's first row; written only on the band's rows.
    std::uint32_t* const base = reinterpret_cast<std::uint32_t*>(bits_);
    const qsizetype stride = bpl_ / qsizetype(sizeof(std::uint32_t));
    const qsizetype step = sy * stride;
    qsizetype at = (qsizetype(y0) - y0_) * stride + x0;
    int err = dx + dy;
    for (;;) {
        if (unsigned(y0 - y0_) < bandRows)
            base[at] = color;
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
            at += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
            at += step;
        }
    }
}

void SpanRaster::strokePolyline(const QPoint* pts, int count, bool closed, QRgb color) {
    if (count < 2)
        return;
    // Wholly inside the band, as nearly every outline is: no clipping nor row checks.
    int xMin = pts[0].x(), xMax = xMin, yMin = pts[0].y(), yMax = yMin;
    for (int i = 1; i < count; ++i) {
        xMin = std::min(xMin, pts[i].x());
        xMax = std::max(xMax, pts[i].x());
        yMin = std::min(yMin, pts[i].y());
        yMax = std::max(yMax, pts[i].y());
    }
    if (yMax < y0_ || yMin >= y1_ || xMax < 0 || xMin >= w_)
        return;
    if (xMin >= 0 && xMax < w_ && yMin >= y0_ && yMax < y1_) {
        for (int i = 1; i < count; ++i)
            lineInside(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), color);
        if (closed && count > 2 && pts[0] != pts[count - 1])
            lineInside(pts[count - 1].x(), pts[count - 1].y(), pts[0].x(), pts[0].y(), color);
        return;
    }
    for (int i = 1; i < count; ++i)
        line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), color);
    if (closed && count > 2 && pts[0] != pts[count - 1])
        line(pts[count - 1].x(), pts[count - 1].y(), pts[0].x(), pts[0].y(), color);
}

} // namespace pdv::map
