#include "platform/map/EmfPlayer.h"

#include <QFile>
#include <QFileInfo>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

#include "platform/base/AppPath.h"
#include "platform/map/EmfFormat.h"
#include "platform/map/MapError.h"
#include "platform/map/SmoothRaster.h"
#include "platform/map/SpanRaster.h"

namespace pdv::map {

using namespace emf;

namespace {

AppError notEmf(const QString& what) {
    return AppError(kBadFileFormat,
                    QStringLiteral("%1 non è un metafile avanzato valido.").arg(what));
}

struct Reader {
    const char* p;
    std::uint32_t size;
    std::uint32_t u32(std::uint32_t at) const {
        return at + 4 <= size ? qFromLittleEndian<std::uint32_t>(p + at) : 0;
    }
    std::int32_t i32(std::uint32_t at) const { return std::int32_t(u32(at)); }
    std::int16_t i16(std::uint32_t at) const {
        return at + 2 <= size ? qFromLittleEndian<std::int16_t>(p + at) : 0;
    }
    std::uint16_t u16(std::uint32_t at) const { return std::uint16_t(i16(at)); }
    QRect rect(std::uint32_t at) const {
        return QRect(QPoint(i32(at), i32(at + 4)), QPoint(i32(at + 8), i32(at + 12)));
    }
};

QColor fromRef(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

Qt::PenStyle penStyleOf(std::uint32_t style) {
    switch (style & PS_STYLE_MASK) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

Qt::BrushStyle hatchOf(std::uint32_t hatch) {
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    default:
        return Qt::DiagCrossPattern;
    }
}

struct FontObj {
    QFont font;
    double angle = 0;
};
using Object = std::variant<QPen, QBrush, FontObj>;

// std::round (halves away from zero) without a call into the maths library: a vertex costs
// a few instructions, and the replay handles tens of thousands of them.
inline double roundHalfAway(double v) {
    if (!(std::abs(v) < 4503599627370496.0)) // 2^52: already whole, or not a number
        return std::round(v);
    const double t = double(std::int64_t(v)); // toward zero, exact below 2^52
    const double rest = v - t;                // exact
    // The step by comparisons rather than branches: which way a vertex rounds is a toss, and
    // a wrong guess costs more than the rounding. The sign is v's (-0.3 gives -0): rounding
    // never crosses zero.
    const int step = int(rest >= 0.5) - int(rest <= -0.5);
    return std::copysign(t + double(step), v);
}

// Two whole-pixel points compared as QPointF compares them, without its fuzzy arithmetic:
// the same finite numbers are equal for it too, and below 1e11 whole numbers that differ
// at all differ by more than it allows.
Q_ALWAYS_INLINE bool samePixel(QPointF a, QPointF b) {
    constexpr double kExact = 1e11;
    if (a.x() == b.x() && a.y() == b.y()) {
        if (std::abs(a.x()) < kExact && std::abs(a.y()) < kExact)
            return true;
    } else if (std::abs(a.x()) < kExact && std::abs(a.y()) < kExact && std::abs(b.x()) < kExact &&
               std::abs(b.y()) < kExact) {
        return false;
    }
    return a == b;
}

// The picture is drawn in the device's own pixels: every vertex goes to the pixel it falls
// on, and one that falls on the pixel of the vertex kept before it adds nothing to what the
// device shows or prints, so it is left out, as is one in the middle of a straight run. A PDF then
// receives whole numbers, and the screen's preview no more vertices than it has pixels.
class DevicePoints {
public:
    explicit DevicePoints(const QTransform& toDevice) : t_(toDevice), type_(t_.type()) {}
    // Appends the device pixels of `n` vertices stored from `data` on (pairs of 16-bit or of
    // 32-bit little-endian numbers) to the list that ends at `end`, which has room for them;
    // returns the new end. The kind of transform is settled once for the whole list.
    QPointF* addAll(QPointF* begin, QPointF* end, const char* data, std::uint32_t n,
                    bool small) const {
        switch (type_) {
        case QTransform::TxNone:
            return addEach(begin, end, data, n, small,
                           [](double x, double y) { return QPointF(x, y); });
        case QTransform::TxTranslate:
            return addEach(begin, end, data, n, small,
                           [dx = t_.dx(), dy = t_.dy()](double x, double y) {
                               return QPointF(x + dx, y + dy);
                           });
        case QTransform::TxScale:
            return addEach(begin, end, data, n, small,
                           [m11 = t_.m11(), m22 = t_.m22(), dx = t_.dx(), dy = t_.dy()](
                               double x, double y) { return QPointF(m11 * x + dx, m22 * y + dy); });
        case QTransform::TxRotate:
        case QTransform::TxShear:
            return addEach(begin, end, data, n, small, [this](double x, double y) {
                return QPointF(t_.m11() * x + t_.m21() * y + t_.dx(),
                               t_.m12() * x + t_.m22() * y + t_.dy());
            });
        default:
            return addEach(begin, end, data, n, small,
                           [this](double x, double y) { return t_.map(QPointF(x, y)); });
        }
    }
    const QTransform& transform() const { return t_; }
    // A pen or a brush pattern of the picture's units, in device units.
    QPen pen(QPen p) const {
        if (p.style() != Qt::NoPen && p.widthF() > 0)
            p.setWidthF(p.widthF() * scale());
        return p;
    }
    QBrush brush(QBrush b) const {
        if (b.style() >= Qt::Dense1Pattern && b.style() <= Qt::DiagCrossPattern)
            b.setTransform(QTransform(t_.m11(), t_.m12(), t_.m21(), t_.m22(), 0, 0));
        return b;
    }

private:
    double scale() const { return std::sqrt(std::abs(t_.determinant())); }
    // The transform's own terms in the order QTransform::map takes them, so the same doubles
    // (down to the sign of a zero).
    template <class Map>
    static QPointF* addEach(QPointF* begin, QPointF* end, const char* data, std::uint32_t n,
                            bool small, Map map) {
        if (small) {
            for (std::uint32_t i = 0; i < n; ++i, data += 4)
                end = add(begin, end,
                          map(qFromLittleEndian<std::int16_t>(data),
                              qFromLittleEndian<std::int16_t>(data + 2)));
        } else {
            for (std::uint32_t i = 0; i < n; ++i, data += 8)
                end = add(begin, end,
                          map(qFromLittleEndian<std::int32_t>(data),
                              qFromLittleEndian<std::int32_t>(data + 4)));
        }
        return end;
    }
    // One vertex, `d` in device units.
    static Q_ALWAYS_INLINE QPointF* add(QPointF* begin, QPointF* end, QPointF d) {
        const QPointF onPixel(roundHalfAway(d.x()), roundHalfAway(d.y()));
        const qsizetype n = end - begin;
        if (n > 0 && samePixel(onPixel, end[-1]))
            return end;
        // A vertex on the straight run from the one before it to the next adds nothing
        // either: the run goes on from it.
        if (n >= 2) {
            const QPointF a = end[-1] - end[-2], b = onPixel - end[-1];
            if (a.x() * b.y() == a.y() * b.x() && a.x() * b.x() + a.y() * b.y() > 0) {
                end[-1] = onPixel;
                return end;
            }
        }
        *end = onPixel;
        return end + 1;
    }
    QTransform t_;
    QTransform::TransformationType type_;
};

// The pixels of a smoothed picture on screen, written by the program itself where the
// painter draws into an image with nothing more than a clip to a rectangle: there the
// painter's own path costs most of a preview for the thousands of small shapes of a map.
// A window's painter draws into the image of the window's backing store, its pixels `offset`
// from the window's, within the part of that image the window is given (the system clip); a
// pixmap's into the image that holds its pixels.
struct SmoothTarget {
    SmoothRaster raster;
    QPoint offset;
};

std::optional<SmoothTarget> smoothRasterOf(QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image ||
        engine->type() != QPaintEngine::Raster || !painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.opacity() != 1.0 || !painter.transform().isIdentity())
        return std::nullopt;
    auto* image = static_cast<QImage*>(device);
    // Pixels shared with another image would be copied on the first write, away from those
    // the painter draws on.
    if (!SpanRaster::supports(*image) || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return std::nullopt;
    // What remains of the painter's own transform moves by whole pixels only.
    const QTransform toImage = painter.deviceTransform();
    if (toImage.type() > QTransform::TxTranslate || toImage.dx() != std::round(toImage.dx()) ||
        toImage.dy() != std::round(toImage.dy()))
        return std::nullopt;
    const QPoint offset(int(toImage.dx()), int(toImage.dy()));
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() != 1)
            return std::nullopt;
        clip &= region.boundingRect().translated(offset);
    }
    // A window's or a pixmap's painter drawing into this image: only where it is let, when
    // it is given a part of the image.
    if (const QRegion system = engine->systemClip(); !system.isEmpty()) {
        if (system.rectCount() != 1)
            return std::nullopt;
        clip &= system.boundingRect();
    }
    return SmoothTarget{SmoothRaster(*image, clip), offset};
}

// The colour of an opaque solid brush; none for no brush. False for any other brush.
bool solidFill(const QBrush& brush, std::optional<QRgb>& color) {
    color.reset();
    if (brush.style() == Qt::NoBrush)
        return true;
    if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
        return false;
    color = brush.color().rgba();
    return true;
}

// The colour of an opaque solid pen one pixel wide; none for no pen. False for any other.
bool hairline(const QPen& pen, std::optional<QRgb>& color) {
    color.reset();
    if (pen.style() == Qt::NoPen)
        return true;
    if (pen.style() != Qt::SolidLine || pen.widthF() != 0 ||
        pen.brush().style() != Qt::SolidPattern || pen.color().alpha() != 255)
        return false;
    color = pen.color().rgba();
    return true;
}

// A hatch is drawn as lines rather than by the painter's pattern brush: a pattern brush is
// a bitmap of device pixels that each device scales its own way (the screen's preview not
// below a pixel, a PDF as the viewer likes), so the lines' spacing and width changed with the
// zoom and between the preview and the paper. As lines of the picture's own units (8 apart,
// 1 wide, as the map shows them), or of the units the caller gives, the hatch has one size on
// the page on every device.
constexpr double kHatchSpacing = 8;
// Where the straight lines lie in each spacing: across the middle of the fourth row or column
// of the painter's 8 x 8 patterns, as on the map.
constexpr double kHatchPhase = 3.5 / 8;

// Where a hatch's lines lie: `spacing` apart in the units `toHatch` maps device points to,
// laid from that space's origin, `width` device units wide.
struct HatchGrid {
    QTransform toHatch;
    double spacing = kHatchSpacing;
    double width = 1;
};

bool isHatch(const QBrush& brush) {
    switch (brush.style()) {
    case Qt::HorPattern:
    case Qt::VerPattern:
    case Qt::CrossPattern:
    case Qt::BDiagPattern:
    case Qt::FDiagPattern:
    case Qt::DiagCrossPattern:
        return true;
    default:
        return false;
    }
}

// Draws the hatch of `brush` inside `shape` (device units, by its fill rule) on `grid`.
void drawHatch(QPainter& painter, const QPainterPath& shape, const QBrush& brush,
               const HatchGrid& grid) {
    const QTransform& toPicture = grid.toHatch;
    const double scale = grid.width;
    const double spacing = grid.spacing;
    if (!(scale > 0) || !(spacing > 0) || !std::isfinite(scale) || !std::isfinite(spacing))
        return;
    // The families of lines, by their normal in the grid's units: x + y = c is "/". The
    // lines lie where the painter's 8 x 8 patterns put them on the map: across the middle of
    // the fourth row or column of each eight, and through the pixels' centres on the slant.
    std::vector<QPointF> normals;
    switch (brush.style()) {
    case Qt::HorPattern:
        normals = {{0, 1}};
        break;
    case Qt::VerPattern:
        normals = {{1, 0}};
        break;
    case Qt::CrossPattern:
        normals = {{0, 1}, {1, 0}};
        break;
    case Qt::BDiagPattern:
        normals = {{1, 1}};
        break;
    case Qt::FDiagPattern:
        normals = {{1, -1}};
        break;
    default:
        normals = {{1, 1}, {1, -1}};
        break;
    }
    const QRectF shown = painter.hasClipping()
                             ? painter.clipBoundingRect()
                             : QRectF(0, 0, painter.device() ? painter.device()->width() : 0,
                                      painter.device() ? painter.device()->height() : 0);
    if (shown.isEmpty())
        return;
    const QList<QPolygonF> rings = shape.toSubpathPolygons();
    const bool winding = shape.fillRule() == Qt::WindingFill;
    struct Crossing {
        std::int64_t line;
        double along;
        int direction;
        QPointF at;
    };
    std::vector<Crossing> crossings;
    std::vector<QLineF> lines;
    for (const QPointF n : normals) {
        const double phase = n.x() != 0 && n.y() != 0 ? 0 : kHatchPhase * spacing;
        // The picture's coordinate across the lines, as an affine function of device points,
        // and the direction along them.
        const double a = n.x() * toPicture.m11() + n.y() * toPicture.m12();
        const double b = n.x() * toPicture.m21() + n.y() * toPicture.m22();
        const double e = n.x() * toPicture.dx() + n.y() * toPicture.dy();
        const auto across = [&](QPointF d) { return a * d.x() + b * d.y() + e; };
        const auto along = [&](QPointF d) { return -b * d.x() + a * d.y(); };
        // Only the lines through what the device shows are drawn: a shape that runs far past
        // the picture costs no more than the picture's own lines.
        double shownLo = 0, shownHi = 0;
        for (int c = 0; c < 4; ++c) {
            const double v = across(c == 0   ? shown.topLeft()
                                    : c == 1 ? shown.topRight()
                                    : c == 2 ? shown.bottomLeft()
                                             : shown.bottomRight());
            shownLo = c == 0 ? v : std::min(shownLo, v);
            shownHi = c == 0 ? v : std::max(shownHi, v);
        }
        crossings.clear();
        for (const QPolygonF& ring : rings) {
            // Every edge, the one back to the first point included: a ring may come open.
            for (qsizetype i = 0; i < ring.size(); ++i) {
                const QPointF d0 = ring[i], d1 = ring[(i + 1) % ring.size()];
                const double v0 = across(d0), v1 = across(d1);
                if (v0 == v1 || !std::isfinite(v0) || !std::isfinite(v1))
                    continue;
                const double lo = std::min(v0, v1), hi = std::max(v0, v1);
                // The lines an edge meets, each edge taking its lower end and not its upper,
                // so that a line through a vertex is met once.
                const double first = std::ceil((std::max(lo, shownLo - spacing) - phase) / spacing);
                const double end = std::min(hi, shownHi + spacing);
                for (double k = first; k * spacing + phase < end; ++k) {
                    const double t = (k * spacing + phase - v0) / (v1 - v0);
                    const QPointF at = d0 + (d1 - d0) * t;
                    crossings.push_back({std::int64_t(k), along(at), v1 > v0 ? 1 : -1, at});
                }
            }
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& x, const Crossing& y) {
            return x.line != y.line ? x.line < y.line : x.along < y.along;
        });
        // Along each line, the stretches inside the shape.
        for (std::size_t i = 0; i < crossings.size();) {
            int inside = 0;
            QPointF from;
            std::size_t j = i;
            for (; j < crossings.size() && crossings[j].line == crossings[i].line; ++j) {
                const int before = inside;
                inside = winding ? inside + crossings[j].direction : (inside ? 0 : 1);
                if (before == 0 && inside != 0)
                    from = crossings[j].at;
                else if (before != 0 && inside == 0)
                    lines.emplace_back(from, crossings[j].at);
            }
            i = j;
        }
    }
    if (lines.empty())
        return;
    const QPaintEngine* engine = painter.paintEngine();
    if (engine && engine->type() == QPaintEngine::Raster) {
        // On an image each line is filled as the band it covers: the painter draws a pen a
        // pixel wide or less as a line one pixel across its steps, too dark when the page is
        // shown small and lighter on the slant than straight.
        // Each band on its own: one path of them all costs the fill a pass over every
        // band's edges on each row.
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(brush.color());
        for (const QLineF& line : lines) {
            if (line.length() <= 0)
                continue;
            const QPointF half = QPointF(-line.dy(), line.dx()) * (scale / 2 / line.length());
            const QPointF band[] = {line.p1() + half, line.p2() + half, line.p2() - half,
                                    line.p1() - half};
            painter.drawConvexPolygon(band, 4);
        }
        painter.restore();
        return;
    }
    painter.save();
    painter.setPen(QPen(brush.color(), scale, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawLines(lines.data(), int(lines.size()));
    painter.restore();
}
} // namespace

EmfPlayer EmfPlayer::fromFile(const QString& path) {
    QString file = QString(path).replace('\\', '/');
    if (!QFileInfo::exists(file))
        file = ResolvePathNoCase(file); // temp.emf and Temp.emf are one file
    QFile f(file);
    if (!f.exists())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(kPathFileAccess, QStringLiteral("Impossibile leggere %1.").arg(path));
    return fromData(f.readAll());
}

EmfPlayer EmfPlayer::fromData(const QByteArray& data) {
    EmfPlayer e;
    e.data_ = data;
    Reader r{data.constData(), std::uint32_t(data.size())};
    if (data.size() < 88 || r.u32(0) != EMR_HEADER || r.u32(40) != kSignature)
        throw notEmf(QStringLiteral("Il file"));
    e.bounds_ = r.rect(8);
    e.frame_ = r.rect(24);
    std::uint32_t at = 0;
    while (at + 8 <= r.size) {
        const std::uint32_t type = r.u32(at), size = r.u32(at + 4);
        if (size < 8 || size % 4 || at + size > r.size)
            throw notEmf(QStringLiteral("Il file (record %1)").arg(e.records_.size()));
        e.records_.push_back({type, size, at});
        at += size;
        if (type == EMR_EOF)
            break;
    }
    if (e.records_.empty() || e.records_.back().type != EMR_EOF)
        throw notEmf(QStringLiteral("Il file (manca la fine)"));
    return e;
}

void EmfPlayer::play(QPainter& painter, const QRectF& target, HatchSize hatch) const {
    const double bw = bounds_.width(), bh = bounds_.height();
    if (bw <= 0 || bh <= 0)
        return;
    // A hatch of the caller's units lies on the painter's grid as it is now.
    std::optional<HatchGrid> callerGrid;
    if (hatch.spacing > 0 && hatch.width > 0) {
        const QTransform outer = painter.combinedTransform();
        bool invertible = false;
        const QTransform toCaller = outer.inverted(&invertible);
        if (invertible)
            callerGrid = HatchGrid{toCaller, hatch.spacing,
                                   hatch.width * std::sqrt(std::abs(outer.determinant()))};
    }
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / bw, target.height() / bh);
    painter.translate(-bounds_.left(), -bounds_.top());
    painter.setClipRect(bounds_, Qt::IntersectClip);
    DevicePoints device(painter.combinedTransform());
    painter.resetTransform();
    std::optional<SmoothTarget> smooth = smoothRasterOf(painter);
    std::vector<QPointF> rings; // the rings of a shape drawn by `smooth`
    std::vector<QPointF> moved; // a shape's points moved onto the image's pixels
    std::vector<int> ringSizes;
    bool smoothKnown = false, smoothLine = false, smoothFill = false;
    std::optional<QRgb> lineColor, fillColor;

