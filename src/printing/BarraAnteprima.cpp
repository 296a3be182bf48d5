#include "printing/BarraAnteprima.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include "platform/preview/VSPrinter.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/Printers.h"
#include "platform/win/SvgIcon.h"

static void initPreviewIcons() {
    Q_INIT_RESOURCE(printing);
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

const QSize kIconeBarra(24, 24);

// Fits its window into the screen's work area when it is shown and when its frame is first
// known.
class DentroSchermo : public QObject {
public:
    DentroSchermo(QWidget& window, std::function<void()> rimpicciolita)
        : QObject(&window), window_(window), rimpicciolita_(std::move(rimpicciolita)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            mostrata_.start();
            adatta();
            // The window system places the window and puts its frame around it a moment
            // after it is shown, not always with a move that reaches the window.
            QTimer::singleShot(kPosa, this, [this] { adatta(); });
            break;
        case QEvent::Move:
        case QEvent::Resize:
            // Until the window system has placed it; later moves are the user's.
            if (mostrata_.isValid() && mostrata_.elapsed() < kPosa && window_.isVisible())
                adatta();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kPosa = 400; // milliseconds the window system takes to place it

    void adatta() {
        if (DentroLoSchermo(window_) && rimpicciolita_)
            rimpicciolita_();
    }

    QWidget& window_;
    std::function<void()> rimpicciolita_;
    QElapsedTimer mostrata_;
};

} // namespace

QToolBar* CreaBarraAnteprima(QWidget& window, std::initializer_list<PulsanteAnteprima> buttons,
                             std::function<void(const QString&)> click) {
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setIconSize(kIconeBarra);
    for (const PulsanteAnteprima& b : buttons) {
        if (!b.key) {
            bar->addSeparator();
            continue;
        }
        QAction* action =
            bar->addAction(win::SvgIcon(QString::fromLatin1(b.icon)), QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tip));
        QObject::connect(action, &QAction::triggered, &window, [click, key] { click(key); });
    }
    return bar;
}

void PreparaIconeAnteprima() {
    initPreviewIcons();
    win::DisegnaIconeInAnticipo(QStringList{QStringLiteral(":/printing/icons/setup.svg"),
                                            QStringLiteral(":/icons/stampa.svg"),
                                            QStringLiteral(":/icons/label.svg"),
                                            QStringLiteral(":/icons/uscita.svg")},
                                kIconeBarra);
}

void StampaPagina(preview::VSPrinter& printer, const std::function<void()>& disegna) {
    printer.setPreviewOutput(false);
    try {
        disegna();
    } catch (...) {
        printer.setPreviewOutput(true);
        throw;
    }
    printer.setPreviewOutput(true);
}

void LargaQuantoLaPagina(QWidget& window, const preview::VSPrinter& page, int widest) {
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const int designed = win::TwipsToPixelsX(4995, &window);
    const int fitted = window.width() - page.width() + page.FittedWidth();
    window.resize(std::clamp(fitted, designed, std::max(designed, widest)), window.height());
}

bool DentroLoSchermo(QWidget& window) {
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return false;
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QSize extra = frame.size() - window.geometry().size(); // the frame's own width
    const QSize size(
        std::max(window.minimumWidth(), std::min(window.width(), area.width() - extra.width())),
        std::max(window.minimumHeight(),
                 std::min(window.height(), area.height() - extra.height())));
    const bool smaller = size != window.size();
    if (smaller)
        window.resize(size);
    const QSize outer = size + extra;
    const QPoint at(
        std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
        std::clamp(frame.y(), area.top(),
                   std::max(area.top(), area.bottom() + 1 - outer.height())));
    if (at != frame.topLeft())
        window.move(at);
    return smaller;
}

void TieniDentroLoSchermo(QWidget& window, std::function<void()> rimpicciolita) {
    new DentroSchermo(window, std::move(rimpicciolita));
}

std::optional<win::PrintSetup> ImpostaStampantePagina(const preview::VSPrinter& page) {
    // The page says 1 for landscape, the dialog 2.
    return win::ShowPrintSetupDialog(page.PageOrientation() == 1 ? 2 : 1);
}

} // namespace pdv
