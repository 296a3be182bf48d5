#include "app/frmGuida.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/base/AppPath.h"
#include "platform/win/MsgBox.h"
#include "platform/win/SingleWindow.h"

namespace pdv {
namespace {

win::SingleWindow<class frmGuida>& instance() {
    static win::SingleWindow<class frmGuida> window;
    return window;
}

} // namespace

class frmGuida& frmGuida() {
    return instance().get();
}

bool frmGuidaLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmGuida() {
    instance().unload();
}

QString PercorsoGuida() {
    return ResolveAppPath(QStringLiteral("pendova.html"));
}

frmGuida::frmGuida() {
    setObjectName(QStringLiteral("frmGuida"));
    setWindowTitle(QStringLiteral("Guida in linea di Pendova"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtGuida = new QTextBrowser(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(txtGuida);
    resize(820, 640);
}

bool frmGuida::MostraSezione(const QString& anchor) {
    const QString path = PercorsoGuida();
    if (!QFileInfo(path).isFile()) {
        win::MsgBox(QStringLiteral("Impossibile trovare la guida in linea: ") +
                        QDir::toNativeSeparators(path),
                    win::mb::Critical);
        return false;
    }
    // A file URL, so that the manual's pictures resolve beside it.
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    txtGuida->setSource(url);
    return true;
}

} // namespace pdv
