#include "app/ItaliaOutline.h"

#include <algorithm>

#include "platform/map/ShapefileReader.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"

namespace pdv::app {

QPainterPath ItaliaOutline(const QRectF& target) {
    std::shared_ptr<const map::LayerGeometry> g;
    try {
        g = map::ReadShapefile(ResolveAppPath(QStringLiteral("Italia/regioni.shp")));
    } catch (const AppError&) {
        return {};
    }
    if (!g || g->extent.isEmpty() || target.isEmpty())
        return {};
    const map::Box& e = g->extent;
    const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
    if (w <= 0 || h <= 0)
        return {};
    const double s = std::min(target.width() / w, target.height() / h);
    const double ox = target.left() + (target.width() - w * s) / 2;
    const double oy = target.top() + (target.height() - h * s) / 2;
    // Vertices closer than half a pixel add nothing at this size.
    const double minStep = 0.5 / s;

    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int shape = 0; shape < g->shapeCount(); ++shape) {
        for (auto part = g->firstPart(shape); part < g->endPart(shape); ++part) {
            const auto first = g->firstVertex(part), end = g->endVertex(part);
            if (end - first < 3)
                continue;
            QPolygonF ring;
            double lx = g->x(first), ly = g->y(first);
            ring << QPointF(ox + (lx - e.xmin) * s, oy + (e.ymax - ly) * s);
            for (auto v = first + 1; v < end; ++v) {
                const double x = g->x(v), y = g->y(v);
                if (std::abs(x - lx) < minStep && std::abs(y - ly) < minStep && v + 1 < end)
                    continue;
                lx = x;
                ly = y;
                ring << QPointF(ox + (x - e.xmin) * s, oy + (e.ymax - y) * s);
            }
            if (ring.size() >= 3)
                path.addPolygon(ring);
        }
    }
    return path;
}

} // namespace pdv::app
