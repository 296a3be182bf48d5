#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace pdv::win {
namespace {

QClipboard* clipboard() {
    return qGuiApp ? QGuiApplication::clipboard() : nullptr;
}

} // namespace

void ClearClipboard() {
    if (QClipboard* c = clipboard())
        c->clear();
}

void SetClipboardText(const QString& text) {
    if (QClipboard* c = clipboard())
        c->setText(text);
}

QString ClipboardText() {
    QClipboard* c = clipboard();
    return c ? c->text() : QString();
}

void SetClipboardImage(const QImage& image) {
    if (QClipboard* c = clipboard())
        c->setImage(image);
}

QImage ClipboardImage() {
    QClipboard* c = clipboard();
    return c ? c->image() : QImage();
}

namespace {
const QString kSvgMime = QStringLiteral("image/svg+xml");
const QString kSizeMime = QStringLiteral("application/x-pendova-himetric");
} // namespace

void SetClipboardPicture(const ClipboardPictureData& picture) {
    QClipboard* c = clipboard();
    if (!c)
        return;
    auto* data = new QMimeData;
    if (!picture.svg.isEmpty()) {
        data->setData(kSvgMime, picture.svg);
        data->setData(kSizeMime, QStringLiteral("%1 %2")
                                     .arg(picture.sizeHimetric.width(), 0, 'g', 17)
                                     .arg(picture.sizeHimetric.height(), 0, 'g', 17)
                                     .toLatin1());
    }
    if (!picture.bitmap.isNull())
        data->setImageData(picture.bitmap);
    c->setMimeData(data);
}

ClipboardPictureData ClipboardPicture() {
    ClipboardPictureData out;
    QClipboard* c = clipboard();
    const QMimeData* data = c ? c->mimeData() : nullptr;
    if (!data)
        return out;
    if (data->hasFormat(kSvgMime)) {
        out.svg = data->data(kSvgMime);
        const QList<QByteArray> size = data->data(kSizeMime).split(' ');
        if (size.size() == 2)
            out.sizeHimetric = QSizeF(size[0].toDouble(), size[1].toDouble());
    }
    if (data->hasImage())
        out.bitmap = qvariant_cast<QImage>(data->imageData());
    if (out.svg.isEmpty() && !out.bitmap.isNull())
        out.sizeHimetric = QSizeF(out.bitmap.size()) * (2540.0 / 96.0);
    return out;
}

} // namespace pdv::win
