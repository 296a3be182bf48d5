#include "app/Main.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QTranslator>

#include "app/frmBanner.h"
#include "platform/win/Pointer.h"
#include "platform/win/Printers.h"
#include "platform/win/QtSettings.h"
#include "printing/BarraAnteprima.h"
#include "tables/frmDbf.h"

namespace pdv {
namespace app {
namespace {

std::function<void()>& endHandler() {
    static std::function<void()> handler;
    return handler;
}

int& endCode() {
    static int code = 0;
    return code;
}

} // namespace

void EndProgram(int code) {
    endCode() = code;
    if (endHandler()) {
        endHandler()();
        return;
    }
    // Queued, like a quit message: the handler that asked finishes first.
    QMetaObject::invokeMethod(
        qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}

void SetEndProgramHandler(std::function<void()> handler) {
    endHandler() = std::move(handler);
    endCode() = 0;
}

int EndProgramCode() {
    return endCode();
}

void LoadQtTranslations() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace app

void Main() {
    win::ImpostaQt();
    win::AskPrintersAhead();
    PreparaIconeTabella();
    PreparaIconeAnteprima();
    class frmBanner& banner = frmBanner();
    banner.show();
    win::SetHourglass();
}

} // namespace pdv
