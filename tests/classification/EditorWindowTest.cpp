// The legend editor as a window of its own above the main window, its keys, what a failed
// classification or a refused "Applica" leaves behind, and the colours of unique values.
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollBar>
#include <QColor>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "platform/win/ToolBar.h"
#include "app/frmMain.h"
#include "classification/AdattaTesti.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "classification/frmTipoClassificazione.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/AttributeTable.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppPath.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/Owner.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

const QString kIncompleti = QStringLiteral(
    "ATTENZIONE: Non sono stati inseriti tutti i parametri necessari per la classificazione.");

// The window manager keeps a dialog or a tool window above the window it is transient for; a
// plain window it lets any click bury.
bool keptAbove(const Editor& e, const QWidget& owner) {
    const Qt::WindowType type = e.windowType();
    return e.isVisible() && (type == Qt::Dialog || type == Qt::Tool) &&
           pdv::win::OwnerOf(e) == &owner && e.windowHandle() &&
           e.windowHandle()->transientParent() == owner.windowHandle();
}

TEST_F(OnEditor, EveryWayInKeepsTheEditorAboveTheDisabledMainWindow) {
    const struct {
        const char* name;
        std::function<void()> open;
    } routes[] = {
        {"legend double-click", [this] { openEditor("mari"); }},
        {"two quick double-clicks",
         [this] {
             openEditor("mari");
             main_->MapLegend1_DblClick(entryOf("mari"));
         }},
        {"menu", [this] { main_->mnulegenda->trigger(); }},
        {"tool bar", [this] { main_->tolMain->Buttons("legenda").trigger(); }},
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.name);
        main_->MapLegend1->setEntryActive(entryOf("mari"), true);
        main_->MapLegend1_ItemClick(entryOf("mari"), 1, 0, 0, 0);
        r.open();
        ASSERT_TRUE(pdv::frmClassificazioneLoaded());
        editor_ = &pdv::frmClassificazione();
        EXPECT_FALSE(main_->isEnabled());
        EXPECT_TRUE(keptAbove(*editor_, *main_));
        closeEditor();
        EXPECT_TRUE(main_->isEnabled());
    }
}

// Enter presses "Chiudi", the default button, from wherever the focus is but another button;
// Escape works as the close box, so a missing indicator still keeps the editor open.
TEST_F(OnEditor, EnterAndEscapeCloseTheEditor) {
    const struct {
        const char* name;
        Qt::Key key;
        std::function<QWidget*(Editor&)> focus;
    } cases[] = {
        {"Enter on the legend type", Qt::Key_Return, [](Editor& e) { return e.cboTipoLegenda; }},
        {"keypad Enter on the grid", Qt::Key_Enter, [](Editor& e) { return e.flxSimboli; }},
        {"Enter on the field list", Qt::Key_Return, [](Editor& e) { return e.cboCampo; }},
        {"Escape on the grid", Qt::Key_Escape, [](Editor& e) { return e.flxSimboli; }},
        {"Escape on the legend type", Qt::Key_Escape, [](Editor& e) { return e.cboTipoLegenda; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor& e = openEditor("mari");
        chooseType(1);
        QWidget* target = c.focus(e);
        target->setFocus();
        QTest::keyClick(target, c.key);
        processDeferredDeletes();
        EXPECT_FALSE(pdv::frmClassificazioneLoaded());
        EXPECT_TRUE(main_->isEnabled());
    }

    // The lists of a mountain-community layer one can type in.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Editor& e = openEditor("commont");
        chooseType(2);
        e.cboCategorie->setListIndex(0);
        e.cboIndicatori->setListIndex(0);
        QTest::keyClick(key == Qt::Key_Return ? e.cboIndicatori : e.cboCategorie, key);
        processDeferredDeletes();
        EXPECT_FALSE(pdv::frmClassificazioneLoaded()) << "key " << int(key);
    }

    Editor& e = openEditor("mari");
    pdv::Legenda::get().ParametriIncompleti = true;
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        QTest::keyClick(e.cboTipoLegenda, Qt::Key_Escape);
        processDeferredDeletes();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, kIncompleti);
    }
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());
    pdv::Legenda::get().ParametriIncompleti = false;
}

// Enter on "Applica" applies and leaves the editor open.
TEST_F(OnEditor, EnterOnApplicaApplies) {
    Editor& e = openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    ASSERT_TRUE(e.cmdOk->isEnabled());
    e.cmdOk->setFocus();
    QTest::keyClick(e.cmdOk, Qt::Key_Return);
    processDeferredDeletes();
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());
    EXPECT_EQ(iniValue("mari", "TIPOCLASSIFICAZIONE"), "1");
    EXPECT_FALSE(e.cmdOk->isEnabled());
}

