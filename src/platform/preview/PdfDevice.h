#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QPaintDevice>
#include <QSizeF>
#include <memory>

namespace pdv::preview {

class PdfEngine;

// A paint device whose pages become a PDF document, written the way the preview's pages are
// made: outlines and fills of paths, polygons and lines in flat colours, pictures, clipping
// to rectangles, and text in the PDF's standard faces (Helvetica, Times, Courier, which have
// the metrics of Arial, Times New Roman and Courier New). Its unit is the twip: 1440 to the
// inch. Coordinates are written as whole twips and the content is left uncompressed, so that
// a page of thousands of map polygons is written in a few milliseconds.
class PdfDevice : public QPaintDevice {
public:
    // Pages of `sizeTwips` (width, height).
    explicit PdfDevice(QSizeF sizeTwips);
    ~PdfDevice() override;

    QPaintEngine* paintEngine() const override;

    // Ends the page being drawn and starts another (while a painter is active).
    void newPage();
    // Writes the whole file; call after the painter has ended. False when a write failed.
    bool write(QIODevice& out) const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSizeF size_;
    std::unique_ptr<PdfEngine> engine_;
};

} // namespace pdv::preview
