#pragma once

#include "services/FinestraPrincipale.h"

namespace pdv {
class frmMain;
}

namespace pdv::app {

// What the services reach of the main window, answered from its controls.
class frmMainServizi : public FinestraPrincipale {
public:
    explicit frmMainServizi(class frmMain& window) : w_(window) {}

    map::MapControl& MapMain() override;
    legend::LegendControl& MapLegend1() override;
    bool PulsanteAbilitato(const QString& key) const override;
    void AbilitaPulsante(const QString& key, bool enabled) override;
    bool ComandoAbilitato(const QString& name) const override;
    void AbilitaComando(const QString& name, bool enabled) override;
    QStringList CodiciRegione() const override;
    void SelezionaRegione(int position) override;
    void AvviaTimerScala() override;
    void ImpostaTitolo(const QString& caption) override;
    void ProgettoCaricato() override;
    win::FileDialogOptions* DialogoProgetto() override;

private:
    class frmMain& w_;
};

} // namespace pdv::app
