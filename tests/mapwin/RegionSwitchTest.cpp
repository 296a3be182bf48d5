// The region list: the statistical layers of the chosen area take the places of the ones on
// the map, the map zooms to the area, the settings files go back to the default drawing.
#include <QComboBox>
#include <QDir>
#include <QFile>

#include "MainWindowFixture.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::SameRect;

namespace {

class RegionSwitch : public pdvtest::OnMainWindow {
protected:
    map::MapControl& map() const { return *main_->MapMain; }
    void choose(const QString& region) {
        const int k = main_->cboRegioni->findText(region);
        ASSERT_GE(k, 0) << region.toStdString();
        main_->cboRegioni->setCurrentIndex(k);
    }
    // The layer list with the statistical layers written as placeholders.
    QStringList others() const {
        QStringList names = layerNames();
        for (QString& n : names) {
            const QString u = n.toUpper();
            if (u == "COMUNI" || u.startsWith("COMU_"))
                n = "<comuni>";
            else if (u == "COMMONT" || u.startsWith("CMONT_"))
                n = "<commont>";
        }
        return names;
    }
};

} // namespace

TEST_F(RegionSwitch, LombardiaTakesThePlacesZoomsAndResetsTheSettings) {
    const QStringList before = layerNames();
    const int posComuni = before.indexOf("comuni");
    const int posCommont = before.indexOf("commont");
    const long h = history();
    map().Layers("commont").setVisible(true);
    map().Layers("comuni").setVisible(false);
    ModPendova::get().strCodiceCategoria = "03";

    choose("LOMBARDIA");

    const QStringList after = layerNames();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.indexOf("comu_03"), posComuni);
    EXPECT_EQ(after.indexOf("cmont_03"), posCommont);
    EXPECT_FALSE(after.contains("comuni"));
    EXPECT_FALSE(after.contains("commont"));
    EXPECT_TRUE(map().Layers("cmont_03").Visible());
    EXPECT_FALSE(map().Layers("comu_03").Visible());
    EXPECT_EQ(map().Layers("cmont_03").Symbol().Color, 56320);
    EXPECT_EQ(map().Layers("comu_03").Symbol().Color, 16776960);
    EXPECT_EQ(ini::get().strShpComuni, "comu_03.shp");
    EXPECT_EQ(ini::get().strShpCommont, "cmont_03.shp");

    // The view before the zoom and the region's view are on the history.
    EXPECT_EQ(history(), h + 2);
    const auto region = map().Layers("regioni").Find("LABEL = 'LOMBARDIA'");
    ASSERT_TRUE(region);
    map::MapRectObj wanted = region->ShapeExtent();
    wanted.ScaleBy(1.2);
    EXPECT_NEAR(map().Extent().Midpoint().X, wanted.Midpoint().X, wanted.Width() / 1000);
    EXPECT_NEAR(map().Extent().Midpoint().Y, wanted.Midpoint().Y, wanted.Height() / 1000);

    EXPECT_EQ(main_->MapLegend1->ActiveEntry(), posCommont);
    EXPECT_EQ(Legenda::get().TemaAttivo, "cmont_03");
    EXPECT_EQ(main_->MapLegend1->entryCount(), after.size());
    EXPECT_EQ(iniValue("cmont_03", "SIMBOLO"), "2^0^0^56320^33554432^");
    EXPECT_EQ(iniValue("cmont_03", "VISIBILE"), "1");
    EXPECT_EQ(iniValue("comu_03", "VISIBILE"), "0");
    // The visible active layer can be labelled at once.
    EXPECT_TRUE(button("label").isEnabled());
    EXPECT_TRUE(main_->mnuInsEtichette->isEnabled());
    EXPECT_FALSE(button("nolabel").isEnabled());
    // Choosing a region keeps the category.
    EXPECT_EQ(ModPendova::get().strCodiceCategoria, "03");
}

TEST_F(RegionSwitch, SiciliaHasNoMountainCommunitiesAndTheWayBackRestoresEverything) {
    const QStringList start = others();
    const map::MapRectObj whole = map().WholeExtent();
    ModPendova::get().strCodiceCategoria = "02";
    ModPendova::get().CodiceIndicatore = "I007";

    choose("SICILIA");
    QStringList names = layerNames();
    EXPECT_EQ(names.size(), start.size() - 1);
    EXPECT_TRUE(names.contains("comu_19"));
    EXPECT_FALSE(names.contains("commont"));
    EXPECT_FALSE(names.contains("comuni"));
    const int active = main_->MapLegend1->ActiveEntry();
    EXPECT_GE(active, 0);
    EXPECT_LT(active, names.size());
    EXPECT_FALSE(Legenda::get().TemaAttivo.isEmpty());
    EXPECT_EQ(ini::get().strShpCommont, "commont.shp"); // the layer removed stays named

    // Twice in a row removes nothing more.
    choose("LOMBARDIA");
    choose("SICILIA");
    EXPECT_EQ(layerNames().size(), start.size() - 1);

    choose("<Tutta l'Italia>");
    // The same layers; coming from Sicily the mountain communities go where the
    // municipalities were, just above them.
    QStringList back = others(), sorted = start;
    back.sort();
    sorted.sort();
    EXPECT_EQ(back.join(','), sorted.join(','));
    EXPECT_EQ(layerNames().indexOf("commont") + 1, layerNames().indexOf("comuni"));
    EXPECT_TRUE(layerNames().contains("comuni"));
    EXPECT_TRUE(layerNames().contains("commont"));
    EXPECT_NEAR(map().Extent().Midpoint().X, whole.Midpoint().X, whole.Width() / 1000);
    EXPECT_EQ(ModPendova::get().strCodiceCategoria, "00");
    EXPECT_EQ(ModPendova::get().CodiceIndicatore, "I000");
    EXPECT_EQ(Legenda::get().TemaAttivo, "commont");
}

