#include "platform/map/MapRenderer.h"

#include <QHash>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/base/InParts.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/LineClip.h"
#include "platform/map/MapColor.h"
#include "platform/map/PainterCanvas.h"
#include "platform/map/StylePatterns.h"
#include "platform/map/ValuesRenderer.h"

namespace pdv::map {

namespace {

// Device coordinates beyond this go through clipping first: integer rasterisers and the
// 16-bit metafile records need small numbers.
constexpr double kSafe = 30000;
constexpr double kMargin = 64;
constexpr int kMaxDrawingThreads = 8;

// Nearest integer, halves away from zero; the library call costs more than the drawing here.
inline int iround(double v) {
    return int(v < 0 ? v - 0.5 : v + 0.5);
}

// Device points of the shape being drawn. Grows without writing what it adds: every vertex
// of a part is written by the thinning before it is read, and clearing the slots first
// costs as much as the thinning itself.
class PointBuffer {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    QPoint* data() { return data_.get(); }
    QPoint& operator[](std::size_t i) { return data_[i]; }
    QPoint& back() { return data_[size_ - 1]; }
    void clear() { size_ = 0; }
    void shrink(std::size_t n) { size_ = n; } // never more than size()
    void reserve(std::size_t n) {
        if (n <= capacity_)
            return;
        const std::size_t capacity = std::max(n, capacity_ * 2);
        std::unique_ptr<QPoint[], Free> more(
            static_cast<QPoint*>(::operator new[](capacity * sizeof(QPoint))));
        if (size_ > 0)
            std::memcpy(static_cast<void*>(more.get()), data_.get(), size_ * sizeof(QPoint));
        data_ = std::move(more);
        capacity_ = capacity;
    }
    // n slots at the end, to be written by the caller.
    QPoint* grow(std::size_t n) {
        reserve(size_ + n);
        QPoint* const at = data_.get() + size_;
        size_ += n;
        return at;
    }
    void push_back(QPoint p) { *grow(1) = p; }

private:
    struct Free {
        void operator()(QPoint* p) const { ::operator delete[](p); }
    };
    std::unique_ptr<QPoint[], Free> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

struct Scratch {
    // Map units to device units, as x * k + ox and oy - y * k: worked out once for the view,
    // not for every part drawn.
    explicit Scratch(const ViewTransform& v)
        : k(1.0 / v.unitsPerPixel), ox(-v.left * k), oy(v.top * k) {}
    double k, ox, oy;
    PointBuffer points;
    std::vector<int> rings;
    std::vector<QPointF> clipA, clipB;
};

// Sutherland-Hodgman against one edge of the box.
template <typename Inside, typename Cut>
void clipEdge(const std::vector<QPointF>& in, std::vector<QPointF>& out, Inside inside, Cut cut) {
    out.clear();
    if (in.empty())
        return;
    QPointF prev = in.back();
    bool prevIn = inside(prev);
    for (const QPointF& cur : in) {
        const bool curIn = inside(cur);
        if (curIn != prevIn)
            out.push_back(cut(prev, cur));
        if (curIn)
            out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
}

void clipRing(std::vector<QPointF>& ring, std::vector<QPointF>& tmp, double x0, double y0,
              double x1, double y1) {
    auto cutX = [](double x) {
        return [x](const QPointF& a, const QPointF& b) {
            const double t = (x - a.x()) / (b.x() - a.x());
            return QPointF(x, a.y() + t * (b.y() - a.y()));
        };
    };
    auto cutY = [](double y) {
        return [y](const QPointF& a, const QPointF& b) {
            const double t = (y - a.y()) / (b.y() - a.y());
            return QPointF(a.x() + t * (b.x() - a.x()), y);
        };
    };
    clipEdge(
        ring, tmp, [x0](const QPointF& p) { return p.x() >= x0; }, cutX(x0));
    clipEdge(
        tmp, ring, [x1](const QPointF& p) { return p.x() <= x1; }, cutX(x1));
    clipEdge(
        ring, tmp, [y0](const QPointF& p) { return p.y() >= y0; }, cutY(y0));
    clipEdge(
        tmp, ring, [y1](const QPointF& p) { return p.y() <= y1; }, cutY(y1));
}

// The least and greatest of the device points appended, dropped ones included.
struct PixelBounds {
#if defined(__SSE2__) && defined(__x86_64__)
    // Before the cut towards zero, which keeps the order: x in the low half.
    __m128d lo = _mm_set1_pd(std::numeric_limits<double>::max());
    __m128d hi = _mm_set1_pd(std::numeric_limits<double>::lowest());
    QRect rect() const {
        const __m128i a = _mm_cvttpd_epi32(lo), b = _mm_cvttpd_epi32(hi);
        return QRect(QPoint(_mm_cvtsi128_si32(a), _mm_cvtsi128_si32(_mm_srli_si128(a, 4))),
                     QPoint(_mm_cvtsi128_si32(b), _mm_cvtsi128_si32(_mm_srli_si128(b, 4))));
    }
#else
    int x0 = std::numeric_limits<int>::max(), y0 = x0;
    int x1 = std::numeric_limits<int>::min(), y1 = x1;
    QRect rect() const {
        return QRect(QPoint(x0, y0), QPoint(x1, y1));
    }
#endif
};

// Appends the part's vertices in device units, dropping those that fall on the device unit
// of the one before. Returns the number appended.
[[gnu::always_inline]] inline int appendThinned(const LayerGeometry& g, std::uint32_t part,
                                                const Scratch& s, PointBuffer& out,
                                                PixelBounds& bounds) {
    const double k = s.k, ox = s.ox, oy = s.oy;
    const std::uint32_t first = g.firstVertex(part), end = g.endVertex(part);
    QPoint* const begin = out.grow(end - first);
    QPoint* o = begin;
    const double* xy = g.xy.data() + 2 * std::size_t(first);
    const double* const xyEnd = g.xy.data() + 2 * std::size_t(end);
#if defined(__SSE2__) && defined(__x86_64__)
    // Both coordinates of a vertex at once, with the same operations as iround() of
    // x * k + ox and of oy - y * k (as y * -k + oy, exactly the same number); a half of the
    // value's own sign added, then cut towards zero.
    const __m128d scale = _mm_set_pd(-k, k);
    const __m128d origin = _mm_set_pd(oy, ox);
    const __m128d signBit = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5);
    auto toDevice = [&](const double* at) {
        const __m128d d = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(at), scale), origin);
        return _mm_add_pd(d, _mm_or_pd(_mm_and_pd(d, signBit), half));
    };
    auto toPoint = [](__m128d d) { return std::uint64_t(_mm_cvtsi128_si64(_mm_cvttpd_epi32(d))); };
    // The least and greatest of every other vertex apart: one running minimum waits for
    // the one before, and two halve the wait.
    __m128d lo = bounds.lo, hi = bounds.hi, lo2 = lo, hi2 = hi;
    // The pair as one number, x in the low half: a vertex moved when the number changed.
    std::uint64_t last = 0x8000000080000000ULL;
    // Written always, kept when it moved: at small scales whether a vertex moves is a toss,
    // and a branch on it costs more than the write.
    auto keep = [&o, &last](std::uint64_t at) {
        std::memcpy(static_cast<void*>(o), &at, sizeof at);
        o += at != last;
        last = at;
    };
    for (; xyEnd - xy >= 4; xy += 4) {
        const __m128d d = toDevice(xy), d2 = toDevice(xy + 2);
        lo = _mm_min_pd(lo, d);
        hi = _mm_max_pd(hi, d);
        lo2 = _mm_min_pd(lo2, d2);
        hi2 = _mm_max_pd(hi2, d2);
        keep(toPoint(d));
        keep(toPoint(d2));
    }
    if (xy != xyEnd) {
        const __m128d d = toDevice(xy);
        lo = _mm_min_pd(lo, d);
        hi = _mm_max_pd(hi, d);
        keep(toPoint(d));
    }
    bounds.lo = _mm_min_pd(lo, lo2);
    bounds.hi = _mm_max_pd(hi, hi2);
#else
    int lx = std::numeric_limits<int>::min(), ly = lx;
    for (; xy != xyEnd; xy += 2) {
        const int ix = iround(xy[0] * k + ox);
        const int iy = iround(oy - xy[1] * k);
        *o = QPoint(ix, iy);
        o += (ix != lx) | (iy != ly);
        lx = ix;
        ly = iy;
        bounds.x0 = std::min(bounds.x0, ix);
        bounds.y0 = std::min(bounds.y0, iy);
        bounds.x1 = std::max(bounds.x1, ix);
        bounds.y1 = std::max(bounds.y1, iy);
    }
#endif
    out.shrink(out.size() - (end - first) + std::size_t(o - begin));
    return int(o - begin);
}

void drawShape(MapCanvas& canvas, const LayerGeometry& g, int shape, const ViewTransform& v,
               Scratch& s) {
    const Box& b = g.boxes[size_t(shape)];
#if defined(__SSE2__) && defined(__x86_64__)
    // toDeviceX() and toDeviceY() of the corners, two divisions at a time (the same numbers).
    const __m128d perPixel = _mm_set1_pd(v.unitsPerPixel);
    const __m128d topLeft = _mm_div_pd(_mm_set_pd(v.top - b.ymax, b.xmin - v.left), perPixel);
    const __m128d bottomRight = _mm_div_pd(_mm_set_pd(v.top - b.ymin, b.xmax - v.left), perPixel);
    const double bx0 = _mm_cvtsd_f64(topLeft),
                 by0 = _mm_cvtsd_f64(_mm_unpackhi_pd(topLeft, topLeft));
    const double bx1 = _mm_cvtsd_f64(bottomRight),
                 by1 = _mm_cvtsd_f64(_mm_unpackhi_pd(bottomRight, bottomRight));
#else
    const double bx0 = v.toDeviceX(b.xmin), bx1 = v.toDeviceX(b.xmax);
    const double by0 = v.toDeviceY(b.ymax), by1 = v.toDeviceY(b.ymin);
#endif
    const std::uint32_t p0 = g.firstPart(shape), p1 = g.endPart(shape);

    if (g.kind == ShapeKind::Point) {
        for (std::uint32_t p = p0; p < p1; ++p)
            for (std::uint32_t i = g.firstVertex(p); i < g.endVertex(p); ++i)
                canvas.marker(QPoint(int(std::lrint(v.toDeviceX(g.x(i)))),
                                     int(std::lrint(v.toDeviceY(g.y(i))))));
        return;
    }
    // Smaller than a device unit: one dot keeps the feature in sight at small scales.
    if (bx1 - bx0 < 1 && by1 - by0 < 1) {
        canvas.dot(QPoint(int(std::floor((bx0 + bx1) / 2)), int(std::floor((by0 + by1) / 2))));
        return;
    }
    const bool needClip = bx0 < -kSafe || by0 < -kSafe || bx1 > kSafe || by1 > kSafe;
    const double cx0 = -kMargin, cy0 = -kMargin, cx1 = v.width + kMargin, cy1 = v.height + kMargin;

    if (g.kind == ShapeKind::Polygon && !needClip) {
        // Nearly every feature: its parts thinned straight into the buffers, whose ring
        // sizes are written in place rather than pushed one by one.
        s.points.clear();
        if (s.rings.size() < std::size_t(p1 - p0))
            s.rings.resize(std::size_t(p1 - p0));
        int rings = 0;
        PixelBounds bounds;
        for (std::uint32_t p = p0; p < p1; ++p) {
            const int n = appendThinned(g, p, s, s.points, bounds);
            if (n < 3)
                s.points.shrink(s.points.size() - size_t(n));
            else
                s.rings[std::size_t(rings++)] = n;
        }
        if (rings > 0)
            canvas.boundedPolygon(s.points.data(), s.rings.data(), rings, bounds.rect());
        else
            canvas.dot(QPoint(int(std::floor((bx0 + bx1) / 2)), int(std::floor((by0 + by1) / 2))));
        return;
    }
    if (g.kind == ShapeKind::Polygon) {
        s.points.clear();
        s.rings.clear();
        for (std::uint32_t p = p0; p < p1; ++p) {
            s.clipA.clear();
            for (std::uint32_t i = g.firstVertex(p); i < g.endVertex(p); ++i)
                s.clipA.emplace_back(v.toDeviceX(g.x(i)), v.toDeviceY(g.y(i)));
            clipRing(s.clipA, s.clipB, cx0, cy0, cx1, cy1);
            int n = 0;
            QPoint last(std::numeric_limits<int>::min(), 0);
            for (const QPointF& q : s.clipA) {
                const QPoint ip(int(std::lrint(q.x())), int(std::lrint(q.y())));
                if (ip != last) {
                    s.points.push_back(ip);
                    last = ip;
                    ++n;
                }
            }
            if (n < 3)
                s.points.shrink(s.points.size() - size_t(n));
            else
                s.rings.push_back(n);
        }
        if (!s.rings.empty())
            canvas.polygon(s.points.data(), s.rings.data(), int(s.rings.size()));
        return;
    }
    // Lines.
    for (std::uint32_t p = p0; p < p1; ++p) {
        if (!needClip) {
            s.points.clear();
            PixelBounds bounds;
            const int n = appendThinned(g, p, s, s.points, bounds);
            if (n >= 2)
                canvas.polyline(s.points.data(), n);
            else if (n == 1)
                canvas.dot(s.points[0]);
            continue;
        }
        s.points.clear();
        for (std::uint32_t i = g.firstVertex(p) + 1; i < g.endVertex(p); ++i) {
            QPointF a(v.toDeviceX(g.x(i - 1)), v.toDeviceY(g.y(i - 1)));
            QPointF c(v.toDeviceX(g.x(i)), v.toDeviceY(g.y(i)));
            const QPointF aIn = a;
            if (!ClipSegment(a, c, cx0, cy0, cx1, cy1)) {
                if (s.points.size() >= 2)
                    canvas.polyline(s.points.data(), int(s.points.size()));
                s.points.clear();
                continue;
            }
            const QPoint ia(int(std::lrint(a.x())), int(std::lrint(a.y())));
            const QPoint ic(int(std::lrint(c.x())), int(std::lrint(c.y())));
            if (a != aIn || s.points.empty() || s.points.back() != ia) {
                if (s.points.size() >= 2)
                    canvas.polyline(s.points.data(), int(s.points.size()));
                s.points.clear();
                s.points.push_back(ia);
            }
            if (ic != s.points.back())
                s.points.push_back(ic);
        }
        if (s.points.size() >= 2)
            canvas.polyline(s.points.data(), int(s.points.size()));
    }
}

} // namespace

