#include "platform/win/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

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

} // namespace pdv::win
