#include "platform/map/EmfWriter.h"

#include <QFontMetricsF>
#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>

#include "platform/map/EmfFormat.h"

namespace pdv::map {

using namespace emf;

namespace {
constexpr int kPenSlots[2] = {1, 2};
constexpr int kBrushSlots[2] = {3, 4};
constexpr int kFontSlots[2] = {5, 6};
constexpr std::uint16_t kHandles = 7;

bool fits16(const QRect& r) {
    return r.left() >= -32768 && r.top() >= -32768 && r.right() <= 32767 && r.bottom() <= 32767;
}

std::uint32_t penStyle(int style) {
    switch (style) {
    case 1:
        return PS_DASH;
    case 2:
        return PS_DOT;
    case 3:
        return PS_DASHDOT;
    case 4:
        return PS_DASHDOTDOT;
    default:
        return PS_SOLID;
    }
}
} // namespace

std::uint32_t EmfWriter::colorRef(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) |
           (std::uint32_t(c.blue()) << 16);
}

EmfWriter::EmfWriter(int width, int height, double frameWidthMm, double frameHeightMm)
    : width_(std::max(1, width)), height_(std::max(1, height)), frameW_(frameWidthMm),
      frameH_(frameHeightMm) {
    // The header is completed by finish(); its size is fixed now.
    begin(EMR_HEADER);
    out_.resize(out_.size() + int(kHeaderSize) - 8);
    const QString description =
        QStringLiteral("Pendova") + QChar(0) + QStringLiteral("Mappa") + QChar(0) + QChar(0);
    for (QChar ch : description)
        u16(ch.unicode());
    end();
    simple(EMR_SETMAPMODE, MM_TEXT);
    simple(EMR_SETBKMODE, TRANSPARENT);
    simple(EMR_SETPOLYFILLMODE, ALTERNATE);
    simple(EMR_SETTEXTALIGN, TA_BASELINE);
    // Nothing is drawn outside the picture.
    begin(EMR_INTERSECTCLIPRECT);
    rectl(QRect(0, 0, width_, height_).adjusted(0, 0, 1, 1));
    end();
}

void EmfWriter::begin(std::uint32_t type) {
    recordStart_ = int(out_.size());
    u32(type);
    u32(0);
}

void EmfWriter::end() {
    while (out_.size() % 4)
        out_.append('\0');
    const std::uint32_t size = std::uint32_t(out_.size() - recordStart_);
    qToLittleEndian(size, out_.data() + recordStart_ + 4);
    ++records_;
}

// Grown in place rather than appended: QByteArray::append goes through its general insert,
// several times the cost of the four bytes, and a map writes thousands of them.
void EmfWriter::u32(std::uint32_t v) {
    const qsizetype at = out_.size();
    out_.resize(at + 4);
    qToLittleEndian(v, out_.data() + at);
}
void EmfWriter::i32(std::int32_t v) {
    u32(std::uint32_t(v));
}
void EmfWriter::u16(std::uint16_t v) {
    const qsizetype at = out_.size();
    out_.resize(at + 2);
    qToLittleEndian(v, out_.data() + at);
}
void EmfWriter::i16(std::int16_t v) {
    u16(std::uint16_t(v));
}

// RectL: left, top, right, bottom, inclusive.
void EmfWriter::rectl(const QRect& r) {
    i32(r.left());
    i32(r.top());
    i32(r.right());
    i32(r.bottom());
}

void EmfWriter::simple(std::uint32_t type, std::uint32_t value) {
    begin(type);
    u32(value);
    end();
}

void EmfWriter::release(int slot) {
    if (created_[size_t(slot)]) {
        simple(EMR_DELETEOBJECT, std::uint32_t(slot));
        created_[size_t(slot)] = false;
    }
}

