#pragma once

#include <QPainter>
#include <optional>
#include <vector>

#include "platform/map/MapCanvas.h"
#include "platform/map/SpanRaster.h"

namespace pdv::map {

// Draws the map with a QPainter (the screen's back buffer, bitmaps, the legend's swatches).
// The painter may be moved up by whole rows onto a band of a picture `pictureHeight` rows
// high (0: the device is the whole picture): the drawing keeps the picture's coordinates.
class PainterCanvas : public MapCanvas {
public:
    explicit PainterCanvas(QPainter& painter, int pictureHeight = 0);

    void fillBackground(const QColor& color) override;
    void setStyle(const DrawStyle& style) override;
    void polygon(const QPoint* points, const int* ringSizes, int ringCount) override;
    void boundedPolygon(const QPoint* points, const int* ringSizes, int ringCount,
                        const QRect& bounds) override;
    void polyline(const QPoint* points, int count) override;
    void marker(const QPoint& centre) override;
    void dot(const QPoint& at) override;
    void text(const QPointF& at, LabelAnchor anchor, const QString& text, const QFont& font,
              double angleDegrees, const QColor& color) override;

    static QBrush fillBrush(const DrawStyle& style);

private:
    QPainter& p_;
    DrawStyle style_;
    bool hasStyle_ = false;
    QPen outlinePen_;
    QBrush fill_;
    QColor dotColor_;
    std::vector<QPoint> joined_;
    // Straight into the image when the look allows (solid fill, one-pixel solid lines).
    std::optional<SpanRaster> raster_;
    bool fastFill_ = false, fastOutline_ = false, fastLine_ = false;
    // Of the style, asked once for every shape the fast path draws.
    QRgb fillRgb_ = 0, outlineRgb_ = 0;
    bool rasterFill_ = false, rasterOutline_ = false;
};

} // namespace pdv::map
