#include "platform/win/Owner.h"

#include "platform/win/ControlUnits.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace pdv::win {

void SetOwner(QWidget& window, QWidget* owner) {
    QWidget* top = owner ? owner->window() : nullptr;
    if (!top || top == &window || !window.isWindow())
        return;
    // Window managers keep only dialogs and tool windows above the window they are
    // transient for: a plain window becomes a dialog (its frame and buttons stay).
    if (window.windowType() == Qt::Window) {
        const bool shown = window.isVisible();
        window.setWindowFlags((window.windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        if (shown)
            window.show();
    }
    // Both need their window-system windows for the link; a top-level widget has one anyway
    // once it is shown.
    (void)top->winId();
    (void)window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(top->windowHandle());
}

void ShowOwned(QWidget& window, QWidget* owner) {
    SetOwner(window, owner);
    window.show();
    window.raise();
    window.activateWindow();
}

QWidget* OwnerOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QWindow* parent = handle ? handle->transientParent() : nullptr;
    if (!parent)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == parent)
            return w;
    return nullptr;
}

void CentraSulloSchermo(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole screen, not the work area: a window centres where it would on a bare desktop.
    // Each difference is taken in whole twips and halved dropping the fraction, so a window
    // stands on the same twip whatever the resolution.
    const QRect s = screen->geometry();
    const QRect frame = window.frameGeometry();
    const long left = long(std::nearbyint(PixelsToTwipsX(s.width() - frame.width(), &window))) / 2;
    const long top = long(std::nearbyint(PixelsToTwipsY(s.height() - frame.height(), &window))) / 2;
    window.move(s.x() + TwipsToPixelsX(double(left), &window),
                s.y() + TwipsToPixelsY(double(top), &window));
}

} // namespace pdv::win