DrawStyle MapRenderer::resolve(const SymbolObj& sym, ShapeKind kind, double pixelScale) {
    DrawStyle d;
    d.kind = kind;
    d.color = ToQColor(sym.Color);
    d.style = sym.Style;
    d.outline = sym.Outline;
    d.outlineColor = ToQColor(sym.OutlineColor);
    d.outlineWidth = std::max(1.0, std::round(pixelScale));
    d.hatchScale = pixelScale;
    switch (kind) {
    case ShapeKind::Line:
        d.size = std::max(1, sym.Size) * pixelScale;
        break;
    case ShapeKind::Point:
        d.size = std::max(1, sym.Size) * pixelScale;
        break;
    case ShapeKind::Polygon:
        d.size = 1;
        break;
    }
    return d;
}

void MapRenderer::renderShape(MapCanvas& canvas, const LayerGeometry& g, int shape,
                              const ViewTransform& view, const DrawStyle& style) {
    if (shape < 0 || shape >= g.shapeCount() || g.boxes[size_t(shape)].isEmpty())
        return;
    Scratch s(view);
    canvas.setStyle(style);
    drawShape(canvas, g, shape, view, s);
}

MapRenderer::LayerPlan MapRenderer::plan(LayerObj& layer, double pixelScale) {
    LayerPlan p;
    p.geometry = layer.geometry();
    if (!p.geometry)
        return p;
    const LayerGeometry& g = *p.geometry;
    const ShapeKind kind = g.kind;
    p.base = resolve(std::as_const(layer).Symbol(), kind, pixelScale);
    const RendererRef renderer = layer.Renderer();
    if (!renderer || renderer->classCount() == 0)
        return p;
    const AttributeTable* table = layer.attributesOrNull();
    const int field = table ? table->fieldIndex(renderer->field()) : -1;
    if (field < 0)
        return p;
    p.classOf.assign(size_t(g.shapeCount()), -1);
    if (renderer->kind() == Renderer::Kind::Breaks) {
        const auto& br = static_cast<const BreaksRenderer&>(*renderer);
        const std::vector<double>& values = table->numbers(field);
        for (int i = 0; i < g.shapeCount() && i < int(values.size()); ++i)
            p.classOf[size_t(i)] = br.classOf(values[size_t(i)]);
        for (int c = 0; c < br.BreakCount(); ++c)
            p.classStyles.push_back(resolve(br.ClassSymbol(c), kind, pixelScale));
    } else {
        const auto& vr = static_cast<const ValuesRenderer&>(*renderer);
        QHash<QString, int> lookup;
        for (int c = vr.ValueCount() - 1; c >= 0; --c)
            lookup.insert(ValuesRenderer::key(vr.ValueItem(c)), c);
        const std::vector<int> classes = table->classes(field, [&](const QVariant& v) {
            const int c = lookup.value(ValuesRenderer::key(AttributeTable::formatValue(v)), -1);
            if (c < 0 && v.typeId() != QMetaType::QString)
                return lookup.value(ValuesRenderer::key(v.toString()), -1);
            return c;
        });
        std::copy_n(classes.begin(), std::min(classes.size(), p.classOf.size()), p.classOf.begin());
        for (int c = 0; c < vr.ValueCount(); ++c)
            p.classStyles.push_back(resolve(vr.ValueSymbol(c), kind, pixelScale));
    }
    return p;
}

