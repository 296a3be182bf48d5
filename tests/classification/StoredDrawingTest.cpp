// What "Applica" stores and draws: a field without values stores nothing, a reopened
// project's layer keeps the symbol the user gave it, and bounds typed by hand are drawn as
// typed.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/frmMain.h"
#include "classification/ClassBreaks.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "classification/frmModFlx.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/AttributeTable.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/win/ListComboBox.h"
#include "services/FileProgetto.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

const QString kPopolazione = QStringLiteral("POPOLAZIONE LEGALE 2011");

// Every region's population is Null, in the layer folder and in the pristine copy that
// start-up puts back over it.
class NullPopulation : public OnEditor {
protected:
    void SetUp() override {
        for (const char* dir : {"Italia", "originali"}) {
            auto db = pdv::data::Database::open(folder.file(dir), "DBASE IV");
            db->execute("UPDATE regioni SET POP2011 = NULL");
            db->close();
        }
        OnEditor::SetUp();
    }
};

// Unique values and graduated colours alike: the field holds nothing to classify, so the
// user is told, nothing can be applied, and the stored drawing stays on the map and on disk.
TEST_F(NullPopulation, AFieldWithoutValuesLeavesTheStoredDrawing) {
    const QByteArray stored = iniBytes("regioni");
    for (int type : {1, 2}) {
        Editor& e = openEditor("regioni");
        chooseType(type);
        {
            pdvtest::ScriptedDialogs dialogs;
            dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
            chooseField(kPopolazione);
            ASSERT_EQ(dialogs.calls().size(), 1) << "type " << type;
            EXPECT_EQ(dialogs.calls()[0].text, pdv::classify::NoValuesText());
            EXPECT_EQ(dialogs.calls()[0].icon, pdv::win::MsgBoxIcon::Exclamation);
        }
        EXPECT_EQ(e.flxSimboli->Rows(), 2) << "type " << type;
        // The refused field does not stay chosen.
        EXPECT_EQ(e.cboCampo->ListIndex(), 0) << "type " << type;
        EXPECT_EQ(e.cboCampo->Text(), "< NESSUNO >") << "type " << type;
        EXPECT_FALSE(e.cmdOk->isEnabled()) << "type " << type;
        EXPECT_FALSE(e.cboRamp->isEnabled()) << "type " << type;
        EXPECT_EQ(main_->MapMain->Layers(QString("regioni")).Renderer(), nullptr);
        closeEditor();
        EXPECT_EQ(iniBytes("regioni"), stored) << "type " << type;
        EXPECT_EQ(main_->MapMain->Layers(QString("regioni")).Renderer(), nullptr);
    }
}

// A layer that comes back with a project keeps the single symbol it was saved with, under
// its classes too: "Applica" stores that symbol again, not one the new layer was born with.
TEST_F(OnEditor, AReopenedProjectKeepsTheLayersSymbolThroughApplica) {
    openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    apply();
    closeEditor();
    const QString simbolo = iniValue("mari", "SIMBOLO");
    EXPECT_TRUE(simbolo.endsWith("^0^16441790^15122070^")) << simbolo.toStdString();

    const QString project = folder.file("mari.pdv");
    pdv::ScriviProgetto(project);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project);
        pdv::ApriProgetto();
    }
    const pdv::map::SymbolObj& s = main_->MapMain->Layers(QString("mari")).Symbol();
    EXPECT_EQ(s.Color, 16441790);
    EXPECT_EQ(s.OutlineColor, 15122070);

    openEditor("mari");
    chooseField("< NESSUNO >");
    chooseField("MARE");
    apply();
    EXPECT_EQ(iniValue("mari", "SIMBOLO"), simbolo);
    closeEditor();
    EXPECT_EQ(iniValue("mari", "SIMBOLO"), simbolo);
}

// An upper bound typed in "Modifica Valori" is where the map changes colour: the regions
// above it and below the next row are drawn with the next class, not with the edited one.
TEST_F(OnEditor, AHandEditedUpperBoundIsDrawnAsTyped) {
    Editor& e = openEditor("regioni");
    chooseType(2);
    chooseField(kPopolazione);
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);

    pdv::map::LayerObj& layer = main_->MapMain->Layers(QString("regioni"));
    const pdv::map::AttributeTable& table = layer.attributes();
    std::vector<double> values = table.numbers(table.fieldIndex("POP2011"));
    std::sort(values.begin(), values.end());
    // The first class ends on its second value now: its third and fourth move to class 2.
    const double cut = values[1];
    ASSERT_LT(cut + 1, values[2]);
    e.flxSimboli->setRow(2);
    e.flxSimboli->setCol(3);
    e.flxSimboli_Click();
    ASSERT_TRUE(pdv::frmModFlxLoaded());
    pdv::frmModFlx().txtEstremoSuperiore->setText(QString::number(cut, 'f', 0));
    pdv::frmModFlx().cmdOk_Click();
    processDeferredDeletes();
    apply();

    auto r = std::dynamic_pointer_cast<pdv::map::BreaksRenderer>(layer.Renderer());
    ASSERT_TRUE(r);
    QStringList texts;
    for (int k = 0; k < 5; ++k)
        texts << e.flxSimboli->TextMatrix(2 * k + 2, 3);
    for (double v : values) {
        // The class whose row shows the value, or the next row's for a value between two.
        int shown = 4;
        for (int k = 4; k >= 0; --k)
            if (v <= pdv::ValoreSuperiore(texts.at(k)))
                shown = k;
        EXPECT_EQ(r->classOf(v), shown) << v << " in " << texts.join(" | ").toStdString();
    }
    EXPECT_EQ(r->classOf(values[2]), 1);
}

} // namespace
} // namespace classtest
