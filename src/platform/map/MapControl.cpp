#include "platform/map/MapControl.h"

#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "platform/map/EmfWriter.h"
#include "platform/map/MapError.h"
#include "platform/map/PainterCanvas.h"
#include "platform/base/AppPath.h"
#include "platform/base/AtomicFile.h"

namespace pdv::map {

namespace {
const QColor kBackground(255, 255, 255);
constexpr int kBlinkMs = 120;
// A bitmap larger than this (bytes) cannot be made.
constexpr double kMaxBitmapBytes = 512.0 * 1024 * 1024;
constexpr int kMaxSide = 32767;
} // namespace

MapControl::MapControl(QWidget* parent) : QWidget(parent), layers_(this) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

MapControl::~MapControl() {
    if (dragLoop_)
        dragLoop_->quit();
}

void MapControl::layerChanged() {
    ensureView();
    update();
}

void MapControl::ensureView() {
    if (!hasView_ && layers_.Count() > 0)
        setExtent(WholeExtent());
}

void MapControl::fit(const MapRectObj& r) {
    const MapRectObj n = r.normalized();
    const MapPointObj c = n.Midpoint();
    cx_ = c.X;
    cy_ = c.Y;
    const double sx = n.Width() / pixelWidth(), sy = n.Height() / pixelHeight();
    const double s = std::max(sx, sy);
    if (s > 0 && std::isfinite(s))
        upp_ = s;
}

MapRectObj MapControl::Extent() const {
    const double hw = pixelWidth() * upp_ / 2, hh = pixelHeight() * upp_ / 2;
    return MapRectObj(cx_ - hw, cy_ + hh, cx_ + hw, cy_ - hh);
}

void MapControl::setExtent(const MapRectObj& extent) {
    hasView_ = true;
    requested_ = extent.normalized();
    fit(requested_);
    update();
}

MapRectObj MapControl::WholeExtent() const {
    Box b;
    for (int i = 0; i < layers_.Count(); ++i)
        if (const auto& g = layers_.at(i)->geometry())
            b.add(g->extent);
    return b.rect();
}

void MapControl::CenterOn(double x, double y) {
    hasView_ = true;
    cx_ = x;
    cy_ = y;
    requested_ = Extent();
    update();
}

MapPointObj MapControl::ToMapPoint(double x, double y) const {
    const double t = twipsPerPixel();
    const ViewTransform v = viewTransform();
    return {v.toMapX(x / t), v.toMapY(y / t)};
}

double MapControl::ToMapDistance(double distance) const {
    return distance / twipsPerPixel() * upp_;
}

QPointF MapControl::FromMapPoint(double x, double y) const {
    const double t = twipsPerPixel();
    const ViewTransform v = viewTransform();
    return {v.toDeviceX(x) * t, v.toDeviceY(y) * t};
}

ViewTransform MapControl::viewTransform(double scale) const {
    ViewTransform v;
    const MapRectObj e = Extent();
    v.left = e.Edge1();
    v.top = e.Edge2();
    v.unitsPerPixel = upp_ / scale;
    v.width = int(std::lround(pixelWidth() * scale));
    v.height = int(std::lround(pixelHeight() * scale));
    v.pixelScale = scale;
    return v;
}

std::vector<std::shared_ptr<LayerObj>> MapControl::layerVector() const {
    std::vector<std::shared_ptr<LayerObj>> v;
    v.reserve(size_t(layers_.Count()));
    for (int i = 0; i < layers_.Count(); ++i)
        v.push_back(layers_.at(i));
    return v;
}

size_t MapControl::fingerprint() const {
    size_t h = size_t(pixelWidth()) * 7919 + size_t(pixelHeight());
    h = h * 31 + qHash(cx_);
    h = h * 31 + qHash(cy_);
    h = h * 31 + qHash(upp_);
    for (int i = 0; i < layers_.Count(); ++i)
        h = h * 1000003 + layers_.at(i)->fingerprint();
    return h;
}

void MapControl::renderBuffer() {
    ensureView();
    const qreal dpr = devicePixelRatioF();
    const QSize size(int(std::lround(pixelWidth() * dpr)), int(std::lround(pixelHeight() * dpr)));
    if (buffer_.size() != size) {
        buffer_ = QImage(size, QImage::Format_RGB32);
        buffer_.setDevicePixelRatio(dpr);
    }
    MapRenderer::renderImage(buffer_, layerVector(), viewTransform(dpr), kBackground);
    // Drawing may read attribute tables for the first time; the print is taken after.
    bufferPrint_ = fingerprint();
    bufferValid_ = true;
}

void MapControl::Refresh() {
    renderBuffer();
    if (isVisible())
        repaint();
}

QImage MapControl::picture() {
    if (!bufferValid_ || bufferPrint_ != fingerprint())
        renderBuffer();
    return buffer_;
}

void MapControl::paintEvent(QPaintEvent*) {
    if (!bufferValid_ || bufferPrint_ != fingerprint())
        renderBuffer();
    QPainter p(this);
    if (drag_ == DragState::Pan) {
        p.fillRect(rect(), kBackground);
        p.drawImage(dragNow_ - dragStart_, buffer_);
        return;
    }
    p.drawImage(0, 0, buffer_);
    if (drag_ == DragState::Rubber) {
        QPen pen(Qt::black, 0, Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(dragStart_, dragNow_).normalized());
    }
    if (blink_ && blinkOn_) {
        PainterCanvas canvas(p);
        DrawStyle s;
        s.kind = blink_->geometry().kind;
        s.color = QColor(255, 255, 0);
        s.outlineColor = QColor(255, 0, 0);
        s.outlineWidth = 2;
        s.size = s.kind == ShapeKind::Point ? 12 : 3;
        MapRenderer::renderShape(canvas, blink_->geometry(), blink_->shapeIndex(), viewTransform(),
                                 s);
    }
}

void MapControl::resizeEvent(QResizeEvent* event) {
    if (hasView_)
        fit(requested_);
    QWidget::resizeEvent(event);
}

void MapControl::hideEvent(QHideEvent* event) {
    finishDrag();
    QWidget::hideEvent(event);
}

void MapControl::mousePressEvent(QMouseEvent* event) {
    buttonDown_ = true;
    pressPos_ = event->position().toPoint();
    dragStart_ = dragNow_ = pressPos_;
    const double t = twipsPerPixel();
    emit MouseDown(win::MouseButtonCode(event->button()), win::ShiftCode(event->modifiers()),
                   event->position().x() * t, event->position().y() * t);
}

void MapControl::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ != DragState::Idle) {
        dragNow_ = event->position().toPoint();
        update();
        return;
    }
    const double t = twipsPerPixel();
    emit MouseMove(win::MouseButtonCode(event->buttons()), win::ShiftCode(event->modifiers()),
                   event->position().x() * t, event->position().y() * t);
}

