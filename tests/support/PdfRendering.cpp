#include "support/PdfRendering.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdlib>

#include "platform/preview/PreviewPainter.h"

namespace pdvtest {
namespace {

QByteArray run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(tool), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

} // namespace

bool PdfToolsMissing() {
    for (const char* tool : {"pdftoppm", "pdftotext", "pdffonts"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return true;
    return false;
}

QImage PdfPageImage(const QString& pdf, int page, int dpi) {
    const QString base = pdf + QStringLiteral("-page%1").arg(page);
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), pdf, base});
    QImage image(base + QStringLiteral(".png"));
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF")) // to look at the page
        image.save(qEnvironmentVariable("PENDOVA_KEEP_PDF") + QLatin1Char('-') +
                   QFileInfo(base).fileName() + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

QString PdfText(const QString& pdf) {
    return QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                         QStringLiteral("-")}));
}

QStringList PdfFonts(const QString& pdf) {
    QStringList lines = QString::fromUtf8(run(QStringLiteral("pdffonts"), {pdf}))
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines of headings.
    return lines.mid(2);
}

PageDifference ComparePages(const QImage& a, const QImage& b, int block) {
    PageDifference d;
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    for (int by = 0; by + block <= h; by += block) {
        for (int bx = 0; bx + block <= w; bx += block) {
            long sa[3] = {}, sb[3] = {};
            for (int y = by; y < by + block; ++y) {
                const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
                const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
                for (int x = bx; x < bx + block; ++x) {
                    sa[0] += qRed(la[x]), sa[1] += qGreen(la[x]), sa[2] += qBlue(la[x]);
                    sb[0] += qRed(lb[x]), sb[1] += qGreen(lb[x]), sb[2] += qBlue(lb[x]);
                }
            }
            for (int c = 0; c < 3; ++c) {
                const int diff = int(std::labs(sa[c] - sb[c]) / (block * block));
                if (diff > d.worst) {
                    d.worst = diff;
                    d.at = QPoint(bx, by);
                }
            }
        }
    }
    if (a.size() != b.size())
        d.worst = 255;
    return d;
}

PreviewAndPdf RenderBothWays(const pdv::preview::PreviewDocument& document, int pageIndex,
                             const QString& pdf, int dpi) {
    pdv::preview::WritePdf(document, pdf);
    PreviewAndPdf both;
    both.preview = pdv::preview::RenderPage(document, pageIndex, dpi)
                       .convertToFormat(QImage::Format_RGB32);
    both.pdf = PdfPageImage(pdf, pageIndex + 1, dpi);
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF"))
        both.preview.save(qEnvironmentVariable("PENDOVA_KEEP_PDF") + QLatin1Char('-') +
                          QFileInfo(pdf).fileName() + QStringLiteral("-preview.png"));
    return both;
}

std::pair<int, int> InkExtent(const QImage& image, const QRect& area) {
    int left = -1, right = -1;
    const QRect r = area.intersected(image.rect());
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
    return {left, right};
}

} // namespace pdvtest
