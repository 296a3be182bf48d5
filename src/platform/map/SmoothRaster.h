#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <vector>

namespace pdv::map {

// Smoothed solid fills and one-pixel outlines written straight into a 32-bit image: what a
// picture of a map shown on screen is made of. The painter's general path sets up a
// rasteriser, a clip and a blend for every shape, which for the thousands of small shapes of
// a map costs more than their pixels.
//
// A pixel of a fill takes the colour in the measure of its area inside the shape (the whole
// rings by the rule given); an outline is a line one pixel wide shared by the two pixels
// nearest to it across its run. Pixels are the unit squares [x, x + 1) x [y, y + 1); nothing
// is drawn outside the clip.
class SmoothRaster {
public:
    // `image` must be of a format SpanRaster::supports(); `clip` is in its pixels.
    SmoothRaster(QImage& image, const QRect& clip);

    // Rings one after another in `points`, ring r having ringSizes[r] points, each closed.
    void fill(const QPointF* points, const int* ringSizes, int ringCount, QRgb color, bool oddEven);
    void stroke(const QPointF* points, int count, bool closed, QRgb color);

private:
    // The signed area one edge leaves in the cells of the box, the box's left edge at x 0.
    void addEdge(double x0, double y0, double x1, double y1);
    void addInside(double x0, double y0, double x1, double y1);
    void segment(QPointF a, QPointF b, QRgb color);

    uchar* bits_;
    qsizetype bpl_;
    QRect clip_;
    QRect box_;               // the cells of the shape being filled
    int stride_ = 0;          // of `area_`: the box's width and two cells more
    std::vector<float> area_; // per cell of the box
};

} // namespace pdv::map
