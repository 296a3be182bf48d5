#include "printing/BarraAnteprima.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

#include "platform/preview/VSPrinter.h"
#include "platform/win/Printers.h"
#include "platform/win/SvgIcon.h"

static void initPreviewIcons() {
    Q_INIT_RESOURCE(printing);
    Q_INIT_RESOURCE(icons);
}

namespace pdv {
namespace {

const QSize kIconeBarra(24, 24);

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

std::optional<win::PrintSetup> ImpostaStampantePagina(const preview::VSPrinter& page) {
    win::PrinterQueries& printers = win::Printers();
    win::PrintSetupRequest request;
    request.printers = printers.PrinterNames();
    request.setup.printer = printers.DefaultPrinterName();
    request.setup.paperCode = printers.DefaultPaperCode();
    request.setup.orientation = page.PageOrientation() == 1 ? 2 : 1;
    request.title = QStringLiteral("Imposta stampante");
    std::optional<win::PrintSetup> chosen = win::CurrentDialogHost().printSetupDialog(request);
    if (chosen)
        printers.SetDefault(*chosen);
    return chosen;
}

} // namespace pdv
