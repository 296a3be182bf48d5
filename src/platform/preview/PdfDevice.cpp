#include "platform/preview/PdfDevice.h"

#include <QIODevice>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <optional>
#include <vector>

#include "platform/win/Cp1252.h"

namespace pdv::preview {
namespace {

// A coordinate rounded to the whole twip (a fiftieth of a millimetre).
inline long long whole(double v) {
    if (!(std::abs(v) < 1e15))
        return 0;
    return static_cast<long long>(v >= 0 ? v + 0.5 : v - 0.5);
}

// A large buffer kept for the next page once a document is done with it, so that writing a
// page does not fault in fresh memory every time.
struct SpareBuffer {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
};
SpareBuffer& spare() {
    static thread_local SpareBuffer buffer;
    return buffer;
}

// Bytes of a stream; a page's content goes back to the spare buffer when it is dropped.
struct Blob {
    std::unique_ptr<char[]> data;
    size_t size = 0;
    size_t capacity = 0;
    Blob() = default;
    Blob(std::unique_ptr<char[]> d, size_t n, size_t cap)
        : data(std::move(d)), size(n), capacity(cap) {}
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;
    ~Blob() {
        SpareBuffer& s = spare();
        if (data && capacity > s.capacity) {
            s.data = std::move(data);
            s.capacity = capacity;
        }
    }
};

// The content of a page as it is written: a buffer that grows by doubling, left
// uninitialised, into which numbers are formatted in place.
class Out {
public:
    Out() {
        SpareBuffer& s = spare();
        if (s.data) {
            buf_ = std::move(s.data);
            cap_ = s.capacity;
            s.capacity = 0;
        } else {
            buf_.reset(new char[kStart]);
            cap_ = kStart;
        }
    }
    char* room(size_t k) {
        if (n_ + k > cap_) {
            const size_t cap = std::max(cap_ * 2, n_ + k + 4096);
            std::unique_ptr<char[]> bigger(new char[cap]);
            std::memcpy(bigger.get(), buf_.get(), n_);
            buf_ = std::move(bigger);
            cap_ = cap;
        }
        return buf_.get() + n_;
    }
    void advance(size_t k) { n_ += k; }
    Out& append(const char* p, size_t k) {
        std::memcpy(room(k), p, k);
        n_ += k;
        return *this;
    }
    Out& append(const char* z) { return append(z, std::strlen(z)); }
    Out& append(const std::string& t) { return append(t.data(), t.size()); }
    // The bytes written; the page is done with the buffer.
    std::shared_ptr<const Blob> take() {
        auto b = std::make_shared<const Blob>(std::move(buf_), n_, cap_);
        cap_ = 0;
        n_ = 0;
        return b;
    }

private:
    // A page of the map of Italy takes some megabytes; memory not written is never touched.
    static constexpr size_t kStart = size_t(16) << 20;
    std::unique_ptr<char[]> buf_;
    size_t cap_ = 0;
    size_t n_ = 0;
};

// Appends a whole number and a blank, the way the content stream needs it: quickly, and no
// longer than it has to be.
inline void num(Out& out, long long n) {
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";
    char* p = out.room(24);
    char* start = p;
    unsigned long long u = static_cast<unsigned long long>(n);
    if (n < 0) {
        *p++ = '-';
        u = 0ULL - u;
    }
    int digits = 1;
    for (unsigned long long t = u; t >= 10; t /= 10)
        ++digits;
    char* q = p + digits;
    *q = ' ';
    while (u >= 100) {
        const unsigned k = unsigned(u % 100) * 2;
        u /= 100;
        *--q = kPairs[k + 1];
        *--q = kPairs[k];
    }
    if (u >= 10) {
        const unsigned k = unsigned(u) * 2;
        *--q = kPairs[k + 1];
        *--q = kPairs[k];
    } else {
        *--q = char('0' + u);
    }
    out.advance(size_t(p + digits + 1 - start));
}

// Appends a whole number to a short text (dash patterns).
inline void num(std::string& out, long long n) {
    out.append(std::to_string(n)).append(" ");
}

inline void num(Out& out, double v) {
    num(out, whole(v));
}

inline void num(std::string& out, double v) {
    num(out, whole(v));
}

void colour(Out& out, const QColor& c) {
    auto part = [&](int v) {
        if (v == 0)
            out.append("0 ");
        else if (v == 255)
            out.append("1 ");
        else
            out.append(QByteArray::number(v / 255.0, 'g', 3).toStdString()).append(" ");
    };
    part(c.red());
    part(c.green());
    part(c.blue());
}

std::string pdfString(const QString& text) {
    const QByteArray bytes = win::EncodeCp1252(text);
    std::string out;
    out.reserve(size_t(bytes.size()) + 2);
    out.push_back('(');
    for (char ch : bytes) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out.push_back('\\');
        out.push_back(ch);
    }
    out.push_back(')');
    return out;
}

// The standard face standing for a family, in its bold and italic forms.
const char* baseFont(const QFont& font) {
    const QString family = font.family().toLower();
    const bool bold = font.bold();
    const bool italic = font.italic() || font.style() != QFont::StyleNormal;
    if (family.contains(QLatin1String("mono")) || family.contains(QLatin1String("courier")))
        return bold ? (italic ? "Courier-BoldOblique" : "Courier-Bold")
                    : (italic ? "Courier-Oblique" : "Courier");
    if (family.contains(QLatin1String("serif")) && !family.contains(QLatin1String("sans")))
        return bold ? (italic ? "Times-BoldItalic" : "Times-Bold")
                    : (italic ? "Times-Italic" : "Times-Roman");
    if (family.contains(QLatin1String("times")))
        return bold ? (italic ? "Times-BoldItalic" : "Times-Bold")
                    : (italic ? "Times-Italic" : "Times-Roman");
    return bold ? (italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                : (italic ? "Helvetica-Oblique" : "Helvetica");
}

} // namespace

class PdfEngine : public QPaintEngine {
public:
    explicit PdfEngine(QSizeF size) : QPaintEngine(AllFeatures), size_(size) {}

