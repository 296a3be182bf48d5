#pragma once

#include <QPointF>
#include <algorithm>

namespace pdv::map {

// The part of segment a-b inside the box [x0, x1] x [y0, y1] (Liang-Barsky), written back
// into a and b; false, with a and b as they were, when no part of it is inside. Both ends are
// worked out from a and the segment's direction, b too, so that a line cut at the same box
// on one drawing or another ends at the same point.
inline bool ClipSegment(QPointF& a, QPointF& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - x0, x1 - a.x(), a.y() - y0, y1 - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF from = a;
    a = QPointF(from.x() + t0 * dx, from.y() + t0 * dy);
    b = QPointF(from.x() + t1 * dx, from.y() + t1 * dy);
    return true;
}

} // namespace pdv::map
