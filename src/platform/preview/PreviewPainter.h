#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include "platform/preview/PreviewDocument.h"

class QPainter;
class QPrinter;

namespace pdv::preview {

// Paints page `pageIndex` of the document (white paper and what it holds, clipped at the
// paper's edge) with the painter's origin at the page's top-left corner. `devicePerTwip`
// scales twips to the painter's device units; `dpi` is the device's resolution.
void PaintPage(QPainter& painter, const PreviewDocument& document, int pageIndex,
               double devicePerTwip, double dpi);

// The page as the preview shows it: painted straight onto the painter's device at
// `devicePerTwip` pixels a twip, its top-left corner at `at`, cut at the whole pixels it
// covers.
void ShowPage(QPainter& painter, const PreviewDocument& document, int pageIndex, QPoint at,
              double devicePerTwip);

// The page as an image at `dpi` dots per inch, as the preview shows it.
QImage RenderPage(const PreviewDocument& document, int pageIndex, double dpi);

// Sets the printer's paper and orientation to the document's and plays every page onto
// it. Throws AppError 482 when the printer cannot start.
void PrintDocument(const PreviewDocument& document, QPrinter& printer);

// Writes the document as a PDF file: beside the target first, then over it, so that a
// failure leaves an old file as it was. Throws AppError 75 when the file cannot be written.
void WritePdf(const PreviewDocument& document, const QString& path);

} // namespace pdv::preview
