// The indicator categories of the mountain-community layers: the statistics table a category
// puts under the layer, the same category chosen again, the table "Chiudi" puts back, the
// regional layers' tables, the other-fields switch and the indicator description.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/frmMain.h"
#include "classification/frmClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/win/ListComboBox.h"
#include "services/FileProgetto.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "support/ScriptedDialogs.h"
#include "tables/frmInfoIndicatore.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

class Categories : public OnEditor {
protected:
    pdv::map::LayerObj& layer(const QString& name) const { return main_->MapMain->Layers(name); }
    bool hasField(const QString& name, const QString& field) const {
        return layer(name).Fields().items().contains(field, Qt::CaseInsensitive);
    }
    QByteArray bytes(const QString& relative) const {
        QFile f(pdv::ResolveAppPath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // "Colori graduati", then a category, as the user chooses them.
    Editor& graduated(const QString& name) {
        Editor& e = openEditor(name);
        chooseType(2);
        return e;
    }
    void chooseCategory(Editor& e, int position) { e.cboCategorie->setListIndex(position); }
};

TEST_F(Categories, ANewCategoryBringsItsTableAndItsIndicators) {
    Editor& e = graduated("commont");
    EXPECT_TRUE(e.cboCategorie->isEnabled());
    EXPECT_FALSE(hasField("commont", "_01001"));
    chooseCategory(e, 0);
    EXPECT_TRUE(hasField("commont", "_01001"));
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("Italia/c01s.dbf"));
    EXPECT_EQ(pdv::ModPendova::get().strCodiceCategoria, "01");
    EXPECT_GT(e.cboIndicatori->ListCount(), 0);
    EXPECT_EQ(e.cboIndicatori->Text(), "<SELEZIONARE UN INDICATORE>");
    EXPECT_TRUE(e.cboIndicatori->isEnabled());
    EXPECT_TRUE(pdv::Legenda::get().ParametriIncompleti);
    EXPECT_FALSE(e.cmdOk->isEnabled());

    // Without an indicator the editor refuses to close.
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        e.cmdApply->click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("Non sono stati inseriti tutti i parametri"));
    }
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());

    // The indicator is classed by quantiles, its source and year shown.
    e.cboIndicatori->setListIndex(0);
    EXPECT_FALSE(pdv::Legenda::get().ParametriIncompleti);
    EXPECT_FALSE(e.lblFonteTxt->text().isEmpty());
    EXPECT_FALSE(e.lblAnnoTxt->text().isEmpty());
    EXPECT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);
    const auto* r =
        dynamic_cast<const pdv::map::BreaksRenderer*>(layer("commont").Renderer().get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->field(), "_01001");
    EXPECT_TRUE(e.cmdOk->isEnabled());

    // The description window shows the indicator's description, without owner.
    e.cmdInfo->click();
    ASSERT_TRUE(pdv::frmInfoIndicatoreLoaded());
    EXPECT_FALSE(pdv::frmInfoIndicatore().txtInfo->toPlainText().isEmpty());
    EXPECT_TRUE(pdv::frmInfoIndicatore().isVisible());
    pdv::Unload_frmInfoIndicatore();
}

TEST_F(Categories, TheSameCategoryAgainLeavesTheTableAlone) {
    Editor& e = graduated("commont");
    chooseCategory(e, 1);
    e.cboIndicatori->setListIndex(1);
    const QString code = pdv::ModPendova::get().CodiceIndicatore;
    const int rows = e.flxSimboli->Rows();
    // The user picks the category already chosen: the indicators come again, the remembered
    // one chosen, and the layer is not rebuilt on its table.
    const pdv::map::LayerObj* same = &layer("commont");
    emit e.cboCategorie->activated(1);
    EXPECT_EQ(&layer("commont"), same);
    EXPECT_EQ(pdv::ModPendova::get().CodiceIndicatore, code);
    EXPECT_EQ(e.cboIndicatori->ListIndex(), 1);
    EXPECT_EQ(e.flxSimboli->Rows(), rows);
    EXPECT_TRUE(hasField("commont", code));
}

TEST_F(Categories, ChiudiPutsTheStoredCategoryTableBack) {
    {
        Editor& e = graduated("commont");
        chooseCategory(e, 0);
        e.cboIndicatori->setListIndex(0);
        apply();
        closeEditor();
    }
    EXPECT_TRUE(hasField("commont", "_01001"));
    Editor& e = openEditor("commont");
    EXPECT_EQ(e.cboCategorie->ListIndex(), 0);
    EXPECT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);
    // Another category, not applied: "Chiudi" puts the stored one back.
    chooseType(2);
    chooseCategory(e, 2);
    EXPECT_FALSE(hasField("commont", "_01001"));
    e.cboIndicatori->setListIndex(0);
    closeEditor();
    EXPECT_FALSE(pdv::frmClassificazioneLoaded());
    EXPECT_TRUE(hasField("commont", "_01001"));
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("Italia/c01s.dbf"));
    EXPECT_EQ(pdv::ModPendova::get().strCodiceCategoria, "01");
}