class FailedClassification : public OnEditor {
protected:
    void SetUp() override {
        OnEditor::SetUp();
        // A numeric column with no value at all.
        auto db = pdv::data::Database::open(pdv::ResolveAppPath("Italia"), "DBASE IV");
        db->execute("ALTER TABLE regioni ADD COLUMN VUOTO DOUBLE");
    }
};

// Classes of a column, then a column without values: the message, and nothing to apply.
TEST_F(FailedClassification, LeavesNothingToApply) {
    const struct {
        const char* name;
        int method; // the method dialog's entry: 0 quantiles, 1 regular intervals
    } cases[] = {{"quantiles", 0}, {"regular intervals", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Editor& e = openEditor("regioni");
        chooseType(2);
        pdv::Legenda::get().TipoLegenda = QString::number(c.method + 2);
        chooseField("POPOLAZIONE LEGALE 2011");
        ASSERT_GT(e.flxSimboli->Rows(), 2);
        ASSERT_TRUE(e.cmdOk->isEnabled());
        const QByteArray stored = iniBytes("regioni");
        const auto drawn = main_->MapMain->Layers(QString("regioni")).Renderer();
        {
            pdvtest::ScriptedDialogs dialogs;
            dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
            chooseField("VUOTO");
            ASSERT_EQ(dialogs.calls().size(), 1);
            EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Il campo scelto non contiene valori"));
        }
        EXPECT_FALSE(e.cmdOk->isEnabled());
        EXPECT_FALSE(e.cmdInvertiColori->isEnabled());
        e.cmdInvertiColori->click();
        e.cmdOk->click();
        EXPECT_FALSE(e.cmdOk->isEnabled());
        EXPECT_EQ(iniBytes("regioni"), stored);
        EXPECT_EQ(main_->MapMain->Layers(QString("regioni")).Renderer(), drawn);
        closeEditor();
        EXPECT_EQ(iniBytes("regioni"), stored);
    }
}

// A refused "Applica" applies nothing, so a category still without its indicator keeps the
// editor from closing.
TEST_F(OnEditor, ARefusedApplicaKeepsTheMissingIndicatorWarning) {
    Editor& e = openEditor("commont");
    chooseType(2);
    e.cboCategorie->setListIndex(0);
    e.cboIndicatori->setListIndex(0);
    ASSERT_GT(e.flxSimboli->Rows(), 4);
    e.cboCategorie->setListIndex(1); // the grid is cut, the new category waits for its indicator
    ASSERT_TRUE(pdv::Legenda::get().ParametriIncompleti);
    e.cboRamp->setListIndex(2);
    ASSERT_TRUE(e.cmdOk->isEnabled());
    const QByteArray stored = iniBytes("commont");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        e.cmdOk->click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Le classi della legenda non corrispondono"));
    }
    EXPECT_EQ(iniBytes("commont"), stored);
    EXPECT_TRUE(pdv::Legenda::get().ParametriIncompleti);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        e.cmdApply->click();
        processDeferredDeletes();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, kIncompleti);
    }
    EXPECT_TRUE(pdv::frmClassificazioneLoaded());
    pdv::Legenda::get().ParametriIncompleti = false;
}

// Eight regular intervals of a two-decimal indicator of the mountain communities: applied,
// and again as the settings file restores them after the editor closes, every community is
// drawn as the row whose range holds its value.
TEST_F(OnEditor, EveryCommunityIsDrawnAsTheRowThatHoldsItsValue) {
    Editor& e = openEditor("commont");
    chooseType(2);
    e.cboCategorie->setListIndex(e.cboCategorie->findText("Insediamenti"));
    e.cboIndicatori->setListIndex(e.cboIndicatori->findText("Località abitate per comune"));
    const QString field = pdv::ModPendova::get().CodiceIndicatore;
    e.cmdClassifica->click();
    ASSERT_TRUE(pdv::frmTipoClassificazioneLoaded());
    class pdv::frmTipoClassificazione& d = pdv::frmTipoClassificazione();
    d.cboNumClassi->setListIndex(d.cboNumClassi->findText("8"));
    d.cboClassificazione->setListIndex(1);
    d.cmdOk->click();
    processDeferredDeletes();
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 8);
    QStringList rows;
    for (int k = 0; k < 8; ++k)
        rows << e.flxSimboli->TextMatrix(2 * k + 2, 3);
    EXPECT_TRUE(rows[1].contains(',')) << rows[1].toStdString();
    apply();

    const auto drawnAsItsRow = [&](const char* when) {
        SCOPED_TRACE(when);
        pdv::map::LayerObj& layer = main_->MapMain->Layers(QString("commont"));
        const auto* r = dynamic_cast<const pdv::map::BreaksRenderer*>(layer.Renderer().get());
        ASSERT_NE(r, nullptr);
        const pdv::map::AttributeTable* table = layer.attributesOrNull();
        ASSERT_NE(table, nullptr);
        const int column = table->fieldIndex(field);
        ASSERT_GE(column, 0);
        int communities = 0;
        for (double v : table->numbers(column)) {
            if (std::isnan(v))
                continue;
            ++communities;
            int holder = -1;
            for (int k = 0; k < rows.size(); ++k)
                if (pdv::ValoreInferiore(rows[k]) <= v && v <= pdv::ValoreSuperiore(rows[k]))
                    holder = k;
            EXPECT_EQ(r->classOf(v), holder) << v << " among " << rows.join('|').toStdString();
        }
        EXPECT_GT(communities, 0);
    };
    drawnAsItsRow("applied");
    closeEditor();
    drawnAsItsRow("restored from the settings file");
}

