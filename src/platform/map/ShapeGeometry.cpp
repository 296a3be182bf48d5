#include "platform/map/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace pdv::map {

void LayerGeometry::addPart(const double* xyPairs, std::uint32_t count) {
    if (count == 0)
        return;
    xy.insert(xy.end(), xyPairs, xyPairs + 2 * size_t(count));
    partStart.push_back(partStart.back() + count);
}

void LayerGeometry::endShape() {
    const std::uint32_t first = shapeStart.back();
    const std::uint32_t end = std::uint32_t(partStart.size() - 1);
    Box b;
    for (std::uint32_t v = partStart[first]; v < partStart[end]; ++v)
        b.add(x(v), y(v));
    boxes.push_back(b);
    shapeStart.push_back(end);
    extent.add(b);
}

size_t LayerGeometry::memoryBytes() const {
    size_t n = xy.capacity() * sizeof(double) + partStart.capacity() * sizeof(std::uint32_t) +
               shapeStart.capacity() * sizeof(std::uint32_t) + boxes.capacity() * sizeof(Box);
    for (const QString& f : fieldNames)
        n += size_t(f.size()) * 2 + 32;
    return n;
}

bool LayerGeometry::containsPoint(int shape, double px, double py) const {
    const Box& b = boxes[size_t(shape)];
    if (b.isEmpty() || px < b.xmin || px > b.xmax || py < b.ymin || py > b.ymax)
        return false;
    bool inside = false;
    for (std::uint32_t p = firstPart(shape); p < endPart(shape); ++p) {
        const std::uint32_t first = firstVertex(p), end = endVertex(p);
        if (end - first < 3)
            continue;
        std::uint32_t j = end - 1;
        for (std::uint32_t i = first; i < end; j = i++) {
            const double yi = y(i), yj = y(j);
            if ((yi > py) != (yj > py)) {
                const double xc = x(i) + (py - yi) * (x(j) - x(i)) / (yj - yi);
                if (px < xc)
                    inside = !inside;
            }
        }
    }
    return inside;
}

namespace {
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}
} // namespace

double LayerGeometry::distanceTo(int shape, double px, double py) const {
    double best = std::numeric_limits<double>::infinity();
    for (std::uint32_t p = firstPart(shape); p < endPart(shape); ++p) {
        const std::uint32_t first = firstVertex(p), end = endVertex(p);
        if (kind == ShapeKind::Point || end - first == 1) {
            for (std::uint32_t v = first; v < end; ++v)
                best = std::min(best, std::hypot(px - x(v), py - y(v)));
            continue;
        }
        for (std::uint32_t v = first + 1; v < end; ++v)
            best = std::min(best, segmentDistance(px, py, x(v - 1), y(v - 1), x(v), y(v)));
    }
    return best;
}

MapPointObj LayerGeometry::labelPoint(int shape) const {
    const Box& b = boxes[size_t(shape)];
    if (b.isEmpty())
        return {};
    const std::uint32_t p0 = firstPart(shape), p1 = endPart(shape);
    if (kind == ShapeKind::Point)
        return {x(firstVertex(p0)), y(firstVertex(p0))};
    if (kind == ShapeKind::Line) {
        // Half-way along the longest part.
        std::uint32_t bestPart = p0;
        double bestLen = -1;
        for (std::uint32_t p = p0; p < p1; ++p) {
            double len = 0;
            for (std::uint32_t v = firstVertex(p) + 1; v < endVertex(p); ++v)
                len += std::hypot(x(v) - x(v - 1), y(v) - y(v - 1));
            if (len > bestLen) {
                bestLen = len;
                bestPart = p;
            }
        }
        double half = bestLen / 2;
        for (std::uint32_t v = firstVertex(bestPart) + 1; v < endVertex(bestPart); ++v) {
            const double seg = std::hypot(x(v) - x(v - 1), y(v) - y(v - 1));
            if (seg >= half && seg > 0) {
                const double t = half / seg;
                return {x(v - 1) + t * (x(v) - x(v - 1)), y(v - 1) + t * (y(v) - y(v - 1))};
            }
            half -= seg;
        }
        return {x(firstVertex(bestPart)), y(firstVertex(bestPart))};
    }
    // Polygon: the crossings of the horizontal line through the middle of its largest ring,
    // paired by the even-odd rule; the middle of the widest inside span. The largest ring,
    // not the whole box: a province with far islands would otherwise be labelled in the sea
    // between them. The line is nudged off any vertex height so that no crossing is counted
    // twice.
    double sy = (b.ymin + b.ymax) / 2;
    double largest = -1;
    for (std::uint32_t p = p0; p < p1; ++p) {
        const std::uint32_t first = firstVertex(p), end = endVertex(p);
        if (end - first < 3)
            continue;
        double twiceArea = 0, ymin = y(first), ymax = y(first);
        for (std::uint32_t i = first, j = end - 1; i < end; j = i++) {
            twiceArea += (x(j) - x(i)) * (y(j) + y(i));
            ymin = std::min(ymin, y(i));
            ymax = std::max(ymax, y(i));
        }
        if (std::abs(twiceArea) > largest) {
            largest = std::abs(twiceArea);
            sy = (ymin + ymax) / 2;
        }
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<double> xs;
        bool onVertex = false;
        for (std::uint32_t p = p0; p < p1 && !onVertex; ++p) {
            const std::uint32_t first = firstVertex(p), end = endVertex(p);
            std::uint32_t j = end - 1;
            for (std::uint32_t i = first; i < end; j = i++) {
                if (y(i) == sy) {
                    onVertex = true;
                    break;
                }
                if ((y(i) > sy) != (y(j) > sy))
                    xs.push_back(x(i) + (sy - y(i)) * (x(j) - x(i)) / (y(j) - y(i)));
            }
        }
        if (onVertex) {
            sy += (b.ymax - b.ymin) * 1e-7 * (attempt + 1) + 1e-9;
            continue;
        }
        std::sort(xs.begin(), xs.end());
        double bestW = -1, bestX = (b.xmin + b.xmax) / 2;
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            if (xs[i + 1] - xs[i] > bestW) {
                bestW = xs[i + 1] - xs[i];
                bestX = (xs[i] + xs[i + 1]) / 2;
            }
        }
        return {bestX, sy};
    }
    return {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
}

} // namespace pdv::map