TEST_F(RegionSwitch, LeavingTheWholeCountryRestoresItsMountainCommunityTable) {
    const QString table = folder.file("Italia/commont.dbf");
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("not a table");
    f.close();
    choose("LOMBARDIA");
    QFile pristine(folder.file("originali/commont.dbf"));
    ASSERT_TRUE(pristine.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pristine.readAll());
}

TEST_F(RegionSwitch, AMissingMunicipalLayerTakesNoOtherLayersPlace) {
    map().Layers().Remove(map().Layers().indexOf("comuni"));
    const QStringList before = layerNames();
    choose("LOMBARDIA");
    QStringList after = layerNames();
    after.removeAll("comu_03");
    after.replace(after.indexOf("cmont_03"), "commont");
    EXPECT_EQ(after.join(','), before.join(','));
}

TEST_F(RegionSwitch, ProjectLoadingAndTheListFillChangeNoLayer) {
    const QStringList before = layerNames();
    GestionePrj::get().bolCaricamentoProgetto = true;
    choose("LOMBARDIA");
    GestionePrj::get().bolCaricamentoProgetto = false;
    EXPECT_EQ(layerNames().join(','), before.join(','));

    main_->bolInCaricamento = true;
    choose("VENETO");
    main_->bolInCaricamento = false;
    EXPECT_EQ(layerNames().join(','), before.join(','));
}

TEST_F(RegionSwitch, MountainCommunityLabelsGoMunicipalLabelsStayRecorded) {
    Utility& u = Utility::get();
    u.intChiaveEtichetta = 2;
    u.colTemiLabel.Add(TemaLabel{"comuni"}, "1");
    u.colTemiLabel.Add(TemaLabel{"commont"}, "2");
    map().Layers("commont").setLabelField("LABEL");
    choose("LOMBARDIA");
    ASSERT_EQ(u.colTemiLabel.Count(), 1);
    EXPECT_EQ(u.colTemiLabel.Item(1).NomeTemaLabel, "comuni");
}

TEST_F(RegionSwitch, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramGoesOn) {
    // A folder where the new municipal layer's settings file should be.
    const QString ini = folder.file("Supporto/comu_03.ini");
    QFile::remove(ini);
    ASSERT_TRUE(QDir().mkpath(ini));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    EXPECT_NO_THROW(choose("LOMBARDIA"));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_TRUE(layerNames().contains("comu_03"));
    EXPECT_EQ(main_->MousePointer(), 0);
}

TEST_F(RegionSwitch, AFailedSwitchLeavesTheListOnTheRegionThatIsDrawn) {
    choose("LOMBARDIA");
    ASSERT_EQ(ini::get().strShpComuni, "comu_03.shp");
    // The layer file of another region is gone: the switch to it stops before the map changes.
    ASSERT_TRUE(QFile::remove(folder.file("Italia/05/comu_05.shp")));
    const QStringList before = layerNames();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    choose("VENETO");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Impossibile caricare i temi della regione"));
    EXPECT_EQ(layerNames(), before);
    EXPECT_EQ(main_->cboRegioni->currentText(), "LOMBARDIA");
    // The list works on: the whole country is drawn again at its choice.
    choose("<Tutta l'Italia>");
    EXPECT_EQ(ini::get().strShpComuni, "comuni.shp");
    EXPECT_EQ(main_->cboRegioni->currentIndex(), 0);
}

TEST_F(RegionSwitch, EveryRegionAndBackSwitchesWithoutAWord) {
    pdvtest::ScriptedDialogs dialogs;
    ASSERT_EQ(main_->cboRegioni->count(), 21);
    const int layers = int(layerNames().size());
    for (int k = 1; k < 21; ++k) {
        const QString region = main_->cboRegioni->itemText(k);
        choose(region);
        const QString comuni = ini::get().strShpComuni.chopped(4);
        EXPECT_TRUE(comuni.startsWith("comu_")) << region.toStdString();
        EXPECT_TRUE(layerNames().contains(comuni)) << region.toStdString();
        EXPECT_EQ(layerNames().size(), region == "SICILIA" ? layers - 1 : layers);
        EXPECT_GE(main_->MapLegend1->ActiveEntry(), 0) << region.toStdString();
        EXPECT_FALSE(Legenda::get().TemaAttivo.isEmpty()) << region.toStdString();
        choose("<Tutta l'Italia>");
        EXPECT_EQ(layerNames().size(), layers);
    }
    EXPECT_TRUE(dialogs.calls().isEmpty());
}