void EmfWriter::usePen(const PenSpec& pen) {
    if (pen_ && *pen_ == pen)
        return;
    pen_ = pen;
    if (pen.null) {
        simple(EMR_SELECTOBJECT, NULL_PEN);
        return;
    }
    const int slot = kPenSlots[penSlot_ == kPenSlots[0] ? 1 : 0];
    // The slot may still hold the pen before the last one; it is not selected.
    release(slot);
    const bool wideDashed = pen.width > 1 && pen.style != PS_SOLID;
    if (wideDashed) {
        begin(EMR_EXTCREATEPEN);
        u32(std::uint32_t(slot));
        u32(0); // no pattern bitmap
        u32(0);
        u32(0);
        u32(0);
        u32(PS_GEOMETRIC | pen.style | PS_ENDCAP_ROUND | PS_JOIN_ROUND);
        u32(pen.width);
        u32(BS_SOLID);
        u32(pen.color);
        u32(0);
        u32(0); // no custom dashes
        end();
    } else {
        begin(EMR_CREATEPEN);
        u32(std::uint32_t(slot));
        u32(pen.style);
        i32(std::int32_t(pen.width));
        i32(0);
        u32(pen.color);
        end();
    }
    created_[size_t(slot)] = true;
    simple(EMR_SELECTOBJECT, std::uint32_t(slot));
    penSlot_ = slot;
}

void EmfWriter::useBrush(const BrushSpec& brush) {
    if (brush_ && *brush_ == brush)
        return;
    brush_ = brush;
    if (brush.style == BS_NULL) {
        simple(EMR_SELECTOBJECT, NULL_BRUSH);
        return;
    }
    const int slot = kBrushSlots[brushSlot_ == kBrushSlots[0] ? 1 : 0];
    release(slot);
    begin(EMR_CREATEBRUSHINDIRECT);
    u32(std::uint32_t(slot));
    u32(brush.style);
    u32(brush.color);
    u32(brush.hatch);
    end();
    created_[size_t(slot)] = true;
    simple(EMR_SELECTOBJECT, std::uint32_t(slot));
    brushSlot_ = slot;
}

void EmfWriter::fillBackground(const QColor& color) {
    usePen(PenSpec{true});
    useBrush(BrushSpec{BS_SOLID, colorRef(color), 0});
    begin(EMR_RECTANGLE);
    // A rectangle without a pen leaves out its right and bottom edge.
    rectl(QRect(QPoint(0, 0), QPoint(width_, height_)));
    end();
    drawn_ |= QRect(0, 0, width_, height_);
}

void EmfWriter::setStyle(const DrawStyle& s) {
    style_ = s;
    const std::uint32_t ow = std::uint32_t(std::max(1L, std::lround(s.outlineWidth)));
    polyPen_ = s.outline ? PenSpec{false, PS_SOLID, ow, colorRef(s.outlineColor)} : PenSpec{true};
    markerPen_ = polyPen_;
    linePen_ = PenSpec{false, penStyle(s.style), std::uint32_t(std::max(1L, std::lround(s.size))),
                       colorRef(s.color)};
    markerBrush_ = BrushSpec{BS_SOLID, colorRef(s.color), 0};
    switch (s.style) {
    case 1:
        polyBrush_ = BrushSpec{BS_NULL, 0, 0};
        break;
    case 2:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_HORIZONTAL};
        break;
    case 3:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_VERTICAL};
        break;
    case 4:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_BDIAGONAL};
        break;
    case 5:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_FDIAGONAL};
        break;
    case 6:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_CROSS};
        break;
    case 7:
        polyBrush_ = BrushSpec{BS_HATCHED, colorRef(s.color), HS_DIAGCROSS};
        break;
    default:
        polyBrush_ = BrushSpec{BS_SOLID, colorRef(s.color), 0};
        break;
    }
}

QRect EmfWriter::boundsOf(const QPoint* pts, int n) const {
    if (n <= 0)
        return {};
    int x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, pts[i].x());
        x1 = std::max(x1, pts[i].x());
        y0 = std::min(y0, pts[i].y());
        y1 = std::max(y1, pts[i].y());
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

void EmfWriter::polyRecord(std::uint32_t type16, std::uint32_t type32, const QPoint* pts,
                           const int* counts, int parts, bool multi) {
    int total = 0;
    for (int i = 0; i < parts; ++i)
        total += counts[i];
    const QRect b = boundsOf(pts, total);
    const bool small = fits16(b);
    begin(small ? type16 : type32);
    rectl(b);
    if (multi) {
        u32(std::uint32_t(parts));
        u32(std::uint32_t(total));
        for (int i = 0; i < parts; ++i)
            u32(std::uint32_t(counts[i]));
    } else {
        u32(std::uint32_t(total));
    }
    // The points in one go: a map of the municipalities writes a million of them.
    const qsizetype at = out_.size();
    out_.resize(at + qsizetype(total) * (small ? 4 : 8));
    char* p = out_.data() + at;
    for (int i = 0; i < total; ++i) {
        if (small) {
            qToLittleEndian(std::int16_t(pts[i].x()), p);
            qToLittleEndian(std::int16_t(pts[i].y()), p + 2);
            p += 4;
        } else {
            qToLittleEndian(std::int32_t(pts[i].x()), p);
            qToLittleEndian(std::int32_t(pts[i].y()), p + 4);
            p += 8;
        }
    }
    end();
    drawn_ |= b;
}

