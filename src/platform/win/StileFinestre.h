#pragma once

#include <QProxyStyle>

namespace pdv::win {

// The look of every window: the system's style, with the Fusion style's header sections and
// group frames drawn to the same pixels in fills that Qt does not hand to its pool of threads.
//
// Qt's raster painter hands any fill of about a hundred rows, or of a hundred one-pixel
// pieces, that is not plain opaque colour to its pool and waits for it; the wait costs far
// more than the pixels.
// - The Fusion style draws each header section into a picture of its own size, with a light
//   line along its top: across a section a hundred pixels wide, that line is handed off. A
//   table window made twenty hand-offs as it opened, and a column dragged wider one for each
//   width it passed through. Here a section is a gradient and four lines drawn straight onto
//   the header, each a fill as high as the section or one pixel high.
// - A group's frame is a small picture stretched down the group's sides, as tall as the
//   group: the legend editor's groups made twenty hand-offs as it opened. Here the frame is
//   drawn in bands too low for that.
// Any other style is left as it is.
class StileFinestre : public QProxyStyle {
public:
    // Over `base`, which it then owns.
    explicit StileFinestre(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

private:
    bool fusion() const;
};

} // namespace pdv::win
