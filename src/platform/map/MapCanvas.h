#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/map/ShapeGeometry.h"

namespace pdv::map {

// The resolved look of the features that follow: colours drawable, sizes in device units.
struct DrawStyle {
    ShapeKind kind = ShapeKind::Polygon;
    QColor color;
    int style = 0;       // the SymbolObj styles
    double size = 1;     // marker diameter or line width
    bool outline = true; // polygons and markers
    QColor outlineColor;
    double outlineWidth = 1;
    double hatchScale = 1; // spacing of hatch lines, in device units per screen pixel

    bool operator==(const DrawStyle&) const = default;
};

enum class LabelAnchor { Centre, Right };

// Where the map drawing goes: the screen's back buffer, a bitmap, or a metafile. Points are
// integer device units; the drawing has already culled, clipped and thinned them.
class MapCanvas {
public:
    virtual ~MapCanvas() = default;
    virtual void fillBackground(const QColor& color) = 0;
    virtual void setStyle(const DrawStyle& style) = 0;
    // Rings one after another in `points`, ring r having ringSizes[r] points; holes by the
    // even-odd rule.
    virtual void polygon(const QPoint* points, const int* ringSizes, int ringCount) = 0;
    // The same, the caller knowing a box that holds every point (its corners inclusive): a
    // canvas that writes the pixels itself may leave out its checks of each point.
    virtual void boundedPolygon(const QPoint* points, const int* ringSizes, int ringCount,
                                const QRect& bounds) {
        (void)bounds;
        polygon(points, ringSizes, ringCount);
    }
    virtual void polyline(const QPoint* points, int count) = 0;
    virtual void marker(const QPoint& centre) = 0;
    // A feature smaller than a device unit.
    virtual void dot(const QPoint& at) = 0;
    virtual void text(const QPointF& at, LabelAnchor anchor, const QString& text, const QFont& font,
                      double angleDegrees, const QColor& color) = 0;
};

} // namespace pdv::map
