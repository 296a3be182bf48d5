#pragma once

#include <QRect>
#include <QtGlobal>

#include "fennic/OleColor.h"

class QPainter;
class QPalette;

namespace fennic {

// The inner rectangle of the control. It keeps its own colours, styles and design geometry,
// refuses values outside their domains (ControlError 380, old value kept) and paints itself.
class Shape {
public:
    // Design position and size in twips; the control never moves or resizes the shape.
    static constexpr int LeftTwips = 90;
    static constexpr int TopTwips = 90;
    static constexpr int WidthTwips = 870;
    static constexpr int HeightTwips = 330;

    static constexpr qint16 MaxBorderWidth = 8192;

    OleColor BackColor() const { return backColor_; }
    void SetBackColor(OleColor value);
    qint16 BackStyle() const { return backStyle_; }
    void SetBackStyle(qint16 value);
    OleColor BorderColor() const { return borderColor_; }
    void SetBorderColor(OleColor value);
    qint16 BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(qint16 value);
    qint16 BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(qint16 value);
    OleColor FillColor() const { return fillColor_; }
    void SetFillColor(OleColor value);
    qint16 FillStyle() const { return fillStyle_; }
    void SetFillStyle(qint16 value);

    // Paints the interior in BackColor when opaque, then the fill pattern in FillColor, then
    // the border, into `rect` (the shape's place in pixels).
    void paint(QPainter& painter, const QPalette& palette, const QRect& rect) const;

private:
    void paintBorder(QPainter& painter, const QRect& rect, const QColor& color) const;

    // Design values of a newly placed shape.
    OleColor backColor_ = SystemColor(4);
    qint16 backStyle_ = 1;
    OleColor borderColor_ = SystemColor(7);
    qint16 borderStyle_ = 1;
    qint16 borderWidth_ = 1;
    OleColor fillColor_ = 0;
    qint16 fillStyle_ = 1;
};

} // namespace fennic
