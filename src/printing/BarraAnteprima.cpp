#include "printing/BarraAnteprima.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

#include "platform/preview/VSPrinter.h"
#include "platform/win/SvgIcon.h"

namespace pdv {

QToolBar* CreaBarraAnteprima(QWidget& window, std::initializer_list<PulsanteAnteprima> buttons,
                             std::function<void(const QString&)> click) {
    auto* bar = new QToolBar(&window);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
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

} // namespace pdv
