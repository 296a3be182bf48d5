#include "platform/map/SpanRaster.h"

#include "platform/map/LineClip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pdv::map {

namespace {

// Crossings kept at once: a polygon with more (hundreds of thousands of edges each crossing
// many rows) is filled a few rows at a time, so that no drawing asks for unbounded memory.
constexpr int kMaxCrossings = 1 << 18;

// The smallest integer not below v, for v within the int range: the library call costs more
// than the span it bounds.
inline int ceilInt(double v) {
    const int i = int(v);
    return i + (v > double(i));
}

// The spans of a map of small polygons are a few pixels to a few dozen long, each length a
// toss: up to eight pixels are written by a fixed few stores that overlap where the span is
// shorter, with no loop to guess the end of.
inline void fillSpan(std::uint32_t* p, int n, std::uint32_t color) {
#if defined(__SSE2__)
    if (n >= 4) {
        // Four pixels a store, the last four stored where they end (over some already set).
        const __m128i four = _mm_set1_epi32(int(color));
        std::uint32_t* const lastFour = p + n - 4;
        if (n > 8) {
            for (; p < lastFour; p += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lastFour), four);
        return;
    }
    if (n > 0) { // one to three: the first, the middle and the last
        p[0] = color;
        p[n >> 1] = color;
        p[n - 1] = color;
    }
#else
    for (; n > 0; --n)
        *p++ = color;
#endif
}

} // namespace