void MapRenderer::drawPlan(MapCanvas& canvas, const LayerPlan& p, const ViewTransform& view) {
    drawPlan(canvas, p, view, 0, view.height);
}

namespace {

// How far outside the view a feature of the plan may lie and still reach into it: half a
// marker or a line width; a band must not lose a strip of a feature that lies in the next.
// A marker reaches past half its size by its outline, or a cross by half its bars' width
// (their square ends); a polygon or a line reaches no further than its width and the pixel
// its points are rounded to, and a band that took in the features of a wider strip would
// draw many of them twice for nothing.
double reachOf(const MapRenderer::LayerPlan& p, const ViewTransform& view) {
    const bool points = p.geometry && p.geometry->kind == ShapeKind::Point;
    double reach = points ? 16 * view.pixelScale : 2;
    auto widen = [&reach, points](const DrawStyle& s) {
        const double beyond =
            points ? std::max(s.outlineWidth, std::max(1.0, s.size / 5) / 2) : s.outlineWidth;
        reach = std::max(reach, s.size / 2 + beyond + 2);
    };
    widen(p.base);
    for (const DrawStyle& s : p.classStyles)
        widen(s);
    return reach;
}

} // namespace

void MapRenderer::drawPlan(MapCanvas& canvas, const LayerPlan& p, const ViewTransform& view,
                           int firstRow, int endRow) {
    if (!p.geometry)
        return;
    const LayerGeometry& g = *p.geometry;
    const double pad = reachOf(p, view) * view.unitsPerPixel;
    Box visible = view.visibleBox();
    visible.xmin -= pad;
    visible.xmax += pad;
    visible.ymax = view.toMapY(firstRow) + pad;
    visible.ymin = view.toMapY(endRow) - pad;
    Scratch s(view);
    s.points.reserve(4096);
    int current = -2;
    for (int i = 0; i < g.shapeCount(); ++i) {
        const Box& b = g.boxes[size_t(i)];
        if (b.isEmpty() || !visible.intersects(b))
            continue;
        const int c = p.classOf.empty() ? -1 : p.classOf[size_t(i)];
        if (c != current) {
            canvas.setStyle(c < 0 ? p.base : p.classStyles[size_t(c)]);
            current = c;
        }
        drawShape(canvas, g, i, view, s);
    }
}