    bool begin(QPaintDevice*) override {
        if (pages_.empty())
            startPage();
        return true;
    }
    bool end() override {
        endPage();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        if (flags & DirtyTransform)
            transform_ = state.transform();
        if (flags & DirtyPen)
            pen_ = state.pen();
        if (flags & DirtyBrush)
            brush_ = state.brush();
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QRectF rect;
            if (flags & DirtyClipPath)
                rect = state.transform().map(state.clipPath()).boundingRect();
            else
                rect = state.transform().mapRect(QRectF(state.clipRegion().boundingRect()));
            switch (state.clipOperation()) {
            case Qt::NoClip:
                clip_.reset();
                break;
            case Qt::ReplaceClip:
                clip_ = rect;
                break;
            case Qt::IntersectClip:
                clip_ = clip_ ? clip_->intersected(rect) : rect;
                break;
            }
            clipDirty_ = true;
        }
        if ((flags & DirtyClipEnabled) && !state.isClipEnabled()) {
            clip_.reset();
            clipDirty_ = true;
        }
    }

    void drawPath(const QPainterPath& path) override {
        prepare();
        endBlock();
        Out& c = content();
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            const QPointF p = transform_.map(QPointF(e.x, e.y));
            switch (e.type) {
            case QPainterPath::MoveToElement:
                num(c, p.x()), num(c, p.y()), c.append("m\n");
                break;
            case QPainterPath::LineToElement:
                num(c, p.x()), num(c, p.y()), c.append("l\n");
                break;
            case QPainterPath::CurveToElement: {
                if (i + 2 >= path.elementCount())
                    break;
                const QPainterPath::Element e2 = path.elementAt(i + 1);
                const QPainterPath::Element e3 = path.elementAt(i + 2);
                const QPointF p2 = transform_.map(QPointF(e2.x, e2.y));
                const QPointF p3 = transform_.map(QPointF(e3.x, e3.y));
                num(c, p.x()), num(c, p.y()), num(c, p2.x()), num(c, p2.y());
                num(c, p3.x()), num(c, p3.y()), c.append("c\n");
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement:
                break;
            }
        }
        paint(true, path.fillRule() == Qt::OddEvenFill);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count <= 0)
            return;
        prepare();
        // A metafile's polygons come in whole device units under one scale and shift: they
        // are written in those units, inside a block that scales them, with fewer digits.
        const bool block = wholeUnits(points, count);
        if (block)
            beginBlock();
        else
            endBlock();
        Out& c = content();
        // Points that round to the unit just written add nothing on paper.
        long long lastX = LLONG_MIN, lastY = LLONG_MIN;
        const double m11 = transform_.m11(), m12 = transform_.m12(), m21 = transform_.m21(),
                     m22 = transform_.m22(), dx = transform_.dx(), dy = transform_.dy();
        const bool affine = transform_.type() <= QTransform::TxShear;
        for (int i = 0; i < count; ++i) {
            const QPointF q = points[i];
            long long x, y;
            if (block) {
                x = static_cast<long long>(q.x());
                y = static_cast<long long>(q.y());
            } else {
                const QPointF p = affine ? QPointF(m11 * q.x() + m21 * q.y() + dx,
                                                   m12 * q.x() + m22 * q.y() + dy)
                                         : transform_.map(q);
                x = whole(p.x());
                y = whole(p.y());
            }
            if (i > 0 && i < count - 1 && x == lastX && y == lastY)
                continue;
            lastX = x, lastY = y;
            num(c, x);
            num(c, y);
            c.append(i == 0 ? "m\n" : "l\n");
        }
        if (mode == PolylineMode)
            stroke();
        else
            paint(true, mode == OddEvenMode);
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        std::vector<QPointF> f(size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            f[size_t(i)] = points[i];
        drawPolygon(f.data(), count, mode);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        const QImage part = sr.toRect() == image.rect() ? image : image.copy(sr.toRect());
        if (part.isNull())
            return;
        prepare();
        endBlock();
        const int id = addImage(part);
        const QRectF box = transform_.mapRect(r);
        Out& c = content();
        c.append("q ");
        num(c, box.width()), c.append("0 0 "), num(c, -box.height());
        num(c, box.left()), num(c, box.bottom()), c.append("cm /Im");
        c.append(std::to_string(id)).append(" Do Q\n");
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty())
            return;
        prepare();
        endBlock();
        const QFont font = item.font();
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        // The font's size at the device's 1440 dots per inch: an em of 20 twips a point.
        const double em = (font.pointSizeF() > 0 ? font.pointSizeF() * 20
                                                 : std::max(1, font.pixelSize())) * scale;
        const QPointF at = transform_.map(p);
        const int f = fontId(baseFont(font));
        setFill(pen_.color());
        Out& c = content();
        c.append("BT /F").append(std::to_string(f)).append(" ");
        c.append(QByteArray::number(em, 'f', 1).toStdString()).append(" Tf 1 0 0 -1 ");
        num(c, at.x()), num(c, at.y());
        c.append("Tm ").append(pdfString(text)).append(" Tj ET\n");
        if (font.underline()) {
            const double width = item.width() * scale;
            const double y = at.y() + em * 0.11;
            setStroke(pen_.color(), std::max(1.0, em / 16));
            num(c, at.x()), num(c, y), c.append("m "), num(c, at.x() + width), num(c, y);
            c.append("l S\n");
        }
    }

    void newPage() {
        endPage();
        startPage();
    }

    // Writes the whole file.
    bool write(QIODevice& out) const {
        qint64 at = 0;
        bool ok = true;
        auto put = [&](const char* data, qint64 n) {
            if (ok && out.write(data, n) != n)
                ok = false;
            at += n;
        };
        auto text = [&](const std::string& t) { put(t.data(), qint64(t.size())); };
        text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        std::vector<qint64> offsets(objects_.size() + 1, 0);
        for (size_t i = 0; i < objects_.size(); ++i) {
            offsets[i + 1] = at;
            text(std::to_string(i + 1) + " 0 obj\n");
            const Object& o = objects_[i];
            text(o.head);
            if (o.stream) {
                text(" /Length " + std::to_string(o.stream->size) + " >>\nstream\n");
                put(o.stream->data.get(), qint64(o.stream->size));
                text("\nendstream");
            }
            text("\nendobj\n");
        }
        const qint64 xref = at;
        text("xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t i = 1; i < offsets.size(); ++i) {
            char line[24];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets[i]));
            put(line, 20);
        }
        text("trailer\n<< /Size " + std::to_string(objects_.size() + 1) +
             " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
        return ok;
    }

