#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/frmMain.h"
#include "classification/AnteprimaSimbolo.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmModFlx.h"
#include "fennic/IUserControl1.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/MapControl.h"
#include "platform/win/ListComboBox.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;
using Colore = class pdv::frmColore;

constexpr long rgb(int r, int g, int b) {
    return long(r) + 256L * g + 65536L * b;
}

// --- tables --------------------------------------------------------------------------------

TEST(SymbolPalette, FortyTwoColoursOneHueFamilyARow) {
    const std::pair<int, long> cells[] = {
        {0, rgb(255, 255, 255)}, {1, rgb(255, 255, 255)}, {5, 0},
        {8, rgb(255, 0, 0)},     {14, rgb(0, 255, 0)},    {20, rgb(0, 0, 255)},
        {23, rgb(0, 37, 100)},   {29, rgb(15, 124, 130)}, {35, rgb(100, 0, 96)},
        {41, rgb(89, 89, 4)},
    };
    for (const auto& [cell, colour] : cells)
        EXPECT_EQ(pdv::ColoreTavolozza(cell), colour) << cell;
    EXPECT_THROW(pdv::ColoreTavolozza(42), pdv::AppError);
}

TEST(SymbolSizes, ListsAndNearestPositions) {
    EXPECT_EQ(pdv::DimensioniPunti().join(' '), "2 3 4 6 8 10 12 14 16 20 24 36 48 60 72");
    EXPECT_EQ(pdv::SpessoriLinea().join(' '), "0.1 1 2 3 4 5 6 7 8 9 10");
    const std::pair<int, int> points[] = {{24, 10}, {0, 0}, {2, 0}, {72, 14}, {5, 2},
                                          {7, 3},   {30, 10}, {100, 14}, {-3, 0}};
    for (const auto& [size, position] : points)
        EXPECT_EQ(pdv::PosizioneDimensionePunti(size), position) << size;
    const std::pair<int, int> lines[] = {{0, 0}, {3, 3}, {10, 10}, {15, 10}, {-1, 0}};
    for (const auto& [width, position] : lines)
        EXPECT_EQ(pdv::PosizioneSpessoreLinea(width), position) << width;
    EXPECT_EQ(pdv::ValoreDimensione("0.1"), 0);
    EXPECT_EQ(pdv::ValoreDimensione("24"), 24);
    const int codes[] = {0, 1, 3, 2, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pdv::StileLineaCasella(i), codes[i]);
}

// --- the window on the legend editor ---------------------------------------------------------

class OnSymbols : public OnEditor {
protected:
    // The seas by unique values; the symbol editor on class `k`.
    Colore& openClass(Editor& e, int k) {
        e.flxSimboli->setRow(2 * k + 2);
        e.flxSimboli->setCol(1);
        e.flxSimboli_DblClick();
        EXPECT_TRUE(pdv::frmColoreLoaded());
        return pdv::frmColore();
    }
    Editor& seas() {
        Editor& e = openEditor("mari");
        chooseType(1);
        chooseField("MARE");
        return e;
    }
    Colore& openSingle(Editor& e) {
        emit e.cboTipoLegenda->activated(0);
        e.ShapeClick1_DblClick();
        EXPECT_TRUE(pdv::frmColoreLoaded());
        return pdv::frmColore();
    }
    void TearDown() override {
        pdv::Unload_frmColore();
        processDeferredDeletes();
        OnEditor::TearDown();
    }
};

TEST_F(OnSymbols, AClassOpensWithItsColourAndThePolygonTargets) {
    Editor& e = seas();
    const long colour = e.flxSimboli->CellBackColorAt(4, 1);
    Colore& c = openClass(e, 1);
    EXPECT_EQ(c.windowTitle(), "Colore");
    ASSERT_TRUE(c.windowHandle());
    EXPECT_EQ(c.windowHandle()->transientParent(), e.windowHandle());
    EXPECT_TRUE(c.PerClasse());
    EXPECT_EQ(c.RigaClasse(), 4);
    EXPECT_EQ(pdv::Legenda::get().gIndiceClasse, 1);
    EXPECT_EQ(pdv::Legenda::get().gColoreSimbolo, colour);
    EXPECT_TRUE(pdv::Legenda::get().gColoreAperto);
    EXPECT_EQ(c.cboColore->ListCount(), 2);
    EXPECT_EQ(c.cboColore->List(1), "Bordo");
    EXPECT_FALSE(c.picCol[0]->isHidden());
    for (int i = 0; i < 42; ++i)
        EXPECT_EQ(c.picCol[size_t(i)]->BackColor(), pdv::ColoreTavolozza(i));
    EXPECT_TRUE(e.cmdOk->isEnabled());
    EXPECT_EQ(c.Buttons("Tavolozza")->toolTip(), "Tavolozza dei colori");
}

