#include "services/FinestraPrincipale.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <utility>

#include "app/frmMain.h"
#include "platform/win/AppError.h"

namespace pdv {
namespace {

FinestraPrincipale* gPrincipale = nullptr;

// The program's main window as the services see it.
class FinestraFrmMain final : public FinestraPrincipale {
public:
    map::MapControl& MapMain() override { return *w().MapMain; }
    legend::LegendControl& MapLegend1() override { return *w().MapLegend1; }

    bool PulsanteAbilitato(const QString& key) const override {
        return w().tolMain->Buttons(key).isEnabled();
    }
    void AbilitaPulsante(const QString& key, bool enabled) override {
        w().tolMain->Buttons(key).setEnabled(enabled);
    }

    bool ComandoAbilitato(const QString& name) const override {
        if (name == QLatin1String("cboRegioni"))
            return w().cboRegioni->isEnabled();
        return voce(name).isEnabled();
    }
    void AbilitaComando(const QString& name, bool enabled) override {
        if (name == QLatin1String("cboRegioni"))
            w().cboRegioni->setEnabled(enabled);
        else
            voce(name).setEnabled(enabled);
    }

    QStringList CodiciRegione() const override {
        QStringList codes;
        const QListWidget* list = w().lstCodiciRegione;
        for (int i = 0; i < list->count(); ++i)
            codes.append(list->item(i)->text());
        return codes;
    }
    void SelezionaRegione(int position) override { w().cboRegioni->setCurrentIndex(position); }
    void AvviaTimerScala() override { w().tmrScala->start(); }
    void ImpostaTitolo(const QString& caption) override { w().setWindowTitle(caption); }

private:
    static class frmMain& w() { return frmMain(); }

    static QAction& voce(const QString& name) {
        using Member = QAction* frmMain::*;
        static const std::pair<const char*, Member> items[] = {
            {"mnuApriProgetto", &frmMain::mnuApriProgetto},
            {"mnuSalvaProgetto", &frmMain::mnuSalvaProgetto},
            {"mnuEsportaMappa", &frmMain::mnuEsportaMappa},
            {"mnuStampaMappa", &frmMain::mnuStampaMappa},
            {"mnuEsci", &frmMain::mnuEsci},
            {"mnuVistaGlobale", &frmMain::mnuVistaGlobale},
            {"mnuZoomAvanti", &frmMain::mnuZoomAvanti},
            {"mnuZoomIndietro", &frmMain::mnuZoomIndietro},
            {"mnuZoomPrec", &frmMain::mnuZoomPrec},
            {"mnuTrova", &frmMain::mnuTrova},
            {"mnuQuery", &frmMain::mnuQuery},
            {"mnuElimJoin", &frmMain::mnuElimJoin},
            {"mnuApriTabella", &frmMain::mnuApriTabella},
            {"mnuTool", &frmMain::mnuTool},
            {"mnuInsEtichette", &frmMain::mnuInsEtichette},
            {"mnuElimEtichette", &frmMain::mnuElimEtichette},
            {"mnulegenda", &frmMain::mnulegenda},
            {"mnuGuida", &frmMain::mnuGuida},
            {"mnuInfo", &frmMain::mnuInfo},
        };
        for (const auto& [itemName, member] : items) {
            if (name.compare(QLatin1String(itemName), Qt::CaseInsensitive) == 0 && w().*member)
                return *(w().*member);
        }
        throw AppError(err::ObjectMissing,
                       QStringLiteral("Voce di menu sconosciuta: %1").arg(name));
    }
};

} // namespace

FinestraPrincipale& Principale() {
    if (FinestraPrincipale* window = PrincipaleSeEsiste())
        return *window;
    throw AppError(err::ObjectMissing, QStringLiteral("La finestra principale non è aperta."));
}

FinestraPrincipale* PrincipaleSeEsiste() {
    if (gPrincipale)
        return gPrincipale;
    if (frmMainLoaded()) {
        static FinestraFrmMain adapter;
        return &adapter;
    }
    return nullptr;
}

void RegistraPrincipale(FinestraPrincipale* window) {
    gPrincipale = window;
}

} // namespace pdv
