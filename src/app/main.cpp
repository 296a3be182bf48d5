#include <QApplication>

#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/base/AppPath.h"
#include "platform/win/AttesaMotore.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pendova"));
    pdv::SetUserLocale(QLocale::system());
    pdv::app::LoadQtTranslations();
    // While the data engine works the user sees the wait and may stop it.
    pdv::win::AttesaMotore attesaMotore;
    attesaMotore.Installa();
    pdv::Main();
    const int code = app.exec();
    pdv::Unload_frmBanner();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    return code;
}