void MapRenderer::renderLayer(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view) {
    drawPlan(canvas, plan(layer, view.pixelScale), view);
}

void MapRenderer::renderLabels(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view) {
    const auto geometry = layer.geometry();
    // The table is read only for a field it has: labels taken off name one it lacks.
    const QString labelField = layer.labelFieldDrawn();
    if (!geometry || labelField.isEmpty())
        return;
    const AttributeTable* table = layer.attributesOrNull();
    const int field = table ? table->fieldIndex(labelField) : -1;
    if (field < 0)
        return;
    // Height in map units; without one, a readable screen size.
    double px =
        layer.LabelHeight() > 0 ? layer.LabelHeight() / view.unitsPerPixel : 12 * view.pixelScale;
    if (px < 3 * view.pixelScale)
        return;
    px = std::min(px, 2000.0);
    QFont font(layer.LabelFont().isEmpty() ? QStringLiteral("Arial") : layer.LabelFont());
    font.setPixelSize(std::max(1, int(std::lrint(px))));
    const QColor color = ToQColor(layer.LabelColor());
    const LayerGeometry& g = *geometry;
    const std::vector<MapPointObj>& points = layer.labelPoints();
    const Box visible = view.visibleBox();
    const bool points0 = g.kind == ShapeKind::Point;
    const double offset =
        (std::max(1, std::as_const(layer).Symbol().Size) / 2.0 + 3) * view.pixelScale;
    for (int i = 0; i < g.shapeCount() && i < table->recordCount(); ++i) {
        const MapPointObj& p = points[size_t(i)];
        if (g.boxes[size_t(i)].isEmpty() || !visible.intersects(g.boxes[size_t(i)]))
            continue;
        const QString text = table->text(i, field).trimmed();
        if (text.isEmpty())
            continue;
        QPointF at(view.toDeviceX(p.X), view.toDeviceY(p.Y));
        if (points0)
            at.rx() += offset;
        canvas.text(at, points0 ? LabelAnchor::Right : LabelAnchor::Centre, text, font,
                    layer.LabelRotation(), color);
    }
}