TEST_F(OnSymbols, PalettePicksWriteTheClassCellAndLists) {
    Editor& e = seas();
    Colore& c = openClass(e, 0);
    c.picCol_Click(5); // black
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), 1);
    c.picCol_Click(8);
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), rgb(255, 0, 0));
    EXPECT_EQ(c.picCol[8]->Cornice(), 1);
    EXPECT_EQ(c.picCol[5]->Cornice(), 0);
    c.picCol_Click(0); // no fill
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), e.flxSimboli->BackColor());
    EXPECT_EQ(e.lstStili.List(0), "1");
    c.picCol_Click(20); // a colour again: filled again
    EXPECT_EQ(e.lstStili.List(0), "0");
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), rgb(0, 0, 255));

    // The outline.
    c.cboColore->setListIndex(1);
    EXPECT_FALSE(c.Buttons("Campitura")->isEnabled());
    c.picCol_Click(14);
    EXPECT_EQ(e.lstOutcolor.List(0), QString::number(rgb(0, 255, 0)));
    EXPECT_EQ(e.lstOutline.List(0), "1");
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), rgb(0, 0, 255)); // the fill stays
    c.picCol_Click(0);
    EXPECT_EQ(e.lstOutline.List(0), "0");
    c.cboColore->setListIndex(0);
    EXPECT_TRUE(c.Buttons("Campitura")->isEnabled());
    // The other classes are untouched.
    EXPECT_EQ(e.lstOutline.List(1), "1");
    EXPECT_EQ(e.lstStili.List(1), "0");
}

TEST_F(OnSymbols, EveryPickStaysOnTheClassTheEditorOpenedOn) {
    Editor& e = seas();
    const long third = e.flxSimboli->CellBackColorAt(6, 1);
    Colore& c = openClass(e, 0);
    // A click on another row's label while the editor is open.
    e.flxSimboli->setRow(6);
    e.flxSimboli->setCol(4);
    e.flxSimboli_Click();
    ASSERT_TRUE(pdv::frmModFlxLoaded());
    pdv::frmModFlx().cmdAnnulla_Click();
    processDeferredDeletes();
    c.picCol_Click(8);
    c.tolTavolozza_ButtonClick("Campitura");
    c.picPoligono_Click(3);
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), rgb(255, 0, 0));
    EXPECT_EQ(e.lstStili.List(0), "3");
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(6, 1), third);
    EXPECT_EQ(e.lstStili.List(2), "0");
}

TEST_F(OnSymbols, ADoubleClickOnAnotherSwatchReopensOnThatClass) {
    Editor& e = seas();
    openClass(e, 0);
    Colore& again = openClass(e, 2);
    processDeferredDeletes();
    ASSERT_TRUE(pdv::frmColoreLoaded());
    EXPECT_EQ(&pdv::frmColore(), &again);
    EXPECT_EQ(again.RigaClasse(), 6);
    EXPECT_TRUE(again.PerClasse());
    // A double click elsewhere opens nothing new.
    e.flxSimboli->setRow(6);
    e.flxSimboli->setCol(3);
    e.flxSimboli_DblClick();
    EXPECT_EQ(&pdv::frmColore(), &again);
}

TEST_F(OnSymbols, ApplyKeepsASwitchedOffBorder) {
    Editor& e = openEditor("mari");
    Colore& c = openSingle(e);
    EXPECT_FALSE(c.PerClasse());
    c.cboColore->setListIndex(1);
    c.tolTavolozza_ButtonClick("Tavolozza");
    c.picCol_Click(0); // no border
    EXPECT_EQ(e.shape->BorderStyle(), 0);
    c.cboColore->setListIndex(0);
    c.picCol_Click(8);
    c.cmdTavolozzaApplica_Click();
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmColoreLoaded());
    EXPECT_FALSE(pdv::Legenda::get().gColoreAperto);
    EXPECT_EQ(e.shape->BorderStyle(), 0);
    EXPECT_EQ(long(e.shape->FillColor()), rgb(255, 0, 0));
    apply();
    const auto& s = main_->MapMain->Layers(QString("mari")).Symbol();
    EXPECT_FALSE(s.Outline);
    EXPECT_EQ(s.Color, rgb(255, 0, 0));
    EXPECT_EQ(iniValue("mari", "OUTLINE"), "0");
}

