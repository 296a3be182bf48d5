#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWindow>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "classification/AnteprimaSimbolo.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmRGB.h"
#include "fennic/IUserControl1.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/ListComboBox.h"
#include "services/Legenda.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

TEST(CustomColourLevel, NumbersFromZeroTo255RoundedHalfToEven) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"255", 255},         {"0", 0},             {"256", std::nullopt}, {"-1", std::nullopt},
        {"", std::nullopt},   {"abc", std::nullopt}, {"12,5", 12},         {"13,5", 14},
        {"1,2,3", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(pdv::LivelloColore(text), expected) << text;
}

class OnCustomColour : public OnEditor {
protected:
    // The symbol editor on the seas' first class, and the custom-colour editor from it.
    class pdv::frmRGB& open(Editor& e) {
        e.flxSimboli->setRow(2);
        e.flxSimboli->setCol(1);
        e.flxSimboli_DblClick();
        pdv::frmColore().cmdColoriPers_Click();
        EXPECT_TRUE(pdv::frmRGBLoaded());
        return pdv::frmRGB();
    }
    Editor& seas() {
        Editor& e = openEditor("mari");
        chooseType(1);
        chooseField("MARE");
        return e;
    }
    void TearDown() override {
        pdv::Unload_frmRGB();
        pdv::Unload_frmColore();
        processDeferredDeletes();
        OnEditor::TearDown();
    }
};

TEST_F(OnCustomColour, OpensSeededAndKeepsBothEditorsDisabled) {
    Editor& e = seas();
    e.flxSimboli->setCellBackColorAt(2, 1, 10 + 256 * 20 + 65536 * 30);
    class pdv::frmRGB& rgb = open(e);
    EXPECT_EQ(rgb.windowTitle(), "Colori personalizzati");
    EXPECT_EQ(rgb.sldRed->value(), 10);
    EXPECT_EQ(rgb.txtGreen->text(), "20");
    EXPECT_EQ(rgb.sldBlu->value(), 30);
    EXPECT_FALSE(pdv::frmColore().isEnabled());
    EXPECT_FALSE(e.isEnabled());
    ASSERT_TRUE(rgb.windowHandle());
    EXPECT_EQ(rgb.windowHandle()->transientParent(), pdv::frmColore().windowHandle());
    rgb.close(); // the close box: as Annulla
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmRGBLoaded());
    EXPECT_TRUE(pdv::frmColore().isEnabled());
    EXPECT_TRUE(e.isEnabled());
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), 10 + 256 * 20 + 65536 * 30);
}

struct BoxCase {
    const char* typed;
    bool accepted;
    int slider; // after Enter
};

TEST_F(OnCustomColour, NumbersConfirmedWithEnter) {
    Editor& e = seas();
    class pdv::frmRGB& rgb = open(e);
    rgb.txtRed->setText("100");
    rgb.txtRed_KeyDown(13);
    const BoxCase cases[] = {
        {"255", true, 255}, {"256", false, 255}, {"-1", false, 255}, {"", false, 255},
        {"abc", false, 255}, {"12,5", true, 12}, {"13,5", true, 14},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString before = QString::number(rgb.intRed);
        rgb.txtRed->setText(c.typed);
        pdvtest::ScriptedDialogs dialogs;
        if (!c.accepted)
            dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        rgb.txtRed_KeyDown(13);
        EXPECT_EQ(rgb.sldRed->value(), c.slider);
        EXPECT_EQ(rgb.intRed, c.slider);
        if (!c.accepted) {
            ASSERT_EQ(dialogs.calls().size(), 1);
            EXPECT_EQ(dialogs.calls()[0].text, "Valore non valido");
            EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
            EXPECT_EQ(rgb.txtRed->text(), before);
        }
        EXPECT_EQ(rgb.Colore() & 0xFF, c.slider);
    }
    // Another key than Enter does nothing.
    rgb.txtRed->setText("77");
    rgb.txtRed_KeyDown(65);
    EXPECT_EQ(rgb.sldRed->value(), 14);
}

TEST_F(OnCustomColour, OkTakesTheSlidersNotAnUnconfirmedBox) {
    Editor& e = seas();
    class pdv::frmRGB& rgb = open(e);
    rgb.sldRed->setValue(200);
    rgb.sldGreen->setValue(100);
    rgb.sldBlu->setValue(50);
    EXPECT_EQ(rgb.txtGreen->text(), "100");
    rgb.txtBlu->setText("250"); // no Enter
    rgb.cmdPersonalizzaOK->click();
    processDeferredDeletes();
    const long c = 200 + 256 * 100 + 65536 * 50;
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), c);
    EXPECT_EQ(pdv::Legenda::get().gColoreSimbolo, c);
    EXPECT_EQ(pdv::frmColore().shpColore->FillColor(), c);
    EXPECT_TRUE(e.isEnabled());
    EXPECT_TRUE(pdv::frmColore().isEnabled());
}

TEST_F(OnCustomColour, BlackInClassModeIsStoredAsOne) {
    Editor& e = seas();
    class pdv::frmRGB& rgb = open(e);
    rgb.Semina(0);
    rgb.cmdPersonalizzaOK_Click();
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), 1);
    EXPECT_EQ(pdv::Legenda::get().gColoreSimbolo, 0);
    EXPECT_EQ(long(e.shape->FillColor()), 0);
}

TEST_F(OnCustomColour, AnOutlineColourGoesToTheClassLists) {
    Editor& e = seas();
    e.flxSimboli->setRow(2);
    e.flxSimboli->setCol(1);
    e.flxSimboli_DblClick();
    pdv::frmColore().cboColore->setListIndex(1);
    pdv::frmColore().cmdColoriPers_Click();
    class pdv::frmRGB& rgb = pdv::frmRGB();
    rgb.Semina(65280);
    const long fill = e.flxSimboli->CellBackColorAt(2, 1);
    rgb.cmdPersonalizzaOK_Click();
    EXPECT_EQ(e.lstOutcolor.List(0), "65280");
    EXPECT_EQ(e.lstOutline.List(0), "1");
    EXPECT_EQ(pdv::Legenda::get().gColoreBordo, 65280);
    EXPECT_EQ(e.flxSimboli->CellBackColorAt(2, 1), fill);
}

} // namespace
} // namespace classtest
