#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace pdv::win {

// The system clipboard. It carries the chart picture to the chart page and plain text.
void ClearClipboard();
void SetClipboardText(const QString& text);
QString ClipboardText();
void SetClipboardImage(const QImage& image);
// A null image when the clipboard holds no picture.
QImage ClipboardImage();

// A picture as the chart puts it on the clipboard: vectors (SVG) with the size it reports in
// hundredths of a millimetre, and a bitmap of it for other programs.
struct ClipboardPictureData {
    QByteArray svg;
    QSizeF sizeHimetric;
    QImage bitmap;
    bool isNull() const { return svg.isEmpty() && bitmap.isNull(); }
};
void SetClipboardPicture(const ClipboardPictureData& picture);
// What the clipboard holds of a picture: empty when it holds none. A bitmap without vectors
// (copied by another program) comes with its size at 96 dots per inch.
ClipboardPictureData ClipboardPicture();

} // namespace pdv::win
