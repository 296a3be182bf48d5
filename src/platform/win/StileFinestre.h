#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

namespace pdv::win {

// The look of every window: the system's style, with the Fusion style's header sections,
// group frames and scroll bars drawn to the same pixels in fills that Qt does not hand to its
// pool of threads.
//
// Qt's raster painter hands any fill of about a hundred rows, or of a hundred one-pixel
// pieces, that is not plain opaque colour to its pool and waits for it; the wait costs far
// more than the pixels. The table window made forty-eight such hand-offs as it opened, the
// legend editor twenty-one.
// - The Fusion style draws each header section into a picture of its own size, with a light
//   line along its top: across a section a hundred pixels wide, that line is handed off, and
//   a column dragged wider makes a picture for each width it passes through. Here a section
//   is a gradient and four lines drawn straight onto the header.
// - A group's frame is a small picture stretched down the group's sides, as tall as the
//   group. Here it is drawn in bands too low to be handed off.
// - A scroll bar is a gradient as long as the bar with see-through lines along it. Here it is
//   drawn as the Fusion style draws it, each line a fill one pixel wide, each fill in bands.
// Any other style is left as it is.
class StileFinestre : public QProxyStyle {
public:
    // Over `base`, which it then owns.
    explicit StileFinestre(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    void barraScorrimento(const QStyleOptionSlider& barra, QPainter& painter,
                          const QWidget* widget) const;

    // The base style is Fusion, whose drawing this style takes over.
    const bool fusion_;
};

} // namespace pdv::win
