#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "services/FinestraPrincipale.h"

namespace benchdata {

// The shipped program folder (data/ of the source tree) copied into a temporary folder that
// becomes the program folder: the benchmark's writes never touch the source tree.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// The main window as the windows under measure see it: a map of `mapWidth` x `height` with
// its legend beside it, and commands that are always enabled.
class MainWindow : public QWidget, public pdv::FinestraPrincipale {
public:
    MainWindow(int mapWidth, int height, int legendWidth, QStringList regions = {"00"});
    ~MainWindow() override;
    pdv::map::MapControl& MapMain() override { return *map; }
    pdv::legend::LegendControl& MapLegend1() override { return *legend; }
    bool PulsanteAbilitato(const QString&) const override { return true; }
    void AbilitaPulsante(const QString&, bool) override {}
    bool ComandoAbilitato(const QString&) const override { return true; }
    void AbilitaComando(const QString&, bool) override {}
    QStringList CodiciRegione() const override { return regions_; }
    void SelezionaRegione(int) override {}
    void AvviaTimerScala() override {}
    void ImpostaTitolo(const QString&) override {}

    pdv::map::MapControl* map;
    pdv::legend::LegendControl* legend;

private:
    QStringList regions_;
};

} // namespace benchdata
