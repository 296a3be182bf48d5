// The legend editor's graduated colours: quantiles and regular intervals of a field through
// the field choice and the class-method dialog, the ramps, the even spread, the inversion,
// and a classification that fails.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/frmMain.h"
#include "classification/ColorRamps.h"
#include "classification/frmClassificazione.h"
#include "classification/frmTipoClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/win/ListComboBox.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;
using Dialog = class pdv::frmTipoClassificazione;
using pdv::classify::ColorRamps;

constexpr long rgb(int r, int g, int b) {
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

std::vector<long> classColours(const Editor& e) {
    std::vector<long> out;
    for (int row = 2; row < e.flxSimboli->Rows(); row += 2)
        out.push_back(e.flxSimboli->CellBackColorAt(row, 1));
    return out;
}

QStringList entries(const pdv::ListaNascosta& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(i);
    return out;
}

class GraduatedColours : public OnEditor {
protected:
    // The municipalities in 5 quantile classes of their 2011 population.
    Editor& populationInQuantiles() {
        Editor& e = openEditor("comuni");
        chooseType(2);
        chooseField("POPOLAZIONE LEGALE 2011");
        return e;
    }
    const pdv::map::BreaksRenderer* layerRenderer() const {
        return dynamic_cast<const pdv::map::BreaksRenderer*>(
            main_->MapMain->Layers(QString("comuni")).Renderer().get());
    }
    Dialog& openDialog(Editor& e) {
        e.cmdClassifica->click();
        EXPECT_TRUE(pdv::frmTipoClassificazioneLoaded());
        return pdv::frmTipoClassificazione();
    }
};

TEST_F(GraduatedColours, PopulationInFiveQuantilesWithTheRedRamp) {
    Editor& e = populationInQuantiles();
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);
    EXPECT_EQ(e.cboRamp->Text(), "Rosso monocromatico");
    const auto* r = layerRenderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r, e.RendererClassi.get());
    EXPECT_EQ(r->BreakCount(), 5);
    EXPECT_EQ(r->field().toUpper(), "POP2011");
    const std::vector<long> colours = classColours(e);
    EXPECT_EQ(colours.front(), rgb(255, 223, 223));
    EXPECT_EQ(colours.back(), rgb(255, 0, 0));
    EXPECT_EQ(colours, ColorRamps::interpolate(rgb(255, 223, 223), rgb(255, 0, 0), 5));
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(r->ClassSymbol(k).Color, colours[size_t(k)]) << k;
    // Every class holds about a fifth of the 7,904 municipalities, and the rows follow on.
    const auto& pop = main_->MapMain->Layers(QString("comuni"))
                          .attributesOrNull()
                          ->numbers(main_->MapMain->Layers(QString("comuni"))
                                        .attributesOrNull()
                                        ->fieldIndex("POP2011"));
    std::vector<int> counts(5, 0);
    for (double v : pop)
        ++counts[size_t(r->classOf(v))];
    for (int c : counts)
        EXPECT_NEAR(c, 7904 / 5, 60);
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), e.flxSimboli->TextMatrix(2, 4));
    EXPECT_TRUE(e.cmdOk->isEnabled());
    EXPECT_TRUE(e.cmdRamp->isEnabled());
    EXPECT_TRUE(e.cmdInvertiColori->isEnabled());
    EXPECT_TRUE(pdv::Legenda::get().UsaRendererClassi);
}

