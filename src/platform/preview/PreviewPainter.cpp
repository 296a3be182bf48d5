#include "platform/preview/PreviewPainter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/AppError.h"
#include "platform/base/AtomicFile.h"
#include "platform/win/Colors.h"

namespace pdv::preview {
namespace {

constexpr long kPrinterError = 482;
constexpr long kPathFileAccess = 75;
// Outlines are drawn a little under a fifth of a millimetre wide on every device.
constexpr double kPenTwips = 10;
// The hatch of a map picture on paper, near the screen's pattern at its own size (lines
// eight pixels apart): eight hundredths of an inch apart (about 2 mm), whatever the size of
// the page, of the picture's box on it, or of the picture itself; a third of a millimetre
// wide, so that a PDF shown on a screen at its own size still has every line a pixel dark.
constexpr PictureHatch kHatchOnPaper{115.2, 19.2};
// A PDF's device pixel: as fine as a good laser printer's dot.
constexpr int kPdfDpi = 600;

QColor colour(int value) {
    return win::ColorToQColor(value);
}

struct ItemPainter {
    QPainter& p;
    double dpi;
    double scale;
    // The font the painter holds, and its ascent: a page sets most of its texts in one or
    // two fonts, which are made once rather than for every text.
    mutable std::optional<TextFont> font;
    mutable double ascent = 0;

    QPen pen(int c) const {
        QPen pen(colour(c));
        pen.setWidthF(kPenTwips);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void operator()(const PageText& t) const {
        // A text takes only the pen's colour: the pen of the boxes around it serves, where
        // it has that colour, rather than a pen changed for every text and back.
        if (const QPen& held = p.pen(); held.style() != Qt::SolidLine ||
                                        held.brush().style() != Qt::SolidPattern ||
                                        held.color() != colour(t.colour))
            p.setPen(colour(t.colour));
        if (!font || !(*font == t.font)) {
            p.setFont(FontForTwips(t.font, dpi, scale));
            ascent = AscentTwips(t.font);
            font = t.font;
        }
        p.drawText(QPointF(t.x, t.y + ascent), t.text);
    }
    void operator()(const PageBox& b) const {
        p.setPen(pen(b.lineColour));
        p.setBrush(b.filled ? QBrush(colour(b.fillColour)) : QBrush(Qt::NoBrush));
        p.drawRect(QRectF(QPointF(std::min(b.x1, b.x2), std::min(b.y1, b.y2)),
                          QPointF(std::max(b.x1, b.x2), std::max(b.y1, b.y2))));
    }
    void operator()(const PageDisc& d) const {
        p.setPen(pen(d.lineColour));
        p.setBrush(d.filled ? QBrush(colour(d.fillColour)) : QBrush(Qt::NoBrush));
        p.drawEllipse(QPointF(d.x, d.y), d.radius, d.radius);
    }
    void operator()(const PagePolyline& l) const {
        p.setPen(pen(l.colour));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF(l.points));
    }
    void operator()(const PagePicture& pic) const {
        pic.picture.draw(p, pic.box, kHatchOnPaper);
        font.reset(); // a picture may draw texts of its own
    }
};

QPageSize pageSizeOf(const PreviewDocument& doc) {
    const double w = std::min(doc.widthTwips, doc.heightTwips);
    const double h = std::max(doc.widthTwips, doc.heightTwips);
    switch (doc.paperCode) {
    case 8:
        return QPageSize(QPageSize::A3);
    case 9:
        return QPageSize(QPageSize::A4);
    default:
        return QPageSize(QSizeF(w / 20.0, h / 20.0), QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    }
}

} // namespace

void PaintPage(QPainter& painter, const PreviewDocument& document, int pageIndex,
               double devicePerTwip, double dpi) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Hatches scale with the page like everything else on it, so that the paper shows the
    // pattern the preview shows, whatever the device's resolution.
    painter.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    painter.scale(devicePerTwip, devicePerTwip);
    const QRectF paper(0, 0, document.widthTwips, document.heightTwips);
    painter.fillRect(paper, Qt::white);
    painter.setClipRect(paper, Qt::IntersectClip);
    if (pageIndex >= 0 && pageIndex < int(document.pages.size())) {
        const ItemPainter draw{painter, dpi, devicePerTwip, std::nullopt, 0};
        for (const PageItem& item : document.pages[size_t(pageIndex)].content())
            std::visit(draw, item);
    }
    painter.restore();
}

void ShowPage(QPainter& painter, const PreviewDocument& document, int pageIndex, QPoint at,
              double devicePerTwip) {
    painter.save();
    painter.translate(at);
    painter.setClipRect(QRect(0, 0, int(std::lround(document.widthTwips * devicePerTwip)),
                              int(std::lround(document.heightTwips * devicePerTwip))));
    PaintPage(painter, document, pageIndex, devicePerTwip, painter.device()->logicalDpiY());
    painter.restore();
}

QImage RenderPage(const PreviewDocument& document, int pageIndex, double dpi) {
    const double s = dpi / 1440.0;
    QImage image(std::max(1, int(std::lround(document.widthTwips * s))),
                 std::max(1, int(std::lround(document.heightTwips * s))), QImage::Format_RGB32);
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // Fonts are sized for the resolution the image reports, a whole number of dots per
    // inch: at a zoom that makes it a fraction, the texts keep the size they were measured
    // at, and the fonts made to measure them. White under the paper too: the last row and
    // column of pixels may lie only partly on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    ShowPage(painter, document, pageIndex, QPoint(0, 0), s);
    return image;
}

void PrintDocument(const PreviewDocument& document, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageSize(pageSizeOf(document));
    printer.setPageOrientation(document.widthTwips > document.heightTwips ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer))
        throw AppError(kPrinterError,
                       QStringLiteral("Impossibile avviare la stampa su %1.")
                           .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                   : printer.outputFileName()));
    const double dpi = printer.resolution();
    for (int i = 0; i < int(document.pages.size()); ++i) {
        if (i > 0)
            printer.newPage();
        PaintPage(painter, document, i, dpi / 1440.0, dpi);
    }
    painter.end();
}

void WritePdf(const PreviewDocument& document, const QString& path) {
    const auto cannot = [&](const QString& why) {
        return AppError(kPathFileAccess,
                        QStringLiteral("Impossibile scrivere il file %1.%2")
                            .arg(path, why.isEmpty() ? QString() : QLatin1Char(' ') + why));
    };
    // Qt's PDF engine draws exactly what the painter draws on the screen (patterns, clips,
    // transparency) and embeds the fonts the text was laid out with. It writes into memory;
    // the file is then put in place whole, so a failure leaves an old file as it was.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Pendova"));
        writer.setTitle(QStringLiteral("Pendova"));
        writer.setPageLayout(QPageLayout(pageSizeOf(document),
                                         document.widthTwips > document.heightTwips
                                             ? QPageLayout::Landscape
                                             : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw cannot(QString());
        const double dpi = writer.resolution();
        for (int i = 0; i < int(document.pages.size()); ++i) {
            if (i > 0)
                writer.newPage();
            PaintPage(painter, document, i, dpi / 1440.0, dpi);
        }
        if (!painter.end())
            throw cannot(QString());
    }
    QString error;
    if (bytes.isEmpty() || !base::WriteFileAtomically(path, bytes, &error))
        throw cannot(error);
}

} // namespace pdv::preview
