#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <cstdint>
#include <vector>

namespace pdv::map {

// Solid fills and one-pixel outlines written straight into a 32-bit image: the common case
// of the map drawing, where the painter's general path costs most of a redraw. A pixel
// belongs to a polygon when its centre does (even-odd over all rings); outlines are the
// integer lines between the vertices, clipped to the picture.
//
// The image may be a band of rows of a taller picture: coordinates are the picture's, and a
// band draws exactly the pixels of its rows that the whole picture would have, so a picture
// drawn band by band on several threads is the same as one drawn whole.
//
// A map draws thousands of polygons a few pixels wide: each one is clipped to the band once,
// and the buffers it needs are kept from one to the next, so that the cost is in the pixels.
class SpanRaster {
public:
    // `image` must be Format_RGB32 or Format_ARGB32_Premultiplied; its first row is row
    // `firstRow` of a picture `pictureHeight` rows high (0: the image is the whole picture).
    explicit SpanRaster(QImage& image, int firstRow = 0, int pictureHeight = 0);

    void fillPolygon(const QPoint* points, const int* ringSizes, int ringCount, QRgb color);
    void strokePolyline(const QPoint* points, int count, bool closed, QRgb color);
    // The polygon filled (when `fill`), then each ring outlined (when `outline`): the same
    // pixels as fillPolygon() and strokePolyline() of every ring. `bounds` holds every point
    // (its corners inclusive): a polygon well inside the band is drawn with no check of
    // where its points or crossings fall.
    void drawPolygon(const QPoint* points, const int* ringSizes, int ringCount,
                     const QRect& bounds, bool fill, QRgb fillColor, bool outline,
                     QRgb outlineColor);
    void plot(int x, int y, QRgb color) {
        if (unsigned(x) < unsigned(w_) && unsigned(y - y0_) < unsigned(y1_ - y0_))
            row(y)[x] = color;
    }

    static bool supports(const QImage& image);

    // Lines of kShortBelow pixels back to kShortSide - kShortBelow - 1 forward either way,
    // as nearly all lines of an outline are, are drawn from a table.
    static constexpr int kShortSide = 16, kShortBelow = 7, kShortPixels = 8;
    struct ShortLine {
        std::int32_t pixel[kShortPixels]; // offsets from the first point; those past the last repeat it
        std::int32_t end;                 // of the last point, which the line leaves out
        std::int32_t longer;              // more than four pixels
    };
    static bool isShort(int dx, int dy) {
        return (unsigned(dx + kShortBelow) | unsigned(dy + kShortBelow)) < unsigned(kShortSide);
    }
    static int shortIndex(int dx, int dy) {
        return (dy + kShortBelow) * kShortSide + dx + kShortBelow;
    }

private:
    struct Edge {
        int yTop, yEnd; // first and one-past-last scanline of the band the edge crosses
        double x0, dxdy; // x - 0.5 at the centre of scanline 0 along the edge's line; per line
    };
    std::uint32_t* row(int y) {
        return reinterpret_cast<std::uint32_t*>(bits_ + qsizetype(y - y0_) * bpl_);
    }
    // The crossings of the edges with rows [r0, r1) of the polygon's rows, which start at
    // `yMin`, filled pair by pair.
    void fillRows(int edgeCount, int yMin, int r0, int r1, QRgb color);
    // A polygon of `total` points crossing at most kSmallRows rows of the band, each at most
    // kRowSlots times, as nearly every one on a map of many features: its crossings go
    // straight to their rows, with no edge table. False, with nothing drawn, for any other.
    bool fillSmall(const QPoint* points, const int* ringSizes, int ringCount, std::size_t total,
                   QRgb color);
    // The same for a polygon of at most kRowSlots points, all in the picture's columns and
    // the band's rows, crossing rows [top, top + rows) with rows at most kSmallRows.
    void fillInside(const QPoint* points, const int* ringSizes, int ringCount, int top, int rows,
                    QRgb color);
    // An outline whose points all lie in the picture's columns and the band's rows.
    void strokeInside(const QPoint* points, int count, bool closed, QRgb color);
    void line(int x0, int y0, int x1, int y1, QRgb color);
    void buildShortLines();

    uchar* bits_;
    qsizetype bpl_;
    qsizetype stride_; // in pixels
    int w_;
    int y0_, y1_; // the rows of the band
    int h_;       // of the whole picture
    std::vector<Edge> edges_;
    std::vector<int> rowEnd_;    // per row of the polygon: where its crossings end
    std::vector<int> crossings_; // row by row
    static constexpr int kSmallRows = 64, kRowSlots = 32;
    // Two rows more than the polygon's: a crossing written there for a flat edge at its
    // foot is never counted, and saves a branch.
    std::array<int, (kSmallRows + 2) * kRowSlots> slots_;
    std::array<int, kSmallRows + 2> slotCount_{};
    // The pixels of every short line, at shortIndex(dx, dy); none where offsets of a few rows
    // would not fit.
    bool shortBuilt_ = false, shortTable_ = false;
    ShortLine shortLines_[kShortSide * kShortSide];
};

} // namespace pdv::map
