#pragma once

#include <QByteArray>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/map/MapCanvas.h"

namespace pdv::map {

// Writes the map drawing as an Enhanced Metafile: records as the format defines them
// (header, pens, brushes and fonts created, selected and deleted, poly-polygons and
// polylines in 16-bit or 32-bit points, ellipses, rectangles, pixels, wide-character text,
// end of file). Logical units are device units (MM_TEXT); the frame gives the picture's
// physical size.
class EmfWriter : public MapCanvas {
public:
    // `width` x `height` device units, shown `frameWidthMm` x `frameHeightMm` large.
    EmfWriter(int width, int height, double frameWidthMm, double frameHeightMm);

    void fillBackground(const QColor& color) override;
    void setStyle(const DrawStyle& style) override;
    void polygon(const QPoint* points, const int* ringSizes, int ringCount) override;
    void polyline(const QPoint* points, int count) override;
    void marker(const QPoint& centre) override;
    void dot(const QPoint& at) override;
    void text(const QPointF& at, LabelAnchor anchor, const QString& text, const QFont& font,
              double angleDegrees, const QColor& color) override;

    // Ends the metafile (EOF record, header completed) and returns its bytes.
    QByteArray finish();

    static std::uint32_t colorRef(const QColor& c);

private:
    struct PenSpec {
        bool null = false;
        std::uint32_t style = 0;
        std::uint32_t width = 1;
        std::uint32_t color = 0;
        bool operator==(const PenSpec&) const = default;
    };
    struct BrushSpec {
        std::uint32_t style = 0;
        std::uint32_t color = 0;
        std::uint32_t hatch = 0;
        bool operator==(const BrushSpec&) const = default;
    };

    void begin(std::uint32_t type);
    void end();
    void u32(std::uint32_t v);
    void i32(std::int32_t v);
    void u16(std::uint16_t v);
    void i16(std::int16_t v);
    void rectl(const QRect& r);
    void simple(std::uint32_t type, std::uint32_t value);
    void release(int slot);
    void usePen(const PenSpec& pen);
    void useBrush(const BrushSpec& brush);
    void polyRecord(std::uint32_t type16, std::uint32_t type32, const QPoint* points,
                    const int* counts, int parts, bool multi);
    QRect boundsOf(const QPoint* points, int count) const;

    int width_, height_;
    double frameW_, frameH_;
    QByteArray out_;
    int recordStart_ = 0;
    std::uint32_t records_ = 0;
    QRect drawn_;

    DrawStyle style_;
    PenSpec polyPen_, linePen_, markerPen_;
    BrushSpec polyBrush_, markerBrush_;
    std::optional<PenSpec> pen_;
    std::optional<BrushSpec> brush_;
    int penSlot_ = 0, brushSlot_ = 0, fontSlot_ = 0;
    bool created_[7] = {};
    QByteArray fontKey_;
    std::optional<std::uint32_t> textColor_;
};

} // namespace pdv::map
