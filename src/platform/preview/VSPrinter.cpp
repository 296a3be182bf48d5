#include "platform/preview/VSPrinter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/preview/PreviewPainter.h"
#include "platform/preview/PrintOutput.h"
#include "platform/base/AppError.h"
#include "platform/win/Printers.h"

namespace pdv::preview {
namespace {

constexpr int kGap = 12; // pixels of grey around the page
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 4.0;

AppError noDocument() {
    return AppError(err::InvalidProcedureCall,
                    QStringLiteral("Nessun documento aperto nell'anteprima di stampa."));
}

} // namespace

VSPrinter::VSPrinter(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("VSPrinter"));
    viewport()->setBackgroundRole(QPalette::Dark);
    // The page covers most of the control: paintEvent fills only around it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    shown_.widthTwips = PageWidthTwips();
    shown_.heightTwips = PageHeightTwips();
}

VSPrinter::~VSPrinter() = default;

// --- documents ------------------------------------------------------------------------------

void VSPrinter::fail(int code, const QString& text) {
    failure_ = code;
    failureText_ = text;
}

void VSPrinter::DocumentCommand(int command) {
    fail(0, QString());
    switch (command) {
    case dcBegin: {
        if (!previewOutput_ && device_.isEmpty() && !win::PrinterInstalled()) {
            fail(1, QStringLiteral("Non è installata alcuna stampante."));
            return;
        }
        PreviewDocument doc;
        doc.widthTwips = PageWidthTwips();
        doc.heightTwips = PageHeightTwips();
        doc.orientation = orientation_;
        doc.paperCode = paperCode_;
        doc.pages.emplace_back();
        open_ = std::move(doc);
        cursorX_ = leftMargin_;
        cursorY_ = topMargin_;
        return;
    }
    case dcAbort:
        open_.reset();
        return;
    case dcEnd: {
        if (!open_) {
            fail(2, noDocument().description());
            return;
        }
        PreviewDocument doc = std::move(*open_);
        open_.reset();
        if (previewOutput_) {
            shown_ = std::move(doc);
            shownPage_ = std::clamp(shownPage_, 1, std::max(1, PageCount()));
            invalidate();
            return;
        }
        const QString device = device_.isEmpty() ? win::Printers().DefaultPrinterName() : device_;
        try {
            CurrentPrintOutput().print(doc, device);
        } catch (const AppError& e) {
            fail(3, e.description());
            throw;
        }
        return;
    }
    case dcPrint: {
        const QString device = device_.isEmpty() ? win::Printers().DefaultPrinterName() : device_;
        try {
            CurrentPrintOutput().print(shown_, device);
        } catch (const AppError& e) {
            fail(3, e.description());
            throw;
        }
        return;
    }
    default:
        throw AppError(err::InvalidPropertyValue,
                       QStringLiteral("Valore di proprietà non valido: %1").arg(command));
    }
}

void VSPrinter::NewPage() {
    if (!open_)
        throw noDocument();
    open_->pages.emplace_back();
    cursorX_ = leftMargin_;
    cursorY_ = topMargin_;
}

void VSPrinter::ReserveItems(std::size_t items) {
    page().items.reserve(page().items.size() + items);
}

void VSPrinter::AddDeferredPages(std::shared_ptr<const PageSource> source, int count) {
    if (!open_)
        throw noDocument();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            open_->pages.emplace_back();
        PreviewPage& p = open_->pages.back();
        p.source = source;
        p.sourcePage = i;
    }
}

PreviewPage& VSPrinter::page() {
    if (!open_)
        throw noDocument();
    return open_->pages.back();
}

// --- pages ----------------------------------------------------------------------------------

void VSPrinter::setShownPage(int page) {
    const int clamped = std::clamp(page, 1, std::max(1, PageCount()));
    if (clamped == shownPage_)
        return;
    shownPage_ = clamped;
    invalidate();
    emit ShownPageChanged(shownPage_);
}

void VSPrinter::setPageOrientation(int orientation) {
    orientation_ = orientation == 1 ? 1 : 0;
}

void VSPrinter::setPaperSizeCode(int code) {
    if (win::PaperSizeTwips(code))
        paperCode_ = code;
}

double VSPrinter::PageWidthTwips() const {
    const auto size = win::PaperSizeTwips(paperCode_).value_or(std::pair{11906.0, 16838.0});
    return orientation_ == 1 ? size.second : size.first;
}

double VSPrinter::PageHeightTwips() const {
    const auto size = win::PaperSizeTwips(paperCode_).value_or(std::pair{11906.0, 16838.0});
    return orientation_ == 1 ? size.first : size.second;
}

// --- text -----------------------------------------------------------------------------------

void VSPrinter::PrintText(const QString& text) {
    PreviewPage& p = page();
    PageText t;
    t.x = cursorX_;
    t.y = cursorY_;
    t.text = text;
    t.font = font_;
    t.colour = textColour_;
    const QSizeF size = MeasureTwips(font_, text);
    t.width = size.width();
    t.height = size.height();
    p.items.emplace_back(std::move(t));
    cursorY_ += size.height();
}

void VSPrinter::PrintMeasuredText(const QString& text, QSizeF size) {
    PreviewPage& p = page();
    PageText t;
    t.x = cursorX_;
    t.y = cursorY_;
    t.text = text;
    t.font = font_;
    t.colour = textColour_;
    t.width = size.width();
    t.height = size.height();
    p.items.emplace_back(std::move(t));
    cursorY_ += size.height();
}

double VSPrinter::MeasureText(const QString& text) const {
    return MeasureTwips(font_, text).width();
}

// --- figures --------------------------------------------------------------------------------