    std::map<std::uint32_t, Object> objects;
    QPen pen(Qt::black, 0);
    QBrush brush(Qt::white);
    FontObj font;
    QColor textColor(Qt::black);
    Qt::FillRule fill = Qt::OddEvenFill;
    std::vector<QTransform> saved;
    QPolygonF buffer;

    for (const RecordInfo& rec : records_) {
        Reader r{data_.constData() + rec.offset, rec.size};
        // Counts are read from the file: never more points than the record holds.
        auto fit = [&](std::uint32_t at, std::uint32_t n, std::uint32_t bytes) {
            return std::min(n, at < rec.size ? (rec.size - at) / bytes : 0u);
        };
        // The device points of a record's list, in one buffer kept from record to record.
        auto points = [&](std::uint32_t at, std::uint32_t n, bool small) -> const QPolygonF& {
            n = fit(at, n, small ? 4 : 8);
            buffer.resize(qsizetype(n));
            QPointF* const begin = buffer.data();
            // `fit` keeps the list inside the record: read without a check for each number.
            QPointF* const end = device.addAll(begin, begin, r.p + at, n, small);
            buffer.resize(end - begin);
            return buffer;
        };
        // True when a shape of rings (or an open line) can be drawn smoothed into the image
        // with the pen and brush of the moment, which are read once until either changes.
        auto canSmooth = [&](bool closed) {
            if (!smooth)
                return false;
            if (!smoothKnown) {
                smoothKnown = true;
                smoothLine = hairline(pen, lineColor);
                smoothFill = solidFill(brush, fillColor);
            }
            return smoothLine && (!closed || smoothFill);
        };
        // Draws what canSmooth() allowed.
        // Points of the painter's pixels, unless `onImage` says they are the image's already.
        auto drawSmooth = [&](const QPointF* pts, const int* sizes, int count, bool closed,
                              bool onImage = false) {
            if (!onImage && !smooth->offset.isNull()) {
                int total = 0;
                for (int k = 0; k < count; ++k)
                    total += sizes[k];
                moved.resize(std::size_t(total));
                const QPointF by(smooth->offset);
                for (int i = 0; i < total; ++i)
                    moved[std::size_t(i)] = pts[i] + by;
                pts = moved.data();
            }
            if (closed && fillColor)
                smooth->raster.fill(pts, sizes, count, *fillColor, fill == Qt::OddEvenFill);
            if (lineColor)
                for (int k = 0; k < count; pts += sizes[k], ++k)
                    smooth->raster.stroke(pts, sizes[k], closed, *lineColor);
        };
        // The brush a shape is filled with; a hatch is drawn here, inside the shape that
        // `shape` gives, and the shape then takes no brush of its own.
        auto brushFor = [&](auto&& shape) -> QBrush {
            if (!isHatch(brush))
                return device.brush(brush);
            if (callerGrid) {
                drawHatch(painter, shape(), brush, *callerGrid);
            } else {
                // The picture's own units, as the records place them now.
                const QTransform& toDevice = device.transform();
                bool invertible = false;
                const QTransform toPicture = toDevice.inverted(&invertible);
                if (invertible)
                    drawHatch(painter, shape(), brush,
                              HatchGrid{toPicture, kHatchSpacing,
                                        std::sqrt(std::abs(toDevice.determinant()))});
            }
            return Qt::NoBrush;
        };
        // Each ring of a poly-polygon or poly-polyline record, in turn.
        auto eachRing = [&](bool small, auto&& use) {
            const std::uint32_t parts = fit(32, r.u32(24), 4), total = r.u32(28);
            std::uint32_t at = 32 + 4 * parts;
            for (std::uint32_t k = 0; k < parts && total; ++k) {
                const std::uint32_t n = fit(at, r.u32(32 + 4 * k), small ? 4 : 8);
                use(points(at, n, small));
                at += n * (small ? 4 : 8);
            }
        };
        auto polyPoly = [&](bool small, bool closed) {
            if (r.u32(28) && canSmooth(closed)) {
                rings.clear();
                ringSizes.clear();
                eachRing(small, [&](const QPolygonF& poly) {
                    rings.insert(rings.end(), poly.begin(), poly.end());
                    ringSizes.push_back(int(poly.size()));
                });
                drawSmooth(rings.data(), ringSizes.data(), int(ringSizes.size()), closed);
                return;
            }
            QPainterPath path;
            path.setFillRule(fill);
            painter.setPen(device.pen(pen));
            eachRing(small, [&](const QPolygonF& poly) {
                if (closed)
                    path.addPolygon(poly), path.closeSubpath();
                else
                    painter.drawPolyline(poly);
            });
            if (closed) {
                // Fill and outline in one path: the device receives the rings once.
                painter.setBrush(brushFor([&] { return path; }));
                painter.drawPath(path);
            }
        };
        switch (rec.type) {
        case EMR_SETPOLYFILLMODE:
            fill = r.u32(8) == ALTERNATE ? Qt::OddEvenFill : Qt::WindingFill;
            break;
        case EMR_SETTEXTCOLOR:
            textColor = fromRef(r.u32(8));
            break;
        case EMR_CREATEPEN: {
            const std::uint32_t style = r.u32(12);
            const int w = r.i32(16);
            QPen p(fromRef(r.u32(24)), w <= 1 ? 0 : w, penStyleOf(style));
            objects[r.u32(8)] = p;
            break;
        }
        case EMR_EXTCREATEPEN: {
            const std::uint32_t style = r.u32(28);
            const int w = int(r.u32(32));
            QPen p(fromRef(r.u32(40)), w <= 1 ? 0 : w, penStyleOf(style), Qt::RoundCap,
                   Qt::RoundJoin);
            objects[r.u32(8)] = p;
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const std::uint32_t style = r.u32(12);
            const QColor c = fromRef(r.u32(16));
            QBrush b = style == BS_NULL      ? QBrush(Qt::NoBrush)
                       : style == BS_HATCHED ? QBrush(c, hatchOf(r.u32(20)))
                                             : QBrush(c);
            objects[r.u32(8)] = b;
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            FontObj f;
            QString face;
            for (int i = 0; i < 32; ++i) {
                const std::uint16_t ch = r.u16(12 + 28 + std::uint32_t(2 * i));
                if (!ch)
                    break;
                face.append(QChar(ch));
            }
            f.font = QFont(face);
            f.font.setPixelSize(std::max(1, std::abs(r.i32(12))));
            f.font.setBold(r.i32(28) >= 600);
            f.font.setItalic(data_.at(int(rec.offset) + 32) != 0);
            f.angle = r.i32(20) / 10.0;
            objects[r.u32(8)] = f;
            break;
        }
        case EMR_SELECTOBJECT: {
            smoothKnown = false;
            const std::uint32_t h = r.u32(8);
            if (h == NULL_PEN)
                pen = QPen(Qt::NoPen);
            else if (h == NULL_BRUSH)
                brush = QBrush(Qt::NoBrush);
            else if (h == WHITE_BRUSH)
                brush = QBrush(Qt::white);
            else if (auto it = objects.find(h); it != objects.end()) {
                if (auto* p = std::get_if<QPen>(&it->second))
                    pen = *p;
                else if (auto* b = std::get_if<QBrush>(&it->second))
                    brush = *b;
                else if (auto* f = std::get_if<FontObj>(&it->second))
                    font = *f;
            }
            break;
        }
        case EMR_DELETEOBJECT:
            objects.erase(r.u32(8));
            break;
        case EMR_SAVEDC:
            saved.push_back(device.transform());
            break;
        case EMR_RESTOREDC:
            if (!saved.empty()) {
                device = DevicePoints(saved.back());
                saved.pop_back();
            }
            break;
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            const QRect box = r.rect(8);
            const QRectF rf(box.left(), box.top(), box.right() - box.left(),
                            box.bottom() - box.top());
            painter.setPen(device.pen(pen));
            const QTransform& t = device.transform();
            if (rec.type == EMR_RECTANGLE) {
                const QRectF r =
                    t.mapRect(pen.style() == Qt::NoPen ? rf : rf.adjusted(0, 0, -1, -1));
                painter.setBrush(brushFor([&] {
                    QPainterPath shape;
                    shape.addRect(r);
                    return shape;
                }));
                painter.drawRect(r);
                break;
            }
            const QRectF oval = t.mapRect(rf.adjusted(0, 0, -1, -1));
            painter.setBrush(brushFor([&] {
                QPainterPath shape;
                shape.addEllipse(oval);
                return shape;
            }));
            if (oval.width() < 64 && oval.height() < 64 && canSmooth(true)) {
                // A marker: the ellipse as a polygon of sides about a pixel long.
                const int sides = std::max(
                    16, int(std::ceil(std::numbers::pi * (oval.width() + oval.height()) / 2)));
                rings.resize(size_t(sides));
                // Worked out on the image's pixels, as a marker drawn into an image is.
                const QPointF centre = oval.center() + QPointF(smooth->offset);
                for (int k = 0; k < sides; ++k) {
                    const double a = 2 * std::numbers::pi * k / sides;
                    rings[size_t(k)] = centre + QPointF(oval.width() / 2 * std::cos(a),
                                                        oval.height() / 2 * std::sin(a));
                }
                drawSmooth(rings.data(), &sides, 1, true, true);
                break;
            }
            painter.drawEllipse(oval);
            break;
        }
        case EMR_SETPIXELV:
            painter.fillRect(device.transform().mapRect(QRectF(r.i32(8), r.i32(12), 1, 1)),
                             fromRef(r.u32(16)));
            break;
        case EMR_POLYGON16:
        case EMR_POLYGON: {
            const std::uint32_t n = r.u32(24);
            const QPolygonF& poly = points(28, n, rec.type == EMR_POLYGON16);
            if (canSmooth(true)) {
                const int size = int(poly.size());
                drawSmooth(poly.constData(), &size, 1, true);
                break;
            }
            painter.setPen(device.pen(pen));
            painter.setBrush(brushFor([&] {
                QPainterPath shape;
                shape.addPolygon(poly);
                shape.setFillRule(fill);
                return shape;
            }));
            painter.drawPolygon(poly, fill);
            break;
        }
        case EMR_POLYLINE16:
        case EMR_POLYLINE: {
            const std::uint32_t n = r.u32(24);
            const QPolygonF& line = points(28, n, rec.type == EMR_POLYLINE16);
            if (canSmooth(false)) {
                const int size = int(line.size());
                drawSmooth(line.constData(), &size, 1, false);
                break;
            }
            painter.setPen(device.pen(pen));
            painter.drawPolyline(line);
            break;
        }
        case EMR_POLYPOLYGON16:
        case EMR_POLYPOLYGON:
            polyPoly(rec.type == EMR_POLYPOLYGON16, true);
            break;
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYLINE:
            polyPoly(rec.type == EMR_POLYPOLYLINE16, false);
            break;
        case EMR_EXTTEXTOUTW: {
            const QPoint ref(r.i32(36), r.i32(40));
            const std::uint32_t off = r.u32(48), n = fit(off, r.u32(44), 2);
            QString text;
            for (std::uint32_t i = 0; i < n; ++i)
                text.append(QChar(r.u16(off + 2 * i)));
            painter.save();
            painter.setWorldTransform(device.transform());
            painter.setFont(font.font);
            painter.setPen(textColor);
            painter.translate(ref);
            painter.rotate(-font.angle);
            painter.drawText(QPointF(0, 0), text);
            painter.restore();
            break;
        }
        default:
            break;
        }
    }
    painter.restore();
}

} // namespace pdv::map
