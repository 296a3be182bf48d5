#include "platform/map/PainterCanvas.h"

#include <QPainterPath>
#include <cmath>

#include "platform/map/StylePatterns.h"

namespace pdv::map {

PainterCanvas::PainterCanvas(QPainter& painter, int pictureHeight) : p_(painter) {
    QPaintDevice* d = p_.device();
    const QTransform t = p_.deviceTransform();
    // Straight into the image when the painter only moves the picture up by whole rows.
    const bool rowsOnly = t.type() <= QTransform::TxTranslate && t.dx() == 0 &&
                          t.dy() == std::round(t.dy()) && t.dy() <= 0;
    if (d && d->devType() == QInternal::Image && rowsOnly && !p_.hasClipping() &&
        p_.compositionMode() == QPainter::CompositionMode_SourceOver) {
        auto* image = static_cast<QImage*>(d);
        if (SpanRaster::supports(*image))
            raster_.emplace(*image, -int(t.dy()), pictureHeight);
    }
}

QBrush PainterCanvas::fillBrush(const DrawStyle& s) {
    const Qt::BrushStyle bs = FillPattern(s.style);
    if (bs == Qt::NoBrush)
        return Qt::NoBrush;
    QBrush b(s.color, bs);
    if (bs != Qt::SolidPattern && s.hatchScale != 1)
        b.setTransform(QTransform::fromScale(s.hatchScale, s.hatchScale));
    return b;
}

void PainterCanvas::fillBackground(const QColor& color) {
    p_.save();
    p_.resetTransform();
    p_.setCompositionMode(QPainter::CompositionMode_Source);
    p_.fillRect(QRect(QPoint(0, 0),
                      p_.device() ? QSize(p_.device()->width(), p_.device()->height()) : QSize()),
                color);
    p_.restore();
}

void PainterCanvas::setStyle(const DrawStyle& s) {
    if (hasStyle_ && s == style_)
        return;
    style_ = s;
    hasStyle_ = true;
    switch (s.kind) {
    case ShapeKind::Polygon:
        fill_ = fillBrush(s);
        outlinePen_ = s.outline ? QPen(s.outlineColor, s.outlineWidth <= 1 ? 0 : s.outlineWidth)
                                : QPen(Qt::NoPen);
        dotColor_ = s.style == 1 ? (s.outline ? s.outlineColor : QColor()) : s.color;
        break;
    case ShapeKind::Line: {
        QPen pen(s.color, s.size <= 1 ? 0 : s.size, LinePattern(s.style), Qt::RoundCap,
                 Qt::RoundJoin);
        if (s.size <= 1)
            pen.setCapStyle(Qt::FlatCap);
        outlinePen_ = pen;
        fill_ = Qt::NoBrush;
        dotColor_ = s.color;
        break;
    }
    case ShapeKind::Point:
        fill_ = QBrush(s.color);
        outlinePen_ = s.outline ? QPen(s.outlineColor, s.outlineWidth <= 1 ? 0 : s.outlineWidth)
                                : QPen(Qt::NoPen);
        dotColor_ = s.color;
        break;
    }
    auto solidThin = [](const QPen& pen) {
        return pen.style() == Qt::NoPen ||
               (pen.style() == Qt::SolidLine && pen.widthF() <= 1 && pen.color().alpha() == 255);
    };
    fastFill_ = raster_ && (fill_.style() == Qt::NoBrush ||
                            (fill_.style() == Qt::SolidPattern && fill_.color().alpha() == 255));
    fastOutline_ = raster_ && solidThin(outlinePen_);
    fastLine_ = fastOutline_ && s.kind == ShapeKind::Line && outlinePen_.style() != Qt::NoPen;
    fillRgb_ = fill_.color().rgb();
    outlineRgb_ = outlinePen_.color().rgb();
    rasterFill_ = fill_.style() == Qt::SolidPattern;
    rasterOutline_ = outlinePen_.style() != Qt::NoPen;
}

void PainterCanvas::polygon(const QPoint* pts, const int* ringSizes, int ringCount) {
    if (fastFill_ && fastOutline_) {
        if (rasterFill_)
            raster_->fillPolygon(pts, ringSizes, ringCount, fillRgb_);
        if (rasterOutline_) {
            int offset = 0;
            for (int r = 0; r < ringCount; ++r) {
                raster_->strokePolyline(pts + offset, ringSizes[r], true, outlineRgb_);
                offset += ringSizes[r];
            }
        }
        return;
    }
    if (ringCount == 1) {
        p_.setPen(outlinePen_);
        p_.setBrush(fill_);
        p_.drawPolygon(pts, ringSizes[0], Qt::OddEvenFill);
        return;
    }
    if (fill_.style() != Qt::NoBrush) {
        // One polygon: after each further ring go back to the first ring's start, so that
        // the connecting edges run twice and cancel under the even-odd rule.
        joined_.clear();
        int offset = 0;
        for (int r = 0; r < ringCount; ++r) {
            joined_.insert(joined_.end(), pts + offset, pts + offset + ringSizes[r]);
            if (r > 0)
                joined_.push_back(pts[0]);
            offset += ringSizes[r];
        }
        p_.setPen(Qt::NoPen);
        p_.setBrush(fill_);
        p_.drawPolygon(joined_.data(), int(joined_.size()), Qt::OddEvenFill);
    }
    if (outlinePen_.style() != Qt::NoPen) {
        p_.setPen(outlinePen_);
        p_.setBrush(Qt::NoBrush);
        int offset = 0;
        for (int r = 0; r < ringCount; ++r) {
            p_.drawPolygon(pts + offset, ringSizes[r]);
            offset += ringSizes[r];
        }
    }
}

void PainterCanvas::boundedPolygon(const QPoint* pts, const int* ringSizes, int ringCount,
                                   const QRect& bounds) {
    if (fastFill_ && fastOutline_)
        raster_->drawPolygon(pts, ringSizes, ringCount, bounds, rasterFill_, fillRgb_,
                             rasterOutline_, outlineRgb_);
    else
        polygon(pts, ringSizes, ringCount);
}

void PainterCanvas::polyline(const QPoint* pts, int count) {
    if (fastLine_) {
        raster_->strokePolyline(pts, count, false, outlineRgb_);
        return;
    }
    p_.setPen(outlinePen_);
    p_.setBrush(Qt::NoBrush);
    p_.drawPolyline(pts, count);
}

void PainterCanvas::marker(const QPoint& c) {
    const double d = std::max(1.0, style_.size);
    const double r = d / 2;
    const QRectF box(c.x() - r, c.y() - r, d, d);
    p_.setBrush(fill_);
    p_.setPen(outlinePen_);
    switch (style_.style) {
    case kSquareMarker:
        p_.drawRect(box);
        break;
    case kTriangleMarker: {
        const QPointF tri[3] = {
            {c.x() - r, c.y() + r}, {c.x() + r, c.y() + r}, {double(c.x()), c.y() - r}};
        p_.drawPolygon(tri, 3);
        break;
    }
    case kCrossMarker: {
        // Two bars `w` wide, each the square-capped stroke of a line across the box, filled
        // as the rectangles they cover: the painter cuts a wide line short where a clip
        // crosses its cap, and a map drawn in bands clips every marker to its band.
        const double w = std::max(1.0, d / 5);
        p_.setPen(Qt::NoPen);
        p_.setBrush(style_.color);
        p_.drawRect(QRectF(c.x() - r - w / 2, c.y() - w / 2, d + w, w));
        p_.drawRect(QRectF(c.x() - w / 2, c.y() - r - w / 2, w, d + w));
        break;
    }
    default:
        p_.drawEllipse(box);
        break;
    }
}

void PainterCanvas::dot(const QPoint& at) {
    if (dotColor_.isValid() && raster_)
        raster_->plot(at.x(), at.y(), dotColor_.rgb());
    else if (dotColor_.isValid())
        p_.fillRect(QRect(at, QSize(1, 1)), dotColor_);
}

void PainterCanvas::text(const QPointF& at, LabelAnchor anchor, const QString& text,
                         const QFont& font, double angleDegrees, const QColor& color) {
    p_.save();
    p_.setFont(font);
    p_.setPen(color);
    p_.translate(at);
    if (angleDegrees != 0)
        p_.rotate(-angleDegrees);
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double x = anchor == LabelAnchor::Centre ? -w / 2 : 0;
    p_.drawText(QPointF(x, (fm.ascent() - fm.descent()) / 2), text);
    p_.restore();
}

} // namespace pdv::map
