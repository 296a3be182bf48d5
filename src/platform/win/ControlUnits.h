#pragma once

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace pdv::win {

// Controls speak twips, 1440 to the logical inch, and mouse events carry button and shift
// codes as bit sets: left 1, right 2, middle 4; Shift 1, Ctrl 2, Alt 4.
inline double TwipsPerPixel(const QWidget* widget) {
    const int dpi = widget->logicalDpiX();
    return 1440.0 / (dpi > 0 ? dpi : 96);
}

// Window layout is stated in twips, 1440 to the logical inch: px = twips x DPI / 1440. Every
// position and size a layout rule gives in twips passes through these conversions; a widget
// not yet on a screen takes the primary screen's resolution.
int TwipsToPixelsX(double twips, const QWidget* widget);
int TwipsToPixelsY(double twips, const QWidget* widget);
double PixelsToTwipsX(int pixels, const QWidget* widget);
double PixelsToTwipsY(int pixels, const QWidget* widget);

// Places `widget` at a position and size given in twips, converted at its own resolution.
inline void PlaceTwips(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(TwipsToPixelsX(left, widget), TwipsToPixelsY(top, widget),
                        TwipsToPixelsX(width, widget), TwipsToPixelsY(height, widget));
}

inline int MouseButtonCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

inline int ShiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// The container properties of a control placed on a window, in twips. `W` is the control's
// own widget class.
template <class W> class TwipsPlacement {
public:
    double twipsPerPixel() const { return TwipsPerPixel(&self()); }
    double Left() const { return self().x() * twipsPerPixel(); }
    double Top() const { return self().y() * twipsPerPixel(); }
    double Width() const { return self().width() * twipsPerPixel(); }
    double Height() const { return self().height() * twipsPerPixel(); }
    void setLeft(double t) { self().move(pixels(t), self().y()); }
    void setTop(double t) { self().move(self().x(), pixels(t)); }
    void setWidth(double t) { self().resize(std::max(0, pixels(t)), self().height()); }
    void setHeight(double t) { self().resize(self().width(), std::max(0, pixels(t))); }
    bool Visible() const { return !self().isHidden(); }

private:
    const W& self() const { return static_cast<const W&>(*this); }
    W& self() { return static_cast<W&>(*this); }
    int pixels(double twips) const { return int(std::lround(twips / twipsPerPixel())); }
};

} // namespace pdv::win