namespace {

// Rows [cut[k], cut[k + 1]) for band k: about equal shares of the drawing's work, each
// feature's vertices and area spread over the rows it covers; a band for every `perBand`
// vertices in view, at most `most`, and the whole drawing in one band when it has fewer than
// two bands' worth.
std::vector<int> balancedBands(const std::vector<MapRenderer::LayerPlan>& plans,
                               const ViewTransform& view, int height, int most, double perBand) {
    if (most <= 1)
        return {0, height};
    // The layers' whole vertex counts first: a drawing that is small even where all of it
    // shows needs no look at each shape.
    double all = 0;
    for (const MapRenderer::LayerPlan& p : plans)
        if (p.geometry)
            all += double(p.geometry->xy.size() / 2);
    if (all <= 0 || all < 2 * perBand)
        return {0, height};
    const Box visible = view.visibleBox();
    double work = 0;
    for (const MapRenderer::LayerPlan& p : plans)
        if (p.geometry)
            for (int i = 0; i < p.geometry->shapeCount(); ++i)
                if (const Box& b = p.geometry->boxes[size_t(i)];
                    !b.isEmpty() && visible.intersects(b))
                    work += p.geometry->partStart[p.geometry->endPart(i)] -
                            p.geometry->partStart[p.geometry->firstPart(i)];
    if (work <= 0 || work < 2 * perBand)
        return {0, height};
    const int bands = perBand > 0 ? int(std::min(double(most), work / perBand)) : most;
    std::vector<double> delta(size_t(height) + 1, 0.0);
    for (const MapRenderer::LayerPlan& p : plans) {
        if (!p.geometry)
            continue;
        const LayerGeometry& g = *p.geometry;
        for (int i = 0; i < g.shapeCount(); ++i) {
            const Box& b = g.boxes[size_t(i)];
            if (b.isEmpty() || !visible.intersects(b))
                continue;
            // Clamped before the cast: a large box deep in a zoom lies far past any int.
            const int y0 = int(std::clamp(view.toDeviceY(b.ymax), 0.0, double(height - 1)));
            const int y1 =
                int(std::clamp(view.toDeviceY(b.ymin) + 1, double(y0 + 1), double(height)));
            const double wide =
                std::min(double(view.width), (b.xmax - b.xmin) / view.unitsPerPixel);
            const double vertices = g.partStart[g.endPart(i)] - g.partStart[g.firstPart(i)];
            // A vertex costs about as much as a few dozen pixels of fill.
            const double cost = vertices * 30 + wide * (y1 - y0);
            delta[size_t(y0)] += cost / (y1 - y0);
            delta[size_t(y1)] -= cost / (y1 - y0);
        }
    }
    double total = 0, perRow = 0;
    std::vector<double> cumulative(size_t(height) + 1, 0.0);
    for (int y = 0; y < height; ++y) {
        perRow += delta[size_t(y)];
        // Every row costs its background and its share of the scan.
        total += std::max(perRow, 0.0) + view.width;
        cumulative[size_t(y) + 1] = total;
    }
    std::vector<int> cut{0};
    for (int k = 1; k < bands; ++k) {
        const double target = total * k / bands;
        int y = int(std::lower_bound(cumulative.begin(), cumulative.end(), target) -
                    cumulative.begin());
        y = std::clamp(y, cut.back() + 1, height - (bands - k));
        cut.push_back(y);
    }
    cut.push_back(height);
    return cut;
}

// True when every feature of the plan is drawn the same in a band as in the whole picture:
// hatches and dashed lines are not, as the painter lays their patterns from where a band's
// clip starts them.
bool drawsInBands(const MapRenderer::LayerPlan& p) {
    auto plain = [](const DrawStyle& s) {
        switch (s.kind) {
        case ShapeKind::Polygon:
            return FillPattern(s.style) == Qt::SolidPattern || FillPattern(s.style) == Qt::NoBrush;
        case ShapeKind::Line:
            return LinePattern(s.style) == Qt::SolidLine;
        case ShapeKind::Point:
            return true;
        }
        return false;
    };
    return plain(p.base) && std::all_of(p.classStyles.begin(), p.classStyles.end(), plain);
}

} // namespace