TEST_F(GraduatedColours, TheDialogClassesByRegularIntervalsThenInvertAndSpread) {
    Editor& e = populationInQuantiles();
    Dialog& d = openDialog(e);
    EXPECT_EQ(d.cboClassificazione->Text(), "Quantile");
    EXPECT_EQ(d.cboNumClassi->Text(), "5");
    EXPECT_EQ(d.cboNumClassi->ListCount(), 32);
    EXPECT_FALSE(pdv::Legenda::get().LegendaModificata);
    d.cboClassificazione->setListIndex(1);
    d.cboNumClassi->setListIndex(7);
    d.cmdOk->click();
    classtest::processDeferredDeletes();
    EXPECT_FALSE(pdv::frmTipoClassificazioneLoaded());
    EXPECT_EQ(pdv::Legenda::get().TipoLegenda, "3");
    EXPECT_EQ(pdv::ModPendova::get().NumClassi, 8);
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 8);
    EXPECT_EQ(e.flxSimboli->TextMatrix(0, 1), "Simbolo");
    const auto* r = layerRenderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->BreakCount(), 8);
    // Equal widths: the last class ends on the largest value, the first starts on the smallest.
    const std::vector<long> ramp = classColours(e);
    EXPECT_EQ(ramp.front(), rgb(255, 223, 223));
    EXPECT_EQ(ramp.back(), rgb(255, 0, 0));

    e.lstStili.Clear();
    for (const char* s : {"1", "2", "3"})
        e.lstStili.AddItem(s);
    const QStringList outline = entries(e.lstOutline);
    e.cmdInvertiColori->click();
    std::vector<long> reversed(ramp.rbegin(), ramp.rend());
    EXPECT_EQ(classColours(e), reversed);
    EXPECT_EQ(entries(e.lstStili), QStringList({"3", "2", "1"}));
    // The renderer keeps its order until "Applica" builds the drawing from the grid.
    EXPECT_EQ(r->ClassSymbol(0).Color, ramp.front());
    e.cmdInvertiColori->click();
    EXPECT_EQ(classColours(e), ramp);
    EXPECT_EQ(entries(e.lstStili), QStringList({"1", "2", "3"}));
    EXPECT_EQ(entries(e.lstOutline), outline);

    // Hand-picked end colours are spread over the classes between them.
    e.flxSimboli->setCellBackColorAt(2, 1, rgb(0, 0, 0));
    e.flxSimboli->setCellBackColorAt(2 * 8, 1, rgb(0, 200, 100));
    e.cmdOk->setEnabled(false);
    e.cmdRamp->click();
    EXPECT_EQ(classColours(e), ColorRamps::interpolate(rgb(0, 0, 0), rgb(0, 200, 100), 8));
    EXPECT_EQ(r->ClassSymbol(7).Color, rgb(0, 200, 100));
    EXPECT_EQ(e.lstStili.ListCount(), 8);
    EXPECT_TRUE(e.cmdOk->isEnabled());

    // A ramp chosen from the list colours the classes from its own ends.
    e.cboRamp->setListIndex(e.cboRamp->findText("Da giallo a blu"));
    EXPECT_EQ(classColours(e), ColorRamps::interpolate(rgb(255, 255, 0), rgb(13, 0, 130), 8));

    // Applied, closed and reopened, the eight classes come back.
    apply();
    closeEditor();
    Editor& again = openEditor("comuni");
    EXPECT_EQ(again.flxSimboli->Rows(), 2 + 2 * 8);
    EXPECT_EQ(classColours(again), ColorRamps::interpolate(rgb(255, 255, 0), rgb(13, 0, 130), 8));
}

TEST_F(GraduatedColours, OkOfTheDialogWaitsForAMethod) {
    Editor& e = populationInQuantiles();
    pdv::Legenda::get().TipoLegenda = "5";
    const int rows = e.flxSimboli->Rows();
    Dialog& d = openDialog(e);
    // Modeless above the editor, which stays usable.
    ASSERT_TRUE(d.windowHandle());
    EXPECT_EQ(d.windowHandle()->transientParent(), e.windowHandle());
    EXPECT_FALSE(d.isModal());
    EXPECT_TRUE(e.isEnabled());
    EXPECT_EQ(d.cboClassificazione->ListIndex(), -1);
    EXPECT_FALSE(d.cmdOk->isEnabled());
    d.cmdOk->click(); // a disabled button does nothing
    EXPECT_EQ(e.flxSimboli->Rows(), rows);
    // Letters typed into the method list choose nothing; Enter in the count list appends a copy
    // of the chosen count.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QCoreApplication::sendEvent(d.cboClassificazione, &letter);
    EXPECT_EQ(d.cboClassificazione->ListIndex(), -1);
    d.cboNumClassi->setListIndex(31);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d.cboNumClassi, &enter);
    ASSERT_EQ(d.cboNumClassi->ListCount(), 33);
    EXPECT_EQ(d.cboNumClassi->List(32), "32");
    d.cboClassificazione->setListIndex(0);
    EXPECT_TRUE(d.cmdOk->isEnabled());
    // "Annulla" changes nothing.
    d.cmdCancel->click();
    classtest::processDeferredDeletes();
    EXPECT_FALSE(pdv::frmTipoClassificazioneLoaded());
    EXPECT_EQ(e.flxSimboli->Rows(), rows);
}

TEST_F(GraduatedColours, TheDialogPreselectsTheGridsClassCount) {
    Editor& e = populationInQuantiles();
    Dialog& d = openDialog(e);
    d.cboClassificazione->setListIndex(0);
    d.cboNumClassi->setListIndex(6);
    d.cmdOk->click();
    classtest::processDeferredDeletes();
    ASSERT_EQ(e.flxSimboli->Rows(), 16);
    Dialog& next = openDialog(e);
    EXPECT_EQ(next.cboNumClassi->Text(), "7");
    next.cmdCancel->click();
    classtest::processDeferredDeletes();
}

TEST_F(GraduatedColours, AColumnThatCannotBeClassedKeepsThePreviousDrawing) {
    Editor& e = populationInQuantiles();
    const auto before = main_->MapMain->Layers(QString("comuni")).Renderer();
    for (int method = 0; method < 2; ++method) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        const bool done = method == 0 ? e.Quantile("comuni", "NON_ESISTE", 5)
                                      : e.IntervalliRegolari("comuni", "NON_ESISTE", 5);
        EXPECT_FALSE(done);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("NON_ESISTE"));
        EXPECT_EQ(main_->MapMain->Layers(QString("comuni")).Renderer(), before);
        EXPECT_FALSE(e.flxSimboli->isHidden());
    }
}

} // namespace
} // namespace classtest