TEST_F(OnSymbols, APolygonStyleSwatchAndTheOutlineSwitch) {
    Editor& e = seas();
    Colore& c = openClass(e, 1);
    c.tolTavolozza_ButtonClick("Campitura");
    EXPECT_FALSE(c.fraCampitura[2]->isHidden());
    EXPECT_EQ(c.windowTitle(), "Poligoni");
    c.picPoligono_Click(6);
    EXPECT_EQ(e.lstStili.List(1), "6");
    EXPECT_EQ(c.shpColore->FillStyle(), 6);
    c.picPoligono_Click(9); // a grey: only the frame moves
    EXPECT_EQ(e.lstStili.List(1), "6");
    EXPECT_EQ(c.picPoligono[9]->Cornice(), 1);
    EXPECT_EQ(c.picPoligono[6]->Cornice(), 0);
    c.picPoligono_Click(1);
    EXPECT_EQ(e.lstStili.List(1), "1");
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(4, 1), e.flxSimboli->BackColor());
    // The outline through the style page, with the target "Bordo".
    c.tolTavolozza_ButtonClick("Tavolozza");
    c.cboColore->setListIndex(1);
    const auto before = main_->MapMain->Layers(QString("mari")).Renderer();
    c.picPoligono_Click(1);
    EXPECT_EQ(e.lstOutline.List(1), "0");
    EXPECT_EQ(e.chkOutline->Value(), 0);
    c.picPoligono_Click(0);
    EXPECT_EQ(e.lstOutline.List(1), "1");
    EXPECT_EQ(e.chkOutline->Value(), 1);
    EXPECT_EQ(main_->MapMain->Layers(QString("mari")).Renderer(), before);
}

TEST_F(OnSymbols, AColourOnADashedLineClassKeepsItsStyle) {
    Editor& e = openEditor("fiumi");
    chooseType(1);
    chooseField("LUNGHEZZA IN KM");
    ASSERT_GT(e.flxSimboli->Rows(), 4);
    e.lstStili.RemoveItem(0);
    e.lstStili.AddItem("1", 0);
    pdv::Utility::get().gCampituraScelta = 4;
    Colore& c = openClass(e, 0);
    EXPECT_TRUE(c.picCol[0]->isHidden());
    EXPECT_EQ(c.cboColore->ListCount(), 1);
    EXPECT_EQ(c.lin1->BorderStyle(), 2); // dashed
    c.picCol_Click(8);
    EXPECT_EQ(e.lstStili.List(0), "1");
    EXPECT_EQ(pdv::Legenda::get().gStileSimbolo, 1);
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), rgb(255, 0, 0));
    c.tolTavolozza_ButtonClick("Campitura");
    EXPECT_EQ(c.windowTitle(), "Linee");
    c.picLinea_Click(2); // the dotted line, code 3
    EXPECT_EQ(e.lstStili.List(0), "3");
    EXPECT_EQ(c.lin2->BorderStyle(), 4);
}

struct SizeCase {
    const char* layer;
    int stored;
    const char* shown;
    int kept;
};

TEST_F(OnSymbols, SizeListsOpenOnTheNearestSize) {
    const SizeCase cases[] = {
        {"citta", 24, "24", 24}, {"citta", 0, "2", 2}, {"citta", 5, "4", 4},
        {"fiumi", 3, "3", 3},    {"fiumi", 15, "10", 10},
    };
    for (const SizeCase& s : cases) {
        SCOPED_TRACE(std::string(s.layer) + " " + std::to_string(s.stored));
        main_->MapMain->Layers(QString(s.layer)).Symbol().Size = s.stored;
        Editor& e = openEditor(s.layer);
        Colore& c = openSingle(e);
        const bool points = QString(s.layer) == "citta";
        pdv::win::ListComboBox* list = points ? c.cboPuntiMisura : c.cboLineaSize;
        EXPECT_EQ(list->Text(), s.shown);
        EXPECT_EQ(points ? pdv::Legenda::get().gDimensioneSimbolo
                         : pdv::Legenda::get().gSpessoreLinea,
                  s.kept);
        if (!points) {
            list->setListIndex(0); // "0.1"
            EXPECT_EQ(pdv::Legenda::get().gSpessoreLinea, 0);
        }
        pdv::Unload_frmColore();
        closeEditor();
    }
}

TEST_F(OnSymbols, AMarkerSwatchAndSizeOfAPointClass) {
    Editor& e = openEditor("citta");
    chooseType(1);
    // The region code: twenty values.
    int field = -1;
    for (int i = 0; i < e.cboCampo->ListCount(); ++i)
        if (e.cboCampo->List(i).contains("REG", Qt::CaseInsensitive))
            field = i;
    ASSERT_GE(field, 0);
    e.cboCampo->setListIndex(field);
    ASSERT_GT(e.flxSimboli->Rows(), 4);
    e.lstDimensione.RemoveItem(0);
    e.lstDimensione.AddItem("24", 0);
    Colore& c = openClass(e, 0);
    EXPECT_EQ(c.cboPuntiMisura->Text(), "24");
    EXPECT_EQ(e.lstDimensione.List(0), "24");
    c.picPoint_Click(3);
    EXPECT_EQ(e.lstStili.List(0), "3");
    EXPECT_FALSE(c.linCroce1->isHidden());
    EXPECT_TRUE(c.shpPunto->isHidden());
    c.cboPuntiMisura->setListIndex(4);
    EXPECT_EQ(e.lstDimensione.List(0), "8");
    EXPECT_EQ(e.lstDimensione.List(1), "4");
}

} // namespace
} // namespace classtest
