#pragma once

#include <QImage>
#include <QString>

#include "platform/preview/PreviewDocument.h"

namespace pdvtest {

// A PDF file read back by poppler, the way another program shows or prints it. The tools
// come with poppler-utils; a test skips itself when they are missing (PdfToolsMissing).
bool PdfToolsMissing();
// Page `page` (from 1) of the file as an image at `dpi` dots per inch (pdftoppm).
QImage PdfPageImage(const QString& pdf, int page, int dpi);
// The text of the file as pdftotext reads it, in reading order.
QString PdfText(const QString& pdf);
// The fonts the file uses, one line each as pdffonts lists them (name, type, embedded...).
QStringList PdfFonts(const QString& pdf);

// Where two pictures of one page differ most: both are cut into squares of `block` pixels
// and each square's mean colour compared, channel by channel. A square that differs by more
// than the antialiasing of two renderers can make is a drawing that is not the same.
struct PageDifference {
    int worst = 0; // the largest difference of a square's mean, 0-255
    QPoint at;     // the top-left pixel of that square
};
PageDifference ComparePages(const QImage& a, const QImage& b, int block);

// The preview's picture of page `pageIndex` and that page of the document written to PDF
// through the program's writer, both at `dpi`. `pdf` is where the file is written.
struct PreviewAndPdf {
    QImage preview;
    QImage pdf;
};
PreviewAndPdf RenderBothWays(const pdv::preview::PreviewDocument& document, int pageIndex,
                             const QString& pdf, int dpi);

// The horizontal extent, in pixels, of the dark ink in `area` of the image (the width a
// text was set in); an empty range when nothing is drawn there.
std::pair<int, int> InkExtent(const QImage& image, const QRect& area);

} // namespace pdvtest