// An indicator legend applied and saved with the project comes back with its category's
// table under the layer, its classes and its indicator when the project opens again.
TEST_F(Categories, AnIndicatorLegendSurvivesSaveAndOpen) {
    Editor& e = graduated("commont");
    chooseCategory(e, 1);
    e.cboIndicatori->setListIndex(0);
    const QString column = pdv::ModPendova::get().CodiceIndicatore;
    const auto* applied =
        dynamic_cast<const pdv::map::BreaksRenderer*>(layer("commont").Renderer().get());
    ASSERT_NE(applied, nullptr);
    std::vector<double> breaks;
    for (int k = 0; k < applied->BreakCount(); ++k)
        breaks.push_back(applied->BreakValue(k));
    apply();
    closeEditor();

    const QString project = folder.file("montane.pdv");
    pdv::ScriviProgetto(project);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project);
        pdv::ApriProgetto();
    }
    EXPECT_TRUE(hasField("commont", column));
    const auto* reopened =
        dynamic_cast<const pdv::map::BreaksRenderer*>(layer("commont").Renderer().get());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->field().toUpper(), column.toUpper());
    ASSERT_EQ(reopened->BreakCount(), int(breaks.size()));
    for (int k = 0; k < reopened->BreakCount(); ++k)
        EXPECT_DOUBLE_EQ(reopened->BreakValue(k), breaks[size_t(k)]) << k;

    Editor& again = openEditor("commont");
    EXPECT_EQ(again.cboCategorie->ListIndex(), 1);
    EXPECT_EQ(again.cboIndicatori->ListIndex(), 0);
    EXPECT_EQ(again.flxSimboli->Rows(), 2 + 2 * int(breaks.size()));
}

TEST_F(Categories, ARegionalLayerTakesItsRegionsTable) {
    main_->cboRegioni->setCurrentIndex(main_->cboRegioni->findText("LOMBARDIA"));
    ASSERT_GE(entryOf("cmont_03"), 0);
    Editor& e = graduated("cmont_03");
    chooseCategory(e, 0);
    EXPECT_EQ(bytes("Italia/03/cmont_03.dbf"), bytes("Italia/03/c01s03.dbf"));
    EXPECT_TRUE(hasField("cmont_03", "_01001"));
    e.cboIndicatori->setListIndex(0);
    EXPECT_GT(e.flxSimboli->Rows(), 2);
}

TEST_F(Categories, OtherFieldsPutTheBaseTableBack) {
    Editor& e = graduated("commont");
    chooseCategory(e, 0);
    const int position = entryOf("commont");
    const long colour = layer("commont").Symbol().Color;
    e.chkAltriCampi->setValue(1);
    EXPECT_FALSE(hasField("commont", "_01001"));
    EXPECT_EQ(bytes("Italia/commont.dbf"), bytes("Italia/combase.dbf"));
    EXPECT_EQ(entryOf("commont"), position);
    EXPECT_EQ(layer("commont").Symbol().Color, colour);
    EXPECT_TRUE(e.cboAltriCampi->isEnabled());
    EXPECT_FALSE(e.cboCategorie->isEnabled());
    EXPECT_FALSE(e.cboIndicatori->isEnabled());
    const int pop = e.cboAltriCampi->findText("POPOLAZIONE LEGALE 2011");
    ASSERT_GT(pop, 0);
    e.cboAltriCampi->setListIndex(pop);
    EXPECT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);

    e.chkAltriCampi->setValue(0);
    EXPECT_FALSE(e.cboAltriCampi->isEnabled());
    EXPECT_TRUE(e.cboCategorie->isEnabled());
    EXPECT_EQ(e.cboCategorie->Text(), "<SELEZIONARE UNA CATEGORIA>");
    EXPECT_EQ(e.cboIndicatori->Text(), "<SELEZIONARE UN INDICATORE>");
    EXPECT_EQ(pdv::ModPendova::get().CodiceIndicatore, "I000");
    EXPECT_EQ(e.flxSimboli->Rows(), 2);
    // The other field goes with the switch: nothing is classified or applied on it while no
    // indicator is chosen.
    EXPECT_EQ(e.cboAltriCampi->Text(), "< NESSUNO >");
    for (QWidget* w : {static_cast<QWidget*>(e.cmdClassifica), static_cast<QWidget*>(e.cmdOk),
                       static_cast<QWidget*>(e.cboRamp), static_cast<QWidget*>(e.cmdRamp),
                       static_cast<QWidget*>(e.cmdInvertiColori)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // An indicator chosen again classifies that indicator.
    chooseCategory(e, 0);
    e.cboIndicatori->setListIndex(0);
    EXPECT_TRUE(e.cmdClassifica->isEnabled());
    EXPECT_EQ(layer("commont").Renderer()->field(), "_01001");
}

TEST_F(Categories, DescriptionWithoutACategoryDoesNothing) {
    Editor& e = graduated("commont");
    pdvtest::ScriptedDialogs dialogs;
    e.cmdInfo->click();
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(pdv::frmInfoIndicatoreLoaded() && pdv::frmInfoIndicatore().isVisible());
}

} // namespace
} // namespace classtest