private:
    // An object of the file: its dictionary (or whole text), and the data of a stream.
    struct Object {
        std::string head;
        std::shared_ptr<const Blob> stream;
    };
    struct Page {
        Out content;
        std::vector<int> fonts;  // font numbers used
        std::vector<int> images; // image numbers used
    };

    Out& content() { return pages_.back().content; }

    void startPage() {
        if (objects_.empty()) {
            objects_.emplace_back(); // 1: catalogue, written as pages end
            objects_.emplace_back(); // 2: page tree, written as pages end
        }
        pages_.emplace_back();
        Page& p = pages_.back();
        // Twips from the top-left corner to points from the bottom-left corner.
        p.content.append("0.05 0 0 -0.05 0 ");
        p.content.append(QByteArray::number(size_.height() / 20, 'f', 2).toStdString());
        p.content.append(" cm\n");
        inClip_ = false;
        blockOpen_ = false;
        clipDirty_ = clip_.has_value();
        resetCache();
    }

    // True when every point is a whole number of device units and the transformation only
    // scales and shifts them, by at least a twip a unit (so whole units lose nothing).
    bool wholeUnits(const QPointF* points, int count) const {
        if (transform_.type() > QTransform::TxScale || std::abs(transform_.m11()) < 1 ||
            std::abs(transform_.m22()) < 1)
            return false;
        for (int i = 0; i < count; ++i) {
            const double x = points[i].x(), y = points[i].y();
            if (!(std::abs(x) < 1e9 && std::abs(y) < 1e9) || x != double(static_cast<long long>(x)) ||
                y != double(static_cast<long long>(y)))
                return false;
        }
        return true;
    }

    void beginBlock() {
        if (blockOpen_ && blockTransform_ == transform_)
            return;
        endBlock();
        Out& c = content();
        c.append("q ");
        for (double v : {transform_.m11(), 0.0, 0.0, transform_.m22(), transform_.dx(),
                         transform_.dy()})
            c.append(QByteArray::number(v, 'g', 10).toStdString()).append(" ");
        c.append("cm\n");
        blockOpen_ = true;
        blockTransform_ = transform_;
        resetCache();
    }

    void endBlock() {
        if (!blockOpen_)
            return;
        content().append("Q\n");
        blockOpen_ = false;
        resetCache();
    }

    void endPage() {
        if (pages_.empty() || pageEnded_ == pages_.size())
            return;
        endBlock();
        if (inClip_)
            content().append("Q\n");
        inClip_ = false;
        pageEnded_ = pages_.size();
        Page& p = pages_.back();
        objects_.push_back({"<<", p.content.take()});
        const int contentObj = int(objects_.size());
        std::string resources = "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
        for (int f : p.fonts)
            resources += " /F" + std::to_string(f) + " " +
                         std::to_string(fontObjects_[size_t(f)]) + " 0 R";
        resources += " >> /XObject <<";
        for (int i : p.images)
            resources += " /Im" + std::to_string(i) + " " +
                         std::to_string(imageObjects_[size_t(i)]) + " 0 R";
        resources += " >> >>";
        objects_.push_back(
            {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                 QByteArray::number(size_.width() / 20, 'f', 2).toStdString() + " " +
                 QByteArray::number(size_.height() / 20, 'f', 2).toStdString() +
                 "] /Resources " + resources + " /Contents " + std::to_string(contentObj) +
                 " 0 R >>",
             nullptr});
        pageObjects_.push_back(int(objects_.size()));
        std::string kids;
        for (int obj : pageObjects_)
            kids += std::to_string(obj) + " 0 R ";
        objects_[0].head = "<< /Type /Catalog /Pages 2 0 R >>";
        objects_[1].head = "<< /Type /Pages /Kids [" + kids + "] /Count " +
                           std::to_string(pageObjects_.size()) + " >>";
    }

    int fontId(const char* base) {
        int id = -1;
        for (size_t i = 0; i < fontNames_.size(); ++i)
            if (fontNames_[i] == base)
                id = int(i);
        if (id < 0) {
            objects_.push_back({std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") + base +
                                    " /Encoding /WinAnsiEncoding >>",
                                nullptr});
            fontNames_.emplace_back(base);
            fontObjects_.push_back(int(objects_.size()));
            id = int(fontNames_.size()) - 1;
        }
        std::vector<int>& used = pages_.back().fonts;
        if (std::find(used.begin(), used.end(), id) == used.end())
            used.push_back(id);
        return id;
    }

    int addImage(const QImage& source) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(rgb.width() * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        std::string smask;
        if (source.hasAlphaChannel()) {
            const QImage alpha = source.convertToFormat(QImage::Format_ARGB32);
            QByteArray a;
            a.reserve(alpha.width() * alpha.height());
            for (int y = 0; y < alpha.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
                for (int x = 0; x < alpha.width(); ++x)
                    a.append(char(qAlpha(line[x])));
            }
            objects_.push_back(imageObject(alpha.width(), alpha.height(), "/DeviceGray", "", a));
            smask = " /SMask " + std::to_string(objects_.size()) + " 0 R";
        }
        objects_.push_back(imageObject(rgb.width(), rgb.height(), "/DeviceRGB", smask, pixels));
        imageObjects_.push_back(int(objects_.size()));
        const int id = int(imageObjects_.size()) - 1;
        pages_.back().images.push_back(id);
        return id;
    }

    static std::shared_ptr<const Blob> blobOf(const QByteArray& bytes) {
        std::unique_ptr<char[]> data(new char[size_t(bytes.size()) + 1]);
        std::memcpy(data.get(), bytes.constData(), size_t(bytes.size()));
        return std::make_shared<const Blob>(std::move(data), size_t(bytes.size()), 0);
    }

    static Object imageObject(int w, int h, const char* space, const std::string& extra,
                              const QByteArray& data) {
        // qCompress writes the length in four bytes ahead of a zlib stream.
        const QByteArray packed = qCompress(data, 6).mid(4);
        return {"<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
                    std::to_string(h) + " /ColorSpace " + space + " /BitsPerComponent 8" + extra +
                    " /Filter /FlateDecode",
                blobOf(packed)};
    }

    void resetCache() {
        fill_.reset();
        stroke_.reset();
        width_ = -1;
        dash_.clear();
        dashSet_ = false;
    }

    void prepare() {
        if (!clipDirty_)
            return;
        clipDirty_ = false;
        endBlock();
        Out& c = content();
        if (inClip_) {
            c.append("Q\n");
            inClip_ = false;
            resetCache();
        }
        if (clip_) {
            c.append("q ");
            num(c, clip_->left()), num(c, clip_->top()), num(c, clip_->width());
            num(c, clip_->height()), c.append("re W n\n");
            inClip_ = true;
            resetCache();
        }
    }

    void setFill(const QColor& col) {
        const QRgb rgb = col.rgb();
        if (fill_ && *fill_ == rgb)
            return;
        fill_ = rgb;
        colour(content(), col);
        content().append("rg\n");
    }

    void setStroke(const QColor& col, double width) {
        Out& c = content();
        const QRgb rgb = col.rgb();
        if (!stroke_ || *stroke_ != rgb) {
            stroke_ = rgb;
            colour(c, col);
            c.append("RG\n");
        }
        if (width != width_) {
            width_ = width;
            c.append(QByteArray::number(width, 'g', 4).toStdString()).append(" w\n");
        }
    }

    void applyPen() {
        // Inside a scaling block widths are in the block's units.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        const double local = blockOpen_ ? 1.0 : scale;
        // A cosmetic pen is a hairline on paper: the thinnest line the device draws.
        const double width = pen_.isCosmetic() ? 0 : pen_.widthF() * local;
        setStroke(pen_.color(), width);
        std::string dash;
        if (pen_.style() != Qt::SolidLine && pen_.style() != Qt::NoPen) {
            const double unit = std::max(width, 15.0 * local / std::max(scale, 1e-9));
            dash = "[";
            for (double d : pen_.dashPattern())
                num(dash, d * unit);
            dash += "] 0 d\n";
        } else {
            dash = "[] 0 d\n";
        }
        if (!dashSet_ || dash != dash_) {
            dash_ = dash;
            dashSet_ = true;
            content().append(dash);
        }
    }

    // Fills and/or strokes the path just written.
    void paint(bool close, bool evenOdd) {
        const bool fill = brush_.style() != Qt::NoBrush;
        const bool stroke = pen_.style() != Qt::NoPen;
        if (fill)
            setFill(brush_.color());
        if (stroke)
            applyPen();
        Out& c = content();
        if (fill && stroke)
            c.append(evenOdd ? "b*\n" : "b\n");
        else if (fill)
            c.append(evenOdd ? "f*\n" : "f\n");
        else if (stroke)
            c.append(close ? "s\n" : "S\n");
        else
            c.append("n\n");
    }

    void stroke() {
        if (pen_.style() == Qt::NoPen) {
            content().append("n\n");
            return;
        }
        applyPen();
        content().append("S\n");
    }

    QSizeF size_;
    std::vector<Object> objects_;
    std::vector<Page> pages_;
    size_t pageEnded_ = 0;
    std::vector<int> pageObjects_;
    std::vector<std::string> fontNames_;
    std::vector<int> fontObjects_;
    std::vector<int> imageObjects_;

    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    std::optional<QRectF> clip_;
    bool clipDirty_ = false;
    bool inClip_ = false;
    bool blockOpen_ = false;
    QTransform blockTransform_;
    std::optional<QRgb> fill_, stroke_;
    double width_ = -1;
    std::string dash_;
    bool dashSet_ = false;
};

PdfDevice::PdfDevice(QSizeF sizeTwips)
    : size_(sizeTwips), engine_(std::make_unique<PdfEngine>(sizeTwips)) {}

PdfDevice::~PdfDevice() = default;

QPaintEngine* PdfDevice::paintEngine() const {
    return engine_.get();
}

void PdfDevice::newPage() {
    engine_->newPage();
}

bool PdfDevice::write(QIODevice& out) const {
    return engine_->write(out);
}

int PdfDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return int(std::lround(size_.width()));
    case PdmHeight:
        return int(std::lround(size_.height()));
    case PdmWidthMM:
        return int(std::lround(size_.width() / 1440 * 25.4));
    case PdmHeightMM:
        return int(std::lround(size_.height() / 1440 * 25.4));
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 1440;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}

} // namespace pdv::preview
