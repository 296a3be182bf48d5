// "Applica" of the legend editor becomes available when the symbol editor changes the
// symbol, not when it merely opens, changes its target or opens the custom colours.
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmRGB.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/ListComboBox.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

struct PickCase {
    const char* name;
    const char* layer;
    bool classRow; // a class swatch (unique values of the first field) or the single symbol
    std::function<void()> action;
    bool applica;
};

void customColour(bool confirm) {
    pdv::frmColore().cmdColoriPers_Click();
    class pdv::frmRGB& rgb = pdv::frmRGB();
    rgb.Semina(65280);
    if (confirm)
        rgb.cmdPersonalizzaOK_Click();
    else
        rgb.cmdPersonalizzaDel_Click();
    processDeferredDeletes();
}

const PickCase kPickCases[] = {
    {"SwatchOpened", "mari", true, [] {}, false},
    {"SwatchColourPicked", "mari", true, [] { pdv::frmColore().picCol_Click(8); }, true},
    {"SwatchTargetChanged", "mari", true, [] { pdv::frmColore().cboColore->setListIndex(1); },
     false},
    {"CustomColourCancelled", "mari", true, [] { customColour(false); }, false},
    {"CustomColourConfirmed", "mari", true, [] { customColour(true); }, true},
    // A line symbol's width list is placed on the symbol's width as the editor opens.
    {"LinePreviewOpened", "fiumi", false, [] {}, false},
    {"LineWidthPicked", "fiumi", false, [] { pdv::frmColore().cboLineaSize->setListIndex(3); },
     true},
};

class ApplicaAfterPick : public OnEditor, public ::testing::WithParamInterface<PickCase> {
protected:
    void TearDown() override {
        pdv::Unload_frmRGB();
        pdv::Unload_frmColore();
        processDeferredDeletes();
        OnEditor::TearDown();
    }
};

TEST_P(ApplicaAfterPick, OnlyAChangedSymbolEnablesIt) {
    const PickCase& c = GetParam();
    Editor& e = openEditor(c.layer);
    if (c.classRow) {
        chooseType(1);
        chooseField("MARE");
        apply(); // what the classification offered is applied: nothing is left to apply
        ASSERT_FALSE(e.cmdOk->isEnabled());
        e.flxSimboli->setRow(4);
        e.flxSimboli->setCol(1);
        e.flxSimboli_DblClick();
    } else {
        ASSERT_FALSE(e.cmdOk->isEnabled());
        e.ShapeClick1_DblClick();
    }
    ASSERT_TRUE(pdv::frmColoreLoaded());
    c.action();
    EXPECT_EQ(e.cmdOk->isEnabled(), c.applica);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplicaAfterPick, ::testing::ValuesIn(kPickCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace classtest
