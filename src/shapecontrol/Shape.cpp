#include "Shape.h"

#include <QPainter>
#include <QPalette>
#include <QRegion>

#include "fennic/ControlError.h"

namespace fennic {
namespace {

void checkColor(OleColor value) {
    if (!IsValidOleColor(value))
        throw InvalidPropertyValueError();
}

void checkRange(qint16 value, qint16 low, qint16 high) {
    if (value < low || value > high)
        throw InvalidPropertyValueError();
}

Qt::BrushStyle fillPattern(qint16 fillStyle) {
    switch (fillStyle) {
    case 0:
        return Qt::SolidPattern;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::BDiagPattern; // rising to the right
    case 5:
        return Qt::FDiagPattern; // falling to the right
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

// On/off runs in pixels of the screen's dashed 1-pixel pens.
QList<int> dashPattern(qint16 borderStyle) {
    switch (borderStyle) {
    case 2:
        return {18, 6};
    case 3:
        return {3, 3};
    case 4:
        return {9, 6, 3, 6};
    default:
        return {9, 3, 3, 3, 3, 3};
    }
}

// Walks the ring of edge pixels clockwise from the top-left corner, the pattern running on
// around the corners, so that every pixel of the pattern lands where expected.
void paintDashedRing(QPainter& painter, const QRect& r, const QColor& color,
                     const QList<int>& pattern) {
    int period = 0;
    for (int run : pattern)
        period += run;
    int step = 0;
    auto pixel = [&](int x, int y) {
        int pos = step++ % period;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pos < pattern[i]) {
                if (i % 2 == 0)
                    painter.fillRect(QRect(x, y, 1, 1), color);
                return;
            }
            pos -= pattern[i];
        }
    };
    for (int x = r.left(); x <= r.right(); ++x)
        pixel(x, r.top());
    for (int y = r.top() + 1; y <= r.bottom(); ++y)
        pixel(r.right(), y);
    for (int x = r.right() - 1; x >= r.left() && r.bottom() > r.top(); --x)
        pixel(x, r.bottom());
    for (int y = r.bottom() - 1; y > r.top() && r.right() > r.left(); --y)
        pixel(r.left(), y);
}

} // namespace

void Shape::SetBackColor(OleColor value) {
    checkColor(value);
    backColor_ = value;
}

void Shape::SetBackStyle(qint16 value) {
    checkRange(value, 0, 1);
    backStyle_ = value;
}

void Shape::SetBorderColor(OleColor value) {
    checkColor(value);
    borderColor_ = value;
}

void Shape::SetBorderStyle(qint16 value) {
    checkRange(value, 0, 6);
    borderStyle_ = value;
}

void Shape::SetBorderWidth(qint16 value) {
    checkRange(value, 1, MaxBorderWidth);
    borderWidth_ = value;
}

void Shape::SetFillColor(OleColor value) {
    checkColor(value);
    fillColor_ = value;
}

void Shape::SetFillStyle(qint16 value) {
    checkRange(value, 0, 7);
    fillStyle_ = value;
}

void Shape::paint(QPainter& painter, const QPalette& palette, const QRect& rect) const {
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    if (backStyle_ == 1)
        painter.fillRect(rect, ResolveOleColor(backColor_, palette));
    if (fillStyle_ != 1)
        painter.fillRect(rect,
                         QBrush(ResolveOleColor(fillColor_, palette), fillPattern(fillStyle_)));
    if (borderStyle_ != 0)
        paintBorder(painter, rect, ResolveOleColor(borderColor_, palette));
    painter.restore();
}

void Shape::paintBorder(QPainter& painter, const QRect& rect, const QColor& color) const {
    const int w = borderWidth_;
    // Dashed and dotted borders exist only one pixel wide; wider ones are drawn solid.
    if (w == 1 && borderStyle_ >= 2 && borderStyle_ <= 5) {
        paintDashedRing(painter, rect, color, dashPattern(borderStyle_));
        return;
    }
    QRect outer;
    if (borderStyle_ == 6) {
        // Inside solid: the whole width lies within the rectangle.
        outer = rect;
    } else {
        // A solid border is centred on the rectangle's edge pixels.
        const int a = (w - 1) / 2;
        outer = QRect(rect.left() - a, rect.top() - a, rect.width() + w - 1, rect.height() + w - 1);
    }
    const QRegion band = QRegion(outer).subtracted(QRegion(outer.adjusted(w, w, -w, -w)));
    for (const QRect& r : band)
        painter.fillRect(r, color);
}

} // namespace fennic
