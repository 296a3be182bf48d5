#include "app/frmMainServizi.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>

#include "app/frmMain.h"
#include "platform/base/AppError.h"

namespace pdv::app {
namespace {

QAction* menuItem(const class frmMain& w, const QString& name) {
    return w.findChild<QAction*>(name, Qt::FindChildrenRecursively);
}

} // namespace

map::MapControl& frmMainServizi::MapMain() {
    return *w_.MapMain;
}

legend::LegendControl& frmMainServizi::MapLegend1() {
    return *w_.MapLegend1;
}

bool frmMainServizi::PulsanteAbilitato(const QString& key) const {
    return w_.tolMain->Buttons(key).isEnabled();
}

void frmMainServizi::AbilitaPulsante(const QString& key, bool enabled) {
    w_.tolMain->Buttons(key).setEnabled(enabled);
}

bool frmMainServizi::ComandoAbilitato(const QString& name) const {
    if (name == QLatin1String("cboRegioni"))
        return w_.cboRegioni->isEnabled();
    if (QAction* item = menuItem(w_, name))
        return item->isEnabled();
    throw AppError(438, QStringLiteral("L'oggetto non supporta la proprietà o il metodo: ") + name);
}

void frmMainServizi::AbilitaComando(const QString& name, bool enabled) {
    if (name == QLatin1String("cboRegioni")) {
        w_.cboRegioni->setEnabled(enabled);
        return;
    }
    if (QAction* item = menuItem(w_, name)) {
        item->setEnabled(enabled);
        return;
    }
    throw AppError(438, QStringLiteral("L'oggetto non supporta la proprietà o il metodo: ") + name);
}

QStringList frmMainServizi::CodiciRegione() const {
    QStringList codes;
    for (int i = 0; i < w_.lstCodiciRegione->count(); ++i)
        codes << w_.lstCodiciRegione->item(i)->text();
    return codes;
}

void frmMainServizi::SelezionaRegione(int position) {
    w_.cboRegioni->setCurrentIndex(position);
}

void frmMainServizi::AvviaTimerScala() {
    w_.tmrScala->start();
}

void frmMainServizi::ImpostaTitolo(const QString& caption) {
    w_.setWindowTitle(caption);
}

void frmMainServizi::ProgettoCaricato() {
    w_.AllineaAlProgetto();
}

win::FileDialogOptions* frmMainServizi::DialogoProgetto() {
    return &w_.dlgMainPrj;
}

} // namespace pdv::app