void MapControl::mouseReleaseEvent(QMouseEvent* event) {
    buttonDown_ = false;
    if (drag_ != DragState::Idle) {
        dragNow_ = event->position().toPoint();
        finishDrag();
    }
}

void MapControl::finishDrag() {
    buttonDown_ = false;
    if (dragLoop_)
        dragLoop_->quit();
}

MapRectObj MapControl::DragRectangle() {
    if (buttonDown_ && drag_ == DragState::Idle) {
        drag_ = DragState::Rubber;
        dragStart_ = dragNow_ = pressPos_;
        QPointer<MapControl> self(this);
        QEventLoop loop;
        dragLoop_ = &loop;
        loop.exec();
        if (!self)
            return {};
        dragLoop_ = nullptr;
        drag_ = DragState::Idle;
        update();
    } else {
        dragStart_ = dragNow_ = pressPos_;
    }
    const ViewTransform v = viewTransform();
    MapRectObj r(v.toMapX(dragStart_.x()), v.toMapY(dragStart_.y()), v.toMapX(dragNow_.x()),
                 v.toMapY(dragNow_.y()));
    return r.normalized();
}

void MapControl::DragPan() {
    if (!buttonDown_ || drag_ != DragState::Idle)
        return;
    drag_ = DragState::Pan;
    dragStart_ = dragNow_ = pressPos_;
    QPointer<MapControl> self(this);
    QEventLoop loop;
    dragLoop_ = &loop;
    loop.exec();
    if (!self)
        return;
    dragLoop_ = nullptr;
    drag_ = DragState::Idle;
    const QPoint d = dragNow_ - dragStart_;
    if (!d.isNull())
        CenterOn(cx_ - d.x() * upp_, cy_ + d.y() * upp_);
    Refresh();
}

void MapControl::wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void MapControl::BlinkShape(const FoundShape& shape, int count) {
    QPointer<MapControl> self(this);
    blink_ = shape;
    for (int i = 0; i < count && self; ++i) {
        blinkOn_ = true;
        repaint();
        wait(kBlinkMs);
        if (!self)
            return;
        blinkOn_ = false;
        repaint();
        wait(kBlinkMs);
    }
    if (self) {
        blink_.reset();
        blinkOn_ = false;
        update();
    }
}

void MapControl::SaveMapPicture(int format, const QString& path, double scale, bool workFile) {
    QString file = QString(path).replace('\\', '/');
    // Folders of the program are named in either case ("supporto", "Supporto").
    if (!QFileInfo(file).absoluteDir().exists())
        file = ResolvePathNoCase(file);
    auto cannot = [scale] {
        return AppError(err::PictureExport,
                        QStringLiteral("Impossibile creare l'immagine della mappa con il fattore "
                                       "di scala %1.")
                            .arg(scale));
    };
    if (format != 0 && format != 1)
        throw InvalidValueError(QString::number(format));
    if (!(scale > 0) || !std::isfinite(scale))
        throw cannot();
    ensureView();
    const ViewTransform v = viewTransform(scale);
    if (v.width < 1 || v.height < 1 || v.width > kMaxSide || v.height > kMaxSide)
        throw cannot();
    const auto layers = layerVector();
    if (format == 1) {
        if (double(v.width) * v.height * 4 > kMaxBitmapBytes)
            throw cannot();
        QImage img(v.width, v.height, QImage::Format_RGB32);
        if (img.isNull())
            throw cannot();
        const double dpm = logicalDpiX() / 0.0254 * scale;
        img.setDotsPerMeterX(int(std::lround(dpm)));
        img.setDotsPerMeterY(int(std::lround(dpm)));
        MapRenderer::renderImage(img, layers, v, kBackground);
        // Encoded first, then put in place whole: a full disk keeps the old picture.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(img) || !base::WriteFileAtomically(file, bytes, nullptr, workFile))
            throw AppError(kPathFileAccess,
                           QStringLiteral("Impossibile scrivere il file %1.").arg(path));
        return;
    }
    // Metafile: the frame is the picture's size on the screen, in hundredths of a millimetre.
    const double mmPerPixel = 25.4 / (logicalDpiX() > 0 ? logicalDpiX() : 96);
    EmfWriter emf(v.width, v.height, pixelWidth() * mmPerPixel, pixelHeight() * mmPerPixel);
    MapRenderer::render(emf, layers, v, kBackground);
    if (!base::WriteFileAtomically(file, emf.finish(), nullptr, workFile))
        throw AppError(kPathFileAccess,
                       QStringLiteral("Impossibile scrivere il file %1.").arg(path));
}

} // namespace pdv::map
