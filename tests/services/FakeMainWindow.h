#pragma once

#include <QHash>
#include <QWidget>
#include <functional>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/win/DialogHost.h"
#include "services/FinestraPrincipale.h"

namespace pdvtest {

// A main window for the services: a real map and legend, and the states of the commands,
// region list, scale timer and caption kept for the tests to read.
class FakeMainWindow : public QWidget, public pdv::FinestraPrincipale {
public:
    FakeMainWindow() {
        map = new pdv::map::MapControl(this);
        legend = new pdv::legend::LegendControl(this);
        map->setGeometry(0, 0, 600, 600);
        legend->setGeometry(600, 0, 200, 600);
        resize(800, 600);
        codes = {"00", "13", "17", "18", "15", "08", "06", "12", "07", "03", "11",
                 "14", "01", "16", "20", "19", "09", "04", "10", "02", "05"};
        pdv::RegistraPrincipale(this);
    }
    ~FakeMainWindow() override { pdv::RegistraPrincipale(nullptr); }

    pdv::map::MapControl& MapMain() override { return *map; }
    pdv::legend::LegendControl& MapLegend1() override { return *legend; }
    bool PulsanteAbilitato(const QString& key) const override { return buttons.value(key, true); }
    void AbilitaPulsante(const QString& key, bool enabled) override { buttons[key] = enabled; }
    bool ComandoAbilitato(const QString& name) const override { return items.value(name, true); }
    void AbilitaComando(const QString& name, bool enabled) override { items[name] = enabled; }
    QStringList CodiciRegione() const override { return codes; }
    void SelezionaRegione(int position) override {
        selectedRegion = position;
        if (onRegionClick)
            onRegionClick(position);
    }
    void AvviaTimerScala() override { ++scaleTimerStarts; }
    void ImpostaTitolo(const QString& caption) override { title = caption; }
    pdv::win::FileDialogOptions* DialogoProgetto() override { return &dlgMainPrj; }

    pdv::map::MapControl* map;
    pdv::legend::LegendControl* legend;
    QHash<QString, bool> buttons;
    QHash<QString, bool> items;
    QStringList codes;
    int selectedRegion = -1;
    std::function<void(int)> onRegionClick;
    int scaleTimerStarts = 0;
    QString title = "Pendova";
    pdv::win::FileDialogOptions dlgMainPrj;
};

} // namespace pdvtest
