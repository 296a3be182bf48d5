#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

namespace pdv::map {

// Solid fills and one-pixel outlines written straight into a 32-bit image: the common case
// of the map drawing, where the painter's general path costs most of a redraw. A pixel
// belongs to a polygon when its centre does (even-odd over all rings); outlines are the
// integer lines between the vertices.
class SpanRaster {
public:
    // `image` must be Format_RGB32 or Format_ARGB32_Premultiplied.
    explicit SpanRaster(QImage& image);

    void fillPolygon(const QPoint* points, const int* ringSizes, int ringCount, QRgb color);
    void strokePolyline(const QPoint* points, int count, bool closed, QRgb color);
    void plot(int x, int y, QRgb color) {
        if (unsigned(x) < unsigned(w_) && unsigned(y) < unsigned(h_))
            row(y)[x] = color;
    }

    static bool supports(const QImage& image);

private:
    struct Edge {
        int yTop, yEnd; // first and one-past-last scanline whose centre the edge crosses
        double x, dxdy; // x at the centre of yTop, change per scanline
    };
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(bits_ + y * bpl_); }
    void line(int x0, int y0, int x1, int y1, QRgb color);

    uchar* bits_;
    qsizetype bpl_;
    int w_, h_;
    std::vector<Edge> edges_;
    std::vector<int> active_;
    std::vector<double> xs_;
};

} // namespace pdv::map
