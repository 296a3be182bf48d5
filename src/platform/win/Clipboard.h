#pragma once

#include <QImage>
#include <QString>

namespace pdv::win {

// The system clipboard. It carries the chart picture to the chart page and plain text.
void ClearClipboard();
void SetClipboardText(const QString& text);
QString ClipboardText();
void SetClipboardImage(const QImage& image);
// A null image when the clipboard holds no picture.
QImage ClipboardImage();

} // namespace pdv::win