void MapRenderer::renderImage(QImage& image, const std::vector<std::shared_ptr<LayerObj>>& layers,
                              const ViewTransform& view, const QColor& background,
                              double verticesABand) {
    std::vector<LayerPlan> plans;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->Visible())
            plans.push_back(plan(**it, view.pixelScale));
    const int height = image.height();
    // Threads of Qt's pool beside this one; more bands than threads, so that a thread the
    // machine holds back leaves its share to the others instead of keeping them waiting.
    const int threads =
        std::clamp(QThreadPool::globalInstance()->maxThreadCount() + 1, 1, kMaxDrawingThreads);
    const int most = threads > 1 && std::all_of(plans.begin(), plans.end(), drawsInBands)
                         ? std::min(threads * 3, std::max(1, height / 16))
                         : 1;
    const std::vector<int> cut = balancedBands(plans, view, height, most, verticesABand);
    // The features in device pixels: views of the image's memory without the image's pixel
    // ratio, which the painter would otherwise scale them by. A band is a view of its rows
    // (same memory, no copy) whose painter keeps the picture's coordinates; the bands share
    // no pixel, and each feature is drawn whole in every band it reaches, clipped to it, so
    // the picture is the same whatever the bands.
    uchar* const bits = image.bits(); // detached once, before the bands share the memory
    auto drawBand = [&](std::size_t band) {
        const int y0 = cut[band], y1 = cut[band + 1];
        QImage part(bits + qsizetype(y0) * image.bytesPerLine(), image.width(), y1 - y0,
                    image.bytesPerLine(), image.format());
        QPainter painter(&part);
        painter.translate(0, -y0);
        PainterCanvas canvas(painter, height);
        canvas.fillBackground(background);
        for (const LayerPlan& p : plans)
            drawPlan(canvas, p, view, y0, y1);
    };
    const std::size_t parts = cut.size() - 1;
    if (parts == 1)
        drawBand(0);
    else
        base::RunInParts(parts, std::size_t(threads), drawBand);
    QPainter painter(&image);
    PainterCanvas canvas(painter);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->Visible())
            renderLabels(canvas, **it, view);
}

void MapRenderer::render(MapCanvas& canvas, const std::vector<std::shared_ptr<LayerObj>>& layers,
                         const ViewTransform& view, const QColor& background) {
    canvas.fillBackground(background);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->Visible())
            renderLayer(canvas, **it, view);
    for (auto it = layers.rbegin(); it != layers.rend(); ++it)
        if ((*it)->Visible())
            renderLabels(canvas, **it, view);
}

} // namespace pdv::map