void EmfWriter::polygon(const QPoint* pts, const int* ringSizes, int ringCount) {
    usePen(polyPen_);
    useBrush(polyBrush_);
    if (ringCount == 1)
        polyRecord(EMR_POLYGON16, EMR_POLYGON, pts, ringSizes, 1, false);
    else
        polyRecord(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, pts, ringSizes, ringCount, true);
}

void EmfWriter::polyline(const QPoint* pts, int count) {
    usePen(linePen_);
    useBrush(BrushSpec{BS_NULL, 0, 0});
    polyRecord(EMR_POLYLINE16, EMR_POLYLINE, pts, &count, 1, false);
}

void EmfWriter::marker(const QPoint& c) {
    const int d = std::max(1, int(std::lround(style_.size)));
    const int r = d / 2;
    const QRect box(c.x() - r, c.y() - r, d, d);
    if (style_.style == 3) {
        usePen(PenSpec{false, PS_SOLID, std::uint32_t(std::max(1, d / 5)), colorRef(style_.color)});
        const QPoint h[2] = {{c.x() - r, c.y()}, {c.x() + r, c.y()}};
        const QPoint v[2] = {{c.x(), c.y() - r}, {c.x(), c.y() + r}};
        const int two = 2;
        polyRecord(EMR_POLYLINE16, EMR_POLYLINE, h, &two, 1, false);
        polyRecord(EMR_POLYLINE16, EMR_POLYLINE, v, &two, 1, false);
        return;
    }
    usePen(markerPen_);
    useBrush(markerBrush_);
    if (style_.style == 2) {
        const QPoint tri[3] = {{c.x() - r, c.y() + r}, {c.x() + r, c.y() + r}, {c.x(), c.y() - r}};
        const int three = 3;
        polyRecord(EMR_POLYGON16, EMR_POLYGON, tri, &three, 1, false);
        return;
    }
    begin(style_.style == 1 ? EMR_RECTANGLE : EMR_ELLIPSE);
    rectl(QRect(box.topLeft(), box.bottomRight() + QPoint(1, 1)));
    end();
    drawn_ |= box;
}

void EmfWriter::dot(const QPoint& at) {
    QColor c;
    if (style_.kind == ShapeKind::Polygon)
        c = style_.style == 1 ? (style_.outline ? style_.outlineColor : QColor()) : style_.color;
    else
        c = style_.color;
    if (!c.isValid())
        return;
    begin(EMR_SETPIXELV);
    i32(at.x());
    i32(at.y());
    u32(colorRef(c));
    end();
}