bool SpanRaster::supports(const QImage& image) {
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

SpanRaster::SpanRaster(QImage& image, int firstRow, int pictureHeight)
    : bits_(image.bits()), bpl_(image.bytesPerLine()),
      stride_(image.bytesPerLine() / qsizetype(sizeof(std::uint32_t))), w_(image.width()),
      y0_(firstRow), y1_(firstRow + image.height()),
      h_(pictureHeight > 0 ? pictureHeight : firstRow + image.height()) {}

namespace {

// Calls edge(first, end, x0, dxdy) for every edge of the rings that crosses the centre of a
// row in [rowLo, rowHi): its rows cut to those, x - 0.5 at the centre of row 0 along its line,
// and its x per row. Stops, returning false, when edge() does.
template <typename EdgeFn>
inline bool forEachEdge(const QPoint* ring, const int* ringSizes, int ringCount, int rowLo,
                        int rowHi, EdgeFn edge) {
    for (int r = 0; r < ringCount; ++r) {
        const int count = ringSizes[r];
        if (count <= 0)
            continue;
        QPoint a = ring[count - 1];
        for (int i = 0; i < count; a = ring[i++]) {
            const QPoint b = ring[i];
            // Only the top is picked (without a branch, which up and down edges would toss):
            // the slope is the same either way round, negating both differences being exact.
            const int aTop = -int(a.y() < b.y()); // a mask: compilers make a jump of a choice
            const int swapY = (a.y() ^ b.y()) & aTop;
            const int topY = b.y() ^ swapY, bottomY = a.y() ^ swapY;
            const int topX = b.x() ^ ((a.x() ^ b.x()) & aTop);
            // Scanline y is crossed when top.y <= y + 0.5 < bottom.y (never by a flat edge).
            const int first = std::max(topY, rowLo);
            const int end = std::min(bottomY, rowHi);
            if (first >= end)
                continue;
            const double dxdy = (double(b.x()) - double(a.x())) / (double(b.y()) - double(a.y()));
            // x at a scanline is worked out from the edge alone, never summed along it, so
            // that a band starting anywhere finds the same crossings.
            // Less the half pixel, so that a crossing rounds up to the first pixel centre past it.
            const double x0 = double(topX) - 0.5 + (0.5 - double(topY)) * dxdy;
            if (!edge(first, end, x0, dxdy))
                return false;
        }
        ring += count;
    }
    return true;
}

// The first pixel whose centre lies right of where an edge crosses row y. A crossing outside
// the picture is taken to its edge: the spans between crossings are the same, and no number
// leaves the int range however far out the polygon reaches.
inline int crossingOf(double x, double right) {
    // Taken to [0, right]: a -0 may come out as either zero, and rounds up to 0 all the same.
#if defined(__SSE2__)
    // As the two instructions, which the compiler may otherwise make a branch of.
    const __m128d lo = _mm_max_sd(_mm_min_sd(_mm_set_sd(x), _mm_set_sd(right)), _mm_setzero_pd());
    return ceilInt(_mm_cvtsd_f64(lo));
#else
    return ceilInt(std::max(0.0, std::min(x, right)));
#endif
}
inline int crossingAt(double x0, double dxdy, int y, double right) {
    return crossingOf(x0 + y * dxdy, right);
}

// Pixels whose centres lie in [crossing k, crossing k + 1) for even k.
inline void fillRow(std::uint32_t* line, int* x, int count, std::uint32_t color) {
    if (count < 2)
        return;
    if (count == 2) {
        if (x[0] > x[1])
            std::swap(x[0], x[1]);
    } else if (count <= 16) {
        for (int i = 1; i < count; ++i) {
            const int v = x[i];
            int j = i;
            for (; j > 0 && x[j - 1] > v; --j)
                x[j] = x[j - 1];
            x[j] = v;
        }
    } else {
        std::sort(x, x + count);
    }
    for (int k = 0; k + 1 < count; k += 2)
        fillSpan(line + x[k], x[k + 1] - x[k], color);
}

} // namespace

void SpanRaster::fillPolygon(const QPoint* pts, const int* ringSizes, int ringCount, QRgb color) {
    std::size_t total = 0;
    for (int r = 0; r < ringCount; ++r)
        total += std::size_t(std::max(ringSizes[r], 0));
    if (total < 2 || fillSmall(pts, ringSizes, ringCount, total, color))
        return;
    if (edges_.size() < total)
        edges_.resize(total);
    Edge* const edges = edges_.data();
    int n = 0;
    int yMin = y1_, yMax = y0_;
    forEachEdge(pts, ringSizes, ringCount, y0_, y1_,
                [&](int first, int end, double x0, double dxdy) {
                    edges[n++] = {first, end, x0, dxdy};
                    yMin = std::min(yMin, first);
                    yMax = std::max(yMax, end);
                    return true;
                });
    if (n < 2)
        return;
    // Crossings counted row by row (a rise where an edge starts, a fall past its end), then
    // turned into where each row's crossings start: one pass over the edges and one over the
    // rows, however the edges lie.
    const int rows = yMax - yMin;
    if (rowEnd_.size() < std::size_t(rows) + 1)
        rowEnd_.resize(std::size_t(rows) + 1);
    int* const start = rowEnd_.data();
    std::fill(start, start + rows + 1, 0);
    for (int k = 0; k < n; ++k) {
        ++start[edges[k].yTop - yMin];
        --start[edges[k].yEnd - yMin];
    }
    int crossing = 0;
    for (int r = 0, active = 0; r <= rows; ++r) {
        active += start[r];
        start[r] = crossing;
        crossing += active;
    }
    if (crossing <= kMaxCrossings) {
        fillRows(n, yMin, 0, rows, color);
        return;
    }
    for (int r0 = 0; r0 < rows;) {
        int r1 = r0 + 1;
        while (r1 < rows && start[r1 + 1] - start[r0] <= kMaxCrossings)
            ++r1;
        fillRows(n, yMin, r0, r1, color);
        r0 = r1;
    }
}

bool SpanRaster::fillSmall(const QPoint* pts, const int* ringSizes, int ringCount,
                           std::size_t total, QRgb color) {
    // The rows of the band the polygon crosses: between its highest and lowest points.
    int minY = std::numeric_limits<int>::max(), maxY = std::numeric_limits<int>::min();
    for (const QPoint *p = pts, *last = pts + total; p != last; ++p) {
        minY = std::min(minY, p->y());
        maxY = std::max(maxY, p->y());
    }
    const int lo = std::max(minY, y0_), hi = std::min(maxY, y1_);
    if (lo >= hi)
        return true; // no row's centre crossed
    const int rows = hi - lo;
    if (rows > kSmallRows)
        return false;
    int* const count = slotCount_.data(); // all 0 between drawings
    int* const cell = slots_.data();
    const double right = double(w_);
    // No row is crossed more often than the polygon has edges: with no more edges than a row
    // has slots, none is counted.
    auto crossings = [&](auto counted) {
        return [&, counted](int first, int end, double x0, double dxdy) {
            int* used = count + (first - lo);
            int* x = cell + (first - lo) * kRowSlots;
            // The row as a number counted on (exactly): the crossings of crossingAt().
            double y = first;
            for (int k = end - first; k > 0; --k) {
                const int u = *used;
                if (decltype(counted)::value && u == kRowSlots)
                    return false;
                x[u] = crossingOf(x0 + y * dxdy, right);
                *used++ = u + 1;
                x += kRowSlots;
                y += 1;
            }
            return true;
        };
    };
    const bool fits =
        total <= std::size_t(kRowSlots)
            ? forEachEdge(pts, ringSizes, ringCount, lo, hi, crossings(std::false_type()))
            : forEachEdge(pts, ringSizes, ringCount, lo, hi, crossings(std::true_type()));
    if (!fits) {
        std::fill(count, count + rows, 0);
        return false;
    }
    std::uint32_t* line = row(lo);
    const qsizetype down = stride_;
    for (int r = 0; r < rows; ++r, line += down) {
        int* const x = cell + r * kRowSlots;
        if (count[r] == 2) { // one span, as most rows of most polygons have
            const int a = std::min(x[0], x[1]), b = std::max(x[0], x[1]);
            fillSpan(line + a, b - a, color);
        } else {
            fillRow(line, x, count[r], color);
        }
        count[r] = 0;
    }
    return true;
}

void SpanRaster::fillInside(const QPoint* pts, const int* ringSizes, int ringCount, int top,
                            int rows, QRgb color) {
    int* const count = slotCount_.data(); // all 0 between drawings
    int* const cell = slots_.data();
    for (int r = 0; r < ringCount; ++r) {
        const int n = ringSizes[r];
        if (n <= 0)
            continue;
        QPoint a = pts[n - 1];
        for (int i = 0; i < n; a = pts[i++]) {
            const QPoint b = pts[i];
            // The top end picked by masks, as forEachEdge() does.
            const int aTop = -int(a.y() < b.y());
            const int swapY = (a.y() ^ b.y()) & aTop, swapX = (a.x() ^ b.x()) & aTop;
            const int topY = b.y() ^ swapY, topX = b.x() ^ swapX;
            const int dy = (a.y() ^ swapY) - topY; // the rows crossed
            const int dx = (a.x() ^ swapX) - topX;
            int* const used = count + (topY - top);
            int* const x = cell + (topY - top) * kRowSlots;
            // Where the rows crossed are a power of two, x - 0.5 at each is a multiple of a
            // power of two over 2 dy, which the floating-point arithmetic of the other edges
            // holds exactly: the crossing at row j, the first pixel centre at or right of
            // topX - 0.5 + (j + 0.5) dx / dy, is (2 dy topX + dy - 1 + (2 j + 1) dx) / 2 dy
            // rounded down, the same number in integers.
            if (dy <= 2) {
                // Flat edges and those of one or two rows, nearly all of a map's, with no
                // branch on which: both crossings are written, and counted where they are
                // (the rows below the polygon's kept for them). For one or two rows 2 dy is
                // 1 << dy.
                const int num = (topX << dy) + dy - 1 + dx;
                const int u0 = used[0], u1 = used[1];
                x[u0] = num >> dy;
                x[kRowSlots + u1] = (num + 2 * dx) >> dy;
                used[0] = u0 + int(dy > 0);
                used[1] = u1 + (dy >> 1);
                continue;
            }
            int* u = used;
            int* at = x;
            if ((dy & (dy - 1)) == 0) {
                const int shift = __builtin_ctz(unsigned(dy)) + 1;
                for (int num = (topX << shift) + dy - 1 + dx, k = dy; k > 0; --k) {
                    at[*u] = num >> shift;
                    ++*u++;
                    at += kRowSlots;
                    num += 2 * dx;
                }
                continue;
            }
            // Within the picture's columns a crossing needs no taking to its edges.
            const double dxdy = double(dx) / double(dy);
            const double x0 = double(topX) - 0.5 + (0.5 - double(topY)) * dxdy;
            double y = topY;
            for (int k = dy; k > 0; --k) {
                at[*u] = ceilInt(x0 + y * dxdy);
                ++*u++;
                at += kRowSlots;
                y += 1;
            }
        }
        pts += n;
    }
    std::uint32_t* line = row(top);
    const qsizetype down = stride_;
    for (int r = 0; r < rows; ++r, line += down) {
        int* const x = cell + r * kRowSlots;
        if (count[r] == 2) {
            // The left end and the length by arithmetic: which crossing comes first is a
            // toss, and a compiler's choice of a jump for std::min() guesses it wrong often.
            const int d = x[1] - x[0], sign = d >> 31;
            fillSpan(line + x[0] + (d & sign), (d ^ sign) - sign, color);
        } else {
            fillRow(line, x, count[r], color);
        }
        count[r] = 0;
    }
}

void SpanRaster::fillRows(int edgeCount, int yMin, int r0, int r1, QRgb color) {
    int* const at = rowEnd_.data(); // where each row's next crossing goes
    const int base = at[r0];
    const std::size_t needed = std::size_t(at[r1] - base);
    if (crossings_.size() < needed)
        crossings_.resize(needed);
    int* const xs = crossings_.data();
    const int yFirst = yMin + r0, yEnd = yMin + r1;
    const double right = double(w_);
    for (const Edge *e = edges_.data(), *last = e + edgeCount; e != last; ++e) {
        const int y0 = std::max(e->yTop, yFirst), y1 = std::min(e->yEnd, yEnd);
        for (int y = y0; y < y1; ++y)
            xs[at[y - yMin]++ - base] = crossingAt(e->x0, e->dxdy, y, right);
    }
    for (int r = r0, begin = 0; r < r1; ++r) {
        const int end = at[r] - base;
        fillRow(row(yMin + r), xs + begin, end - begin, color);
        begin = end;
    }
}

namespace {

// The pixels of the symmetric Bresenham line (the error of both axes weighed at every step)
// from `at` over dx columns and dy rows, the last one left out, handed to plot(offset); what
// is returned is the last one. No check of where they fall: the caller has made sure every
// one is in the image.
//
// Walked along the longer axis, a step across the other where twice the error is at most
// the longer length; the steps chosen without branches, which an outline of lines one to
// three pixels long would mostly guess wrong.
template <typename Plot>
inline qsizetype walkFrom(qsizetype at, int dx, int dy, qsizetype sx, qsizetype sy, Plot plot) {
    const bool alongX = dx >= dy;
    const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
    const qsizetype pick = -qsizetype(alongX); // by mask: a branch here is a toss too
    const qsizetype step = (sx & pick) | (sy & ~pick), across = (sy & pick) | (sx & ~pick);
    int err = major - minor;
    for (int i = major; i > 0; --i) {
        plot(at);
        const int turn = -int(2 * err <= major); // all ones or none
        err += (major & turn) - minor;
        at += step + (across & qsizetype(turn));
    }
    return at;
}

inline std::uint32_t* walk(std::uint32_t* p, int dx, int dy, qsizetype sx, qsizetype sy,
                           std::uint32_t color) {
    return p + walkFrom(0, dx, dy, sx, sy, [p, color](qsizetype at) { p[at] = color; });
}

} // namespace

namespace {

// The short lines as pixel steps, whatever the rows: worked out once, each raster only scales
// the rows by its own.
struct ShortPattern {
    std::int8_t x[SpanRaster::kShortPixels], y[SpanRaster::kShortPixels];
    std::int8_t endX, endY;
    bool longer; // more than four pixels
};

const ShortPattern* shortPatterns() {
    static const auto patterns = [] {
        std::vector<ShortPattern> all(SpanRaster::kShortSide * SpanRaster::kShortSide);
        constexpr qsizetype rowStep = 64; // far more than a short line goes across
        auto split = [](qsizetype at, std::int8_t& x, std::int8_t& y) {
            const qsizetype row = (at + rowStep / 2) >> 6; // rounded down, negatives too
            y = std::int8_t(row);
            x = std::int8_t(at - row * rowStep);
        };
        for (int dy = -SpanRaster::kShortBelow;
             dy < SpanRaster::kShortSide - SpanRaster::kShortBelow; ++dy)
            for (int dx = -SpanRaster::kShortBelow;
                 dx < SpanRaster::kShortSide - SpanRaster::kShortBelow; ++dx) {
                ShortPattern& p = all[size_t(SpanRaster::shortIndex(dx, dy))];
                int n = 0;
                const qsizetype end = walkFrom(0, std::abs(dx), std::abs(dy), dx > 0 ? 1 : -1,
                                               dy > 0 ? rowStep : -rowStep, [&](qsizetype at) {
                                                   split(at, p.x[n], p.y[n]);
                                                   ++n;
                                               });
                split(end, p.endX, p.endY);
                p.longer = n > 4;
                // The slots past the last pixel repeat it (or, for no pixels, the first
                // point, which the next line or the outline's end draws in the same colour):
                // written again, they change nothing.
                for (int k = n; k < SpanRaster::kShortPixels; ++k) {
                    p.x[k] = n > 0 ? p.x[n - 1] : 0;
                    p.y[k] = n > 0 ? p.y[n - 1] : 0;
                }
            }
        return all;
    }();
    return patterns.data();
}

} // namespace

void SpanRaster::buildShortLines() {
    shortBuilt_ = true;
    // Offsets of a few rows must stay far inside the int range.
    shortTable_ = stride_ < (qsizetype(1) << 24);
    if (!shortTable_)
        return;
    const ShortPattern* const patterns = shortPatterns();
    const auto stride = std::int32_t(stride_);
    for (int i = 0; i < kShortSide * kShortSide; ++i) {
        const ShortPattern& p = patterns[i];
        ShortLine& line = shortLines_[i];
        for (int k = 0; k < kShortPixels; ++k)
            line.pixel[k] = p.x[k] + p.y[k] * stride;
        line.end = p.endX + p.endY * stride;
        line.longer = p.longer;
    }
}

namespace {

[[gnu::noinline]] std::uint32_t* strokeLong(std::uint32_t* p, int dx, int dy, qsizetype down,
                                            std::uint32_t color) {
    return walk(p, std::abs(dx), std::abs(dy), dx > 0 ? 1 : -1, dy > 0 ? down : -down, color);
}

// A line of the outline within the band, from p; returns where it ends. Short lines, nearly
// all of them, as four or eight writes of the pixels looked up, with no branch on how many.
[[gnu::always_inline]] inline std::uint32_t*
drawShort(std::uint32_t* p, const SpanRaster::ShortLine& line, std::uint32_t color) {
    p[line.pixel[0]] = color;
    p[line.pixel[1]] = color;
    p[line.pixel[2]] = color;
    p[line.pixel[3]] = color;
    if (line.longer) {
        p[line.pixel[4]] = color;
        p[line.pixel[5]] = color;
        p[line.pixel[6]] = color;
        p[line.pixel[7]] = color;
    }
    return p + line.end;
}

inline std::uint32_t* strokeTo(std::uint32_t* p, int dx, int dy, qsizetype down,
                               const SpanRaster::ShortLine* table, std::uint32_t color) {
    // isShort() and shortIndex() unsigned, which index with no widening.
    const unsigned across = unsigned(dx + SpanRaster::kShortBelow),
                   downward = unsigned(dy + SpanRaster::kShortBelow);
    if ((across | downward) < unsigned(SpanRaster::kShortSide))
        return drawShort(p, table[downward * SpanRaster::kShortSide + across], color);
    return strokeLong(p, dx, dy, down, color);
}

} // namespace

void SpanRaster::line(int x0, int y0, int x1, int y1, QRgb color) {
    // Nothing of the line in this band's rows, or in the picture at all.
    if ((x0 < 0 && x1 < 0) || (x0 >= w_ && x1 >= w_) || (y0 < y0_ && y1 < y0_) ||
        (y0 >= y1_ && y1 >= y1_))
        return;
    // A line leaving the picture is cut at its edges once (the same cut for every band);
    // the pixels then all lie in the picture's columns.
    if (x0 < 0 || x1 < 0 || y0 < 0 || y1 < 0 || x0 >= w_ || x1 >= w_ || y0 >= h_ || y1 >= h_) {
        QPointF a(x0, y0), b(x1, y1);
        if (!ClipSegment(a, b, 0, 0, double(w_ - 1), double(h_ - 1)))
            return;
        x0 = int(std::clamp(std::lround(a.x()), 0L, long(w_ - 1)));
        y0 = int(std::clamp(std::lround(a.y()), 0L, long(h_ - 1)));
        x1 = int(std::clamp(std::lround(b.x()), 0L, long(w_ - 1)));
        y1 = int(std::clamp(std::lround(b.y()), 0L, long(h_ - 1)));
    }
    if ((y0 < y0_ && y1 < y0_) || (y0 >= y1_ && y1 >= y1_))
        return; // what the cut left lies in other bands
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const qsizetype sx = x0 < x1 ? 1 : -1;
    if (y0 >= y0_ && y0 < y1_ && y1 >= y0_ && y1 < y1_) {
        *walk(row(y0) + x0, dx, dy, sx, y0 < y1 ? stride_ : -stride_, color) = color;
        return;
    }
    // Across the band's first or last row: walked whole (the same pixels as the picture
    // drawn whole), written only on the band's rows.
    const int sy = y0 < y1 ? 1 : -1;
    const unsigned bandRows = unsigned(y1_ - y0_);
    int err = dx - dy;
    for (;;) {
        if (unsigned(y0 - y0_) < bandRows)
            row(y0)[x0] = color;
        else if (sy > 0 ? y0 >= y1_ : y0 < y0_)
            return; // past the band, never to come back
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= -dy) {
            err -= dy;
            x0 += int(sx);
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void SpanRaster::strokeInside(const QPoint* pts, int count, bool closed, QRgb color) {
    if (count < 2)
        return;
    if (!shortBuilt_)
        buildShortLines();
    if (!shortTable_) {
        strokePolyline(pts, count, closed, color);
        return;
    }
    const bool closing = closed && count > 2 && pts[0] != pts[count - 1];
    std::uint32_t* p = row(pts[0].y()) + pts[0].x();
    const qsizetype down = stride_;
    const ShortLine* const table = shortLines_;
    const std::uint32_t ink = color;
    int px = pts[0].x(), py = pts[0].y();
    for (const QPoint *q = pts + 1, *last = pts + count; q != last; ++q) {
        const int x = q->x(), y = q->y();
        p = strokeTo(p, x - px, y - py, down, table, ink);
        px = x;
        py = y;
    }
    if (closing)
        p = strokeTo(p, pts[0].x() - px, pts[0].y() - py, down, table, ink);
    *p = ink;
}

void SpanRaster::drawPolygon(const QPoint* pts, const int* ringSizes, int ringCount,
                             const QRect& bounds, bool fill, QRgb fillColor, bool outline,
                             QRgb outlineColor) {
    const bool inside =
        bounds.left() >= 0 && bounds.right() < w_ && bounds.top() >= y0_ && bounds.bottom() < y1_;
    if (fill) {
        std::size_t total = 0;
        for (int r = 0; r < ringCount; ++r)
            total += std::size_t(std::max(ringSizes[r], 0));
        const int rows = bounds.bottom() - bounds.top();
        if (inside && total <= std::size_t(kRowSlots) && rows <= kSmallRows) {
            if (total >= 2 && rows > 0)
                fillInside(pts, ringSizes, ringCount, bounds.top(), rows, fillColor);
        } else {
            fillPolygon(pts, ringSizes, ringCount, fillColor);
        }
    }
    if (!outline)
        return;
    for (int r = 0, offset = 0; r < ringCount; ++r) {
        if (inside)
            strokeInside(pts + offset, ringSizes[r], true, outlineColor);
        else
            strokePolyline(pts + offset, ringSizes[r], true, outlineColor);
        offset += ringSizes[r];
    }
}

void SpanRaster::strokePolyline(const QPoint* pts, int count, bool closed, QRgb color) {
    if (count < 2)
        return;
    const bool closing = closed && count > 2 && pts[0] != pts[count - 1];
    const unsigned columns = unsigned(w_), rows = unsigned(y1_ - y0_);
    auto inside = [&](QPoint q) {
        return unsigned(q.x()) < columns && unsigned(q.y() - y0_) < rows;
    };
    int i = 1;
    if (!shortBuilt_)
        buildShortLines(); // by the first outline: many rasters draw none
    if (shortTable_ && inside(pts[0])) {
        // Each line from where the one before ended, with no clipping nor row checks while
        // the points stay inside the band, as nearly every outline's do.
        std::uint32_t* p = row(pts[0].y()) + pts[0].x();
        const qsizetype down = stride_;
        const ShortLine* const table = shortLines_;
        // In locals: the compiler takes every pixel written for a possible write to them.
        const int top = y0_;
        const std::uint32_t ink = color;
        int px = pts[0].x(), py = pts[0].y();
        for (;;) {
            // Short lines, nearly all, in a loop of their own.
            int x = 0, y = 0;
            for (; i < count; ++i) {
                x = pts[i].x();
                y = pts[i].y();
                if (!(unsigned(x) < columns && unsigned(y - top) < rows) ||
                    !isShort(x - px, y - py))
                    break;
                p = drawShort(p, table[shortIndex(x - px, y - py)], ink);
                px = x;
                py = y;
            }
            if (i == count || !(unsigned(x) < columns && unsigned(y - top) < rows))
                break;
            p = strokeLong(p, x - px, y - py, down, ink);
            px = x;
            py = y;
            ++i;
        }
        if (i == count) {
            if (closing)
                p = strokeTo(p, pts[0].x() - px, pts[0].y() - py, down, table, ink);
            *p = ink;
            return;
        }
        // The rest from the last point inside on, its pixel drawn by the line leaving it.
    }
    for (; i < count; ++i)
        line(pts[i - 1].x(), pts[i - 1].y(), pts[i].x(), pts[i].y(), color);
    if (closing)
        line(pts[count - 1].x(), pts[count - 1].y(), pts[0].x(), pts[0].y(), color);
}

} // namespace pdv::map
