#include "services/Comandi.h"

#include <QStringList>

#include "platform/map/MapControl.h"
#include "platform/win/Pointer.h"
#include "services/FinestraPrincipale.h"
#include "services/IniTema.h"
#include "services/Utility.h"

namespace pdv {
namespace {

void imposta(const QStringList& names, bool enabled, bool buttons) {
    FinestraPrincipale& w = Principale();
    for (const QString& name : names) {
        if (buttons)
            w.AbilitaPulsante(name, enabled);
        else
            w.AbilitaComando(name, enabled);
    }
}

} // namespace

void AbilitaMenu(int mode) {
    static const QStringList layerItems = {"mnuTrova", "mnuQuery", "mnuApriTabella", "mnulegenda"};
    static const QStringList identifyItems = {
        "mnuApriProgetto", "mnuApriTabella",   "mnulegenda",    "mnuQuery",
        "mnuEsportaMappa", "mnuSalvaProgetto", "mnuStampaMappa"};
    switch (mode) {
    case 0:
    case 1:
        imposta(layerItems, mode == 1, false);
        break;
    case 2:
    case 3:
        imposta(identifyItems, mode == 3, false);
        if (mode == 3)
            Principale().AbilitaComando(QStringLiteral("cboRegioni"), true);
        break;
    default:
        break;
    }
}

void AbilitaToolbar(int mode) {
    static const QStringList layerButtons = {"cerca",    "query", "info",
                                             "zoomtema", "dbf",   "legenda"};
    static const QStringList identifyButtons = {"query", "dbf",   "esporta", "legenda",
                                                "apri",  "salva", "stampa"};
    switch (mode) {
    case 0:
    case 1:
        imposta(layerButtons, mode == 1, true);
        break;
    case 2:
    case 3:
        imposta(identifyButtons, mode == 3, true);
        break;
    default:
        break;
    }
}

void EliminaEtichette(const QString& tema) {
    win::HourglassPointer hourglass;
    Utility& u = Utility::get();
    const QString wanted = tema.toUpper();
    for (long i = 1; i <= u.colTemiLabel.Count(); ++i) {
        if (u.colTemiLabel.Item(i).NomeTemaLabel.toUpper() == wanted) {
            u.colTemiLabel.Remove(i);
            break;
        }
    }
    FinestraPrincipale& w = Principale();
    w.MapMain().Layers(tema).setLabelField(QStringLiteral("dummy"));
    w.AbilitaPulsante(QStringLiteral("nolabel"), false);
    w.AbilitaComando(QStringLiteral("mnuElimEtichette"), false);
    if (!u.bolJoinInCorso)
        ScriviLabelIni(tema, false, QString());
}

} // namespace pdv