// Captions keep their whole text at the default size, drop-downs are as wide as their items,
// a long source shows whole as a tool tip, and the grid needs no horizontal scroll bar.
TEST_F(OnEditor, TextsAreShownWhole) {
    Editor& e = openEditor("commont");
    chooseType(2);
    e.cboCategorie->setListIndex(e.cboCategorie->findText("Insediamenti"));
    e.cboIndicatori->setListIndex(0);
    e.cmdClassifica->click();
    class pdv::frmTipoClassificazione& d = pdv::frmTipoClassificazione();
    const struct {
        const char* name;
        QWidget* caption;
        QWidget* next;
    } captions[] = {
        {"Tema attivo:", e.lblTema, e.lblTemaAttivo},
        {"Tipo di legenda:", e.lblTipoLegenda, e.cboTipoLegenda},
        {"Altri Campi:", e.chkAltriCampi, e.cboAltriCampi},
        {"Scale di colori", e.lblRamp, e.cboRamp},
        {"Fonte:", e.lblFonte, e.lblFonteTxt},
        {"Anno:", e.lblAnno, e.lblAnnoTxt},
        {"Categoria", e.Label1, e.cboCategorie},
        {"Indicatore", e.Label2, e.cboIndicatori},
        {"Numero di classi:", d.lblNumClassi, d.cboNumClassi},
        {"Tipo:", d.lblClassificazione, d.cboClassificazione},
    };
    for (const auto& c : captions) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.caption->width(), c.caption->sizeHint().width());
        EXPECT_GE(c.next->x(), c.caption->x() + c.caption->width());
    }
    for (QComboBox* combo : {static_cast<QComboBox*>(e.cboCategorie),
                             static_cast<QComboBox*>(e.cboIndicatori),
                             static_cast<QComboBox*>(e.cboRamp),
                             static_cast<QComboBox*>(d.cboClassificazione)}) {
        SCOPED_TRACE(combo->objectName().toStdString());
        const QFontMetrics fm(combo->view()->font());
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_GT(combo->view()->minimumWidth(), fm.horizontalAdvance(combo->itemText(i)))
                << combo->itemText(i).toStdString();
        EXPECT_EQ(combo->toolTip(), combo->currentText());
    }
    d.cmdCancel->click();
    processDeferredDeletes();

    const QString source = QString("Istituto nazionale di statistica, ").repeated(4);
    pdv::classify::TestoInSpazio(*e.lblFonteTxt, source);
    EXPECT_EQ(e.lblFonteTxt->toolTip(), source);
    EXPECT_LE(QFontMetrics(e.lblFonteTxt->font()).horizontalAdvance(e.lblFonteTxt->text()),
              e.lblFonteTxt->contentsRect().width());

    // 32 classes: the vertical scroll bar comes, the horizontal one does not.
    pdv::ModPendova::get().NumClassi = 32;
    e.cboIndicatori->setListIndex(1);
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 32);
    e.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(e.flxSimboli->verticalScrollBar()->isVisible());
    EXPECT_EQ(e.flxSimboli->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(e.flxSimboli->TextMatrix(0, 1), "Simbolo");
    EXPECT_GE(e.flxSimboli->ColWidth(1) / pdv::win::TwipsPerPixel(e.flxSimboli),
              QFontMetrics(e.flxSimboli->font()).horizontalAdvance("Simbolo") + 6);
}

// The twenty region codes of the municipalities: twenty colours, in the grid and on the map.
TEST_F(OnEditor, UniqueValuesGetAColourEach) {
    Editor& e = openEditor("comuni");
    chooseType(1);
    chooseField("CODICE DELLA REGIONE");
    auto r = std::dynamic_pointer_cast<pdv::map::ValuesRenderer>(
        main_->MapMain->Layers(QString("comuni")).Renderer());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->ValueCount(), 20);
    QSet<long> colours;
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(e.flxSimboli->CellBackColorAt(2 * k + 2, 1), r->ValueSymbol(k).Color) << k;
        colours.insert(r->ValueSymbol(k).Color);
    }
    EXPECT_EQ(colours.size(), 20);
}

} // namespace
} // namespace classtest
