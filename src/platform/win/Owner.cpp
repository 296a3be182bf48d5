#include "platform/win/Owner.h"

#include "platform/win/ControlUnits.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace pdv::win {
namespace {

// The visible window owned by `owner` that should have the keyboard while `owner` is
// disabled: an enabled one, or one owned in turn by a disabled one; null for none.
QWidget* finestraAttivaDi(const QWidget& owner, int depth = 0) {
    if (depth > 8)
        return nullptr;
    QWidget* disabled = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == &owner || !w->isVisible() || w->isMinimized() || OwnerOf(*w) != &owner)
            continue;
        if (w->isEnabled())
            return w;
        disabled = w;
    }
    return disabled ? finestraAttivaDi(*disabled, depth + 1) : nullptr;
}

// The control of each window that last had the keyboard. A window that is disabled loses
// its focus control (the toolkit moves the keyboard off a disabled control), so it is kept
// here for the moment the window is enabled and active again.
QHash<const QWidget*, QPointer<QWidget>>& ultimoFuoco() {
    static QHash<const QWidget*, QPointer<QWidget>> perFinestra;
    return perFinestra;
}

void registraFuoco(QWidget*, QWidget* now) {
    if (!now)
        return;
    auto& fuochi = ultimoFuoco();
    if (fuochi.size() > 64)
        fuochi.removeIf([](const auto& entry) { return entry.value().isNull(); });
    fuochi.insert(now->window(), now);
}

// From the start of every application with widgets: a focus given before any window was
// owned counts too.
void seguiFuoco() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        QObject::connect(app, &QApplication::focusChanged, app, &registraFuoco);
}
Q_COREAPP_STARTUP_FUNCTION(seguiFuoco)

void attiva(QWidget& window) {
    window.activateWindow();
    // The control that had the keyboard in the window has it again.
    QWidget* focus = ultimoFuoco().value(&window);
    if (!focus || focus->window() != &window)
        focus = window.focusWidget();
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

// The rules every owned window and its owner follow, whatever way the window closes: the
// owner is active again with its focus where it was; and an owner that is disabled while one
// of its windows is open, activated by a click or by the window manager, hands the
// activation on to that window.
class RegoleProprietario : public QObject {
public:
    explicit RegoleProprietario(QWidget& window) : QObject(&window) {}

    static RegoleProprietario& di(QWidget& window) {
        for (QObject* child : window.children())
            if (auto* rules = dynamic_cast<RegoleProprietario*>(child))
                return *rules;
        auto* rules = new RegoleProprietario(window);
        window.installEventFilter(rules);
        return *rules;
    }

    QPointer<QWidget> owner;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Hide && type != QEvent::Show && type != QEvent::WindowActivate)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow())
            return false;
        if (type == QEvent::Show)
            ++mostrate();
        else if (type == QEvent::Hide && !event->spontaneous() && owner)
            restituisci(owner);
        else if (event->type() == QEvent::WindowActivate && !window->isEnabled())
            passaOltre(*window);
        return false;
    }

private:
    // Owned windows and owners shown so far.
    static unsigned& mostrate() {
        static unsigned count = 0;
        return count;
    }

    // After the window has gone, once its closing has run to its end (which may enable the
    // owner again): unless the user has meanwhile gone to another window.
    static void restituisci(const QPointer<QWidget>& owner) {
        QTimer::singleShot(0, owner, [owner, prima = mostrate()] {
            if (!owner || !owner->isVisible() || owner->isMinimized())
                return;
            // The closing opened another window (the next page of a wizard, a message):
            // that one has the keyboard.
            const QWidget* modal = QApplication::activeModalWidget();
            if (mostrate() != prima || (modal && modal != owner))
                return;
            const QWidget* active = QApplication::activeWindow();
            if (active && active != owner && active->isVisible() && active->isEnabled())
                return;
            if (!owner->isEnabled()) {
                if (QWidget* window = finestraAttivaDi(*owner))
                    attiva(*window);
                return;
            }
            attiva(*owner);
        });
    }

    static void passaOltre(QWidget& disabled) {
        QPointer<QWidget> guard(&disabled);
        QTimer::singleShot(0, &disabled, [guard] {
            if (!guard || guard->isEnabled() || QApplication::activeWindow() != guard)
                return;
            if (QWidget* window = finestraAttivaDi(*guard))
                attiva(*window);
        });
    }
};

} // namespace

void SetOwner(QWidget& window, QWidget* owner) {
    QWidget* top = owner ? owner->window() : nullptr;
    if (!top || top == &window || !window.isWindow())
        return;
    RegoleProprietario::di(window).owner = top;
    RegoleProprietario::di(*top);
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