void VSPrinter::DrawBox(double x1, double y1, double x2, double y2) {
    PageBox b{x1, y1, x2, y2, lineColour_, fillColour_, boxFillStyle_ == 0};
    page().items.emplace_back(b);
}

void VSPrinter::DrawDisc(double x, double y, double radius) {
    PageDisc d{x, y, radius, lineColour_, fillColour_, boxFillStyle_ == 0};
    page().items.emplace_back(d);
}

void VSPrinter::DrawPolyline(const QString& coordinates) {
    const QStringList parts = coordinates.simplified().split(' ', Qt::SkipEmptyParts);
    auto bad = [&] {
        return AppError(err::InvalidPropertyValue,
                        QStringLiteral("Coordinate non valide: %1").arg(coordinates));
    };
    if (parts.size() % 2 != 0)
        throw bad();
    PagePolyline line;
    line.colour = lineColour_;
    for (int i = 0; i < parts.size(); i += 2) {
        bool okX = false, okY = false;
        const double x = QString(parts[i]).replace(',', '.').toDouble(&okX);
        const double y = QString(parts[i + 1]).replace(',', '.').toDouble(&okY);
        if (!okX || !okY)
            throw bad();
        line.points.append(QPointF(x, y));
    }
    page().items.emplace_back(std::move(line));
}

// --- pictures -------------------------------------------------------------------------------

void VSPrinter::setPictureBox(double left, double top, double right, double bottom) {
    picture_ = QRectF(QPointF(left, top), QPointF(right, bottom));
}

void VSPrinter::PlacePicture(const Picture& picture) {
    PreviewPage& p = page();
    if (picture.isNull())
        return;
    p.items.emplace_back(PagePicture{picture_, picture});
}

// --- the view -------------------------------------------------------------------------------

double VSPrinter::pixelsPerTwip() const {
    return (logicalDpiX() > 0 ? logicalDpiX() : 96) / 1440.0 * (zoom_ > 0 ? zoom_ : FitZoom());
}

QSizeF VSPrinter::pageAtFullSize() const {
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    return {shown_.widthTwips * dpi / 1440.0, shown_.heightTwips * dpi / 1440.0};
}

double VSPrinter::FitZoom() const {
    const QSizeF page = pageAtFullSize();
    const double w = page.width();
    const double h = page.height();
    const double availW = std::max(1, viewport()->width() - 2 * kGap);
    const double availH = std::max(1, viewport()->height() - 2 * kGap);
    if (w <= 0 || h <= 0)
        return 1;
    return std::clamp(std::min(availW / w, availH / h), kMinZoom, kMaxZoom);
}

int VSPrinter::FittedWidth() const {
    const QSizeF page = pageAtFullSize();
    const double w = page.width();
    const double h = page.height();
    // The viewport is the inside of the frame: a fitted page shows no scroll bar.
    const QRect inside = contentsRect();
    if (w <= 0 || h <= 0)
        return width();
    const double zoom = std::clamp(std::max(1, inside.height() - 2 * kGap) / h, kMinZoom, kMaxZoom);
    return int(std::ceil(w * zoom)) + 2 * kGap + (width() - inside.width());
}

void VSPrinter::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
    invalidate();
}

void VSPrinter::invalidate() {
    updateScrollBars();
    viewport()->update();
}

QRect VSPrinter::pageRect() const {
    const double s = pixelsPerTwip();
    const int w = int(std::lround(shown_.widthTwips * s));
    const int h = int(std::lround(shown_.heightTwips * s));
    const int x = std::max(kGap, (viewport()->width() - w) / 2) - horizontalScrollBar()->value();
    const int y = std::max(kGap, (viewport()->height() - h) / 2) - verticalScrollBar()->value();
    return QRect(x, y, w, h);
}

void VSPrinter::updateScrollBars() {
    const double s = pixelsPerTwip();
    const int w = int(std::lround(shown_.widthTwips * s)) + 2 * kGap;
    const int h = int(std::lround(shown_.heightTwips * s)) + 2 * kGap;
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void VSPrinter::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect r = pageRect();
    const QBrush around = viewport()->palette().brush(viewport()->backgroundRole());
    for (const QRect& part : event->region().subtracted(QRegion(r)))
        painter.fillRect(part, around);
    painter.fillRect(r.translated(3, 3), QColor(64, 64, 64));
    // Straight onto the window: a picture of the page kept beside it would be as many
    // pixels again to fill, and a page is painted in a few milliseconds.
    ShowPage(painter, shown_, shownPage_ - 1, r.topLeft(), pixelsPerTwip());
    painter.setPen(Qt::black);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}

void VSPrinter::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void VSPrinter::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Keep the point under the pointer where it is.
        const QRect before = pageRect();
        const QPointF rel((event->position().x() - before.left()) / std::max(1, before.width()),
                          (event->position().y() - before.top()) / std::max(1, before.height()));
        setZoom((zoom_ > 0 ? zoom_ : FitZoom()) * 1.5);
        const QRect after = pageRect();
        horizontalScrollBar()->setValue(
            horizontalScrollBar()->value() +
            int(after.left() + rel.x() * after.width() - event->position().x()));
        verticalScrollBar()->setValue(
            verticalScrollBar()->value() +
            int(after.top() + rel.y() * after.height() - event->position().y()));
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void VSPrinter::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        setZoom((zoom_ > 0 ? zoom_ : FitZoom()) / 1.5);
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void VSPrinter::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        setShownPage(shownPage_ + 1);
        return;
    case Qt::Key_PageUp:
        setShownPage(shownPage_ - 1);
        return;
    case Qt::Key_Plus:
        ZoomIn();
        return;
    case Qt::Key_Minus:
        ZoomOut();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void VSPrinter::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            ZoomIn();
        else if (event->angleDelta().y() < 0)
            ZoomOut();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

} // namespace pdv::preview