void EmfWriter::text(const QPointF& at, LabelAnchor anchor, const QString& text, const QFont& font,
                     double angleDegrees, const QColor& color) {
    if (text.isEmpty())
        return;
    const int px =
        std::max(1, font.pixelSize() > 0 ? font.pixelSize() : int(std::lround(font.pointSizeF())));
    const int tenths = int(std::lround(angleDegrees * 10));
    QByteArray key =
        font.family().toUtf8() + '/' + QByteArray::number(px) + '/' + QByteArray::number(tenths);
    if (key != fontKey_) {
        fontKey_ = key;
        const int slot = kFontSlots[fontSlot_ == kFontSlots[0] ? 1 : 0];
        release(slot);
        begin(EMR_EXTCREATEFONTINDIRECTW);
        u32(std::uint32_t(slot));
        i32(-px);    // character height
        i32(0);      // width: the face's own
        i32(tenths); // escapement
        i32(tenths); // orientation
        i32(font.bold() ? 700 : 400);
        out_.append(char(font.italic() ? 1 : 0));
        out_.append(char(0)); // underline
        out_.append(char(0)); // strike-out
        out_.append(char(1)); // DEFAULT_CHARSET
        out_.append(char(0));
        out_.append(char(0));
        out_.append(char(0));
        out_.append(char(0));
        const QString face = font.family().left(31);
        for (int i = 0; i < 32; ++i)
            u16(i < face.size() ? face[i].unicode() : 0);
        end();
        created_[size_t(slot)] = true;
        simple(EMR_SELECTOBJECT, std::uint32_t(slot));
        fontSlot_ = slot;
    }
    const std::uint32_t cref = colorRef(color);
    if (!textColor_ || *textColor_ != cref) {
        textColor_ = cref;
        simple(EMR_SETTEXTCOLOR, cref);
    }
    QFont f(font);
    f.setPixelSize(px);
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(text);
    const double a = angleDegrees * M_PI / 180.0;
    const double ux = std::cos(a), uy = -std::sin(a);  // along the baseline
    const double dx0 = std::sin(a), dy0 = std::cos(a); // towards the descent
    const double along = anchor == LabelAnchor::Centre ? -w / 2 : 0;
    const double down = (fm.ascent() - fm.descent()) / 2;
    const QPoint ref(int(std::lround(at.x() + along * ux + down * dx0)),
                     int(std::lround(at.y() + along * uy + down * dy0)));
    QRectF box(QPointF(-w / 2, -fm.ascent()), QSizeF(w, fm.height()));
    QTransform t;
    t.translate(at.x(), at.y());
    t.rotate(-angleDegrees);
    const QRect bounds = t.mapRect(box).toAlignedRect();

    const int n = int(text.size());
    const int stringBytes = (n * 2 + 3) & ~3;
    const std::uint32_t offString = 76;
    const std::uint32_t offDx = offString + std::uint32_t(stringBytes);
    begin(EMR_EXTTEXTOUTW);
    rectl(bounds);
    u32(GM_COMPATIBLE);
    u32(0); // exScale
    u32(0); // eyScale
    i32(ref.x());
    i32(ref.y());
    u32(std::uint32_t(n));
    u32(offString);
    u32(0); // options
    rectl(QRect(QPoint(0, 0), QPoint(-1, -1)));
    u32(offDx);
    for (QChar ch : text)
        u16(ch.unicode());
    if (n % 2)
        u16(0);
    // Advances; rounding carried over so that the text keeps its width.
    double pos = 0;
    int placed = 0;
    for (int i = 0; i < n; ++i) {
        pos += fm.horizontalAdvance(text.at(i));
        const int next = int(std::lround(pos));
        u32(std::uint32_t(std::max(0, next - placed)));
        placed = next;
    }
    end();
    drawn_ |= bounds;
}

QByteArray EmfWriter::finish() {
    usePen(PenSpec{true});
    useBrush(BrushSpec{BS_NULL, 0, 0});
    for (int slot = 1; slot < kHandles; ++slot)
        release(slot);
    begin(EMR_EOF);
    u32(0);  // palette entries
    u32(16); // offset of the (empty) palette
    u32(20); // size of this record, repeated
    end();

    char* h = out_.data();
    auto put = [h](int offset, std::uint32_t v) { qToLittleEndian(v, h + offset); };
    auto puti = [h](int offset, std::int32_t v) { qToLittleEndian(v, h + offset); };
    // Bounds (inclusive, device units) and frame (hundredths of a millimetre).
    puti(8, 0);
    puti(12, 0);
    puti(16, width_ - 1);
    puti(20, height_ - 1);
    puti(24, 0);
    puti(28, 0);
    puti(32, std::int32_t(std::lround(frameW_ * 100)));
    puti(36, std::int32_t(std::lround(frameH_ * 100)));
    put(40, kSignature);
    put(44, kVersion);
    put(48, std::uint32_t(out_.size()));
    put(52, records_);
    qToLittleEndian(kHandles, h + 56);
    qToLittleEndian(std::uint16_t(0), h + 58);
    put(60, 16); // description: "Pendova\0Mappa\0\0" in characters
    put(64, kHeaderSize);
    put(68, 0); // palette entries
    // Reference device: its size in device units and in millimetres.
    puti(72, width_);
    puti(76, height_);
    puti(80, std::max(1, int(std::lround(frameW_))));
    puti(84, std::max(1, int(std::lround(frameH_))));
    put(88, 0); // no pixel format
    put(92, 0);
    put(96, 0); // not OpenGL
    puti(100, std::int32_t(std::lround(frameW_ * 1000)));
    puti(104, std::int32_t(std::lround(frameH_ * 1000)));
    return out_;
}

} // namespace pdv::map
