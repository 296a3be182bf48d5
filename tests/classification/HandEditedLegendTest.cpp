#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "app/frmMain.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmModFlx.h"
#include "classification/frmRGB.h"
#include "platform/grid/FlexGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/AttributeTable.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/Renderer.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/win/ListComboBox.h"
#include "services/FileProgetto.h"
#include "services/Legenda.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

// A legend edited by hand in every window, through "Applica", closed, saved and opened again.
TEST_F(OnEditor, AHandEditedLegendIsStoredWholeAndDrawnAfterReopening) {
    class pdv::frmClassificazione& e = openEditor("mari");
    chooseType(1);
    chooseField("MARE");

    // The first class's label.
    e.flxSimboli->setRow(2);
    e.flxSimboli->setCol(4);
    e.flxSimboli_Click();
    pdv::frmModFlx().txtLabel->setText("Stretto e canale");
    pdv::frmModFlx().cmdOk_Click();
    processDeferredDeletes();

    // The second class: red, with a green outline mixed by hand.
    e.flxSimboli->setRow(4);
    e.flxSimboli->setCol(1);
    e.flxSimboli_DblClick();
    pdv::frmColore().picCol_Click(8);
    pdv::frmColore().cboColore->setListIndex(1);
    pdv::frmColore().cmdColoriPers_Click();
    pdv::frmRGB().Semina(65280);
    pdv::frmRGB().cmdPersonalizzaOK_Click();
    processDeferredDeletes();

    // The third class without fill.
    e.flxSimboli->setRow(6);
    e.flxSimboli->setCol(1);
    e.flxSimboli_DblClick();
    pdv::frmColore().picCol_Click(0);
    EXPECT_TRUE(pdv::frmColoreLoaded());

    apply();
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmColoreLoaded()); // "Applica" closes the symbol editor
    EXPECT_EQ(e.Tag, "VR");

    const QStringList seas = {"Canale di Sicilia", "Mar Adriatico", "Mar Ionio",
                              "Mar Ligure",        "Mar Tirreno",   "Mare di Sardegna"};
    QString classes;
    for (int k = 0; k < seas.size(); ++k) {
        const QString label = k == 0 ? QStringLiteral("Stretto e canale") : seas.at(k);
        const long colour = k == 1 ? 255 : pdv::ColoriValoriUnici(int(seas.size()))[size_t(k)];
        const int style = k == 2 ? 1 : 0;
        const long outline = k == 1 ? 65280 : 0;
        classes += QStringLiteral("%1^0^%2^1^%3^%4^%5^%4^|")
                       .arg(label)
                       .arg(style)
                       .arg(colour)
                       .arg(seas.at(k))
                       .arg(outline);
    }
    const QString cartella = pdv::PercorsoDaSalvare(
        pdv::CartellaDelFile(main_->MapMain->Layers(QString("mari")).File()));
    const QStringList expected = {"[mari]",
                                  "JOIN=-1^-1^-1^-1^-1^-1^",
                                  "STRUCTJOIN =*^",
                                  "WORKSPACE=" + cartella,
                                  "BASE=mari.shp^mari^",
                                  "LABEL=*",
                                  "SIMBOLO=2^0^0^16441790^15122070^",
                                  "TIPOCLASSIFICAZIONE=5",
                                  "CAMPO=LABEL^10^6^MARE^",
                                  "CLASSIFICAZIONE=" + classes,
                                  "OUTLINE=1",
                                  "VISIBILE=1"};
    EXPECT_EQ(QString::fromLatin1(iniBytes("mari")), expected.join("\r\n") + "\r\n");

    closeEditor();
    const QString project = folder.file("mano.pdv");
    pdv::ScriviProgetto(project);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project);
        pdv::ApriProgetto();
    }
    auto r = std::dynamic_pointer_cast<pdv::map::ValuesRenderer>(
        main_->MapMain->Layers(QString("mari")).Renderer());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->ValueCount(), 6);
    EXPECT_EQ(r->ValueSymbol(1).Color, 255);
    EXPECT_EQ(r->ValueSymbol(1).OutlineColor, 65280);
    EXPECT_EQ(r->ValueSymbol(2).Style, 1);
    const QStringList labels = main_->MapLegend1->classLabels(entryOf("mari"));
    ASSERT_EQ(labels.size(), 6);
    EXPECT_EQ(labels.at(0), "Stretto e canale");

    // The editor opens again on the hand-edited legend.
    class pdv::frmClassificazione& again = openEditor("mari");
    EXPECT_EQ(again.cboTipoLegenda->ListIndex(), 1);
    EXPECT_EQ(again.flxSimboli->TextMatrix(2, 4), "Stretto e canale");
    EXPECT_EQ(again.flxSimboli->CellBackColorAt(4, 1), 255);
    EXPECT_EQ(again.flxSimboli->CellBackColorAt(6, 1), again.flxSimboli->BackColor());
    EXPECT_EQ(again.lstOutcolor.List(1), "65280");
}

// --- bounds typed by hand, checked by value -------------------------------------------------

// The upper bound typed for a class row, from the grid's present rows ("lo - hi" texts) and
// the column's values in ascending order.
using UpperFor = std::function<QString(const QStringList& rows, const std::vector<double>& v)>;

QString whole(double v) {
    return QString::number(v, 'f', 0);
}

struct TypedBoundCase {
    const char* name;
    int row; // class row, from 0
    UpperFor upper;
    bool refused;
};

const TypedBoundCase kTypedBoundCases[] = {
    {"Lowered", 0, [](const QStringList&, const std::vector<double>& v) { return whole(v[1]); },
     false},
    {"Raised", 1,
     [](const QStringList& rows, const std::vector<double>&) {
         return whole(pdv::ValoreInferiore(rows.at(2)) + 1);
     },
     false},
    {"Decimal", 2,
     [](const QStringList& rows, const std::vector<double>&) {
         return whole(pdv::ValoreInferiore(rows.at(2)) + 1) + ",5";
     },
     false},
    {"NextRowTurnedOver", 0,
     [](const QStringList& rows, const std::vector<double>&) {
         return whole(pdv::ValoreSuperiore(rows.at(1)) + 1);
     },
     true},
    {"LastRowBelowTheLargest", 4,
     [](const QStringList&, const std::vector<double>& v) { return whole(v.back() - 1); }, true},
    {"LastRowRaised", 4,
     [](const QStringList&, const std::vector<double>& v) { return whole(v.back() + 1000); },
     false},
};

class TypedBounds : public OnEditor, public ::testing::WithParamInterface<TypedBoundCase> {
protected:
    void TearDown() override {
        pdv::Unload_frmModFlx();
        processDeferredDeletes();
        OnEditor::TearDown();
    }
};

// What every row says is what is drawn in its colour, on the map and in the main window's
// legend, whatever bound was typed.
TEST_P(TypedBounds, EveryRowShowsExactlyTheValuesDrawnInItsColour) {
    const TypedBoundCase& c = GetParam();
    class pdv::frmClassificazione& e = openEditor("regioni");
    chooseType(2);
    chooseField("POPOLAZIONE LEGALE 2011");
    ASSERT_EQ(e.flxSimboli->Rows(), 2 + 2 * 5);
    pdv::map::LayerObj& layer = main_->MapMain->Layers(QString("regioni"));
    const pdv::map::AttributeTable& table = layer.attributes();
    std::vector<double> values = table.numbers(table.fieldIndex("POP2011"));
    std::sort(values.begin(), values.end());
    auto rows = [&] {
        QStringList texts;
        for (int k = 0; k < 5; ++k)
            texts << e.flxSimboli->TextMatrix(2 * k + 2, 3);
        return texts;
    };
    const QStringList before = rows();

    e.flxSimboli->setRow(2 * c.row + 2);
    e.flxSimboli->setCol(3);
    e.flxSimboli_Click();
    ASSERT_TRUE(pdv::frmModFlxLoaded());
    class pdv::frmModFlx& d = pdv::frmModFlx();
    d.txtEstremoSuperiore->setText(c.upper(before, values));
    {
        pdvtest::ScriptedDialogs dialogs;
        if (c.refused)
            dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        d.cmdOk_Click();
        EXPECT_EQ(dialogs.calls().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_TRUE(dialogs.calls()[0].text.startsWith("ATTENZIONE!"));
            EXPECT_EQ(dialogs.calls()[0].icon, pdv::win::MsgBoxIcon::Critical);
            EXPECT_TRUE(pdv::frmModFlxLoaded());
            EXPECT_EQ(rows(), before); // nothing written
            d.cmdAnnulla_Click();
            return;
        }
    }
    processDeferredDeletes();
    apply();

    const QStringList texts = rows();
    auto r = std::dynamic_pointer_cast<pdv::map::BreaksRenderer>(layer.Renderer());
    ASSERT_TRUE(r);
    for (double v : values) {
        std::vector<int> shown;
        for (int k = 0; k < texts.size(); ++k)
            if (pdv::ValoreInferiore(texts.at(k)) <= v && v <= pdv::ValoreSuperiore(texts.at(k)))
                shown.push_back(k);
        ASSERT_EQ(shown.size(), 1u) << v << " in " << texts.join(" | ").toStdString();
        EXPECT_EQ(r->classOf(v), shown.front()) << v << " in " << texts.join(" | ").toStdString();
    }
    // The main window's legend says what the rows say.
    QStringList labels;
    for (int k = 0; k < 5; ++k)
        labels << e.flxSimboli->TextMatrix(2 * k + 2, 4);
    EXPECT_EQ(labels, texts);
    EXPECT_EQ(main_->MapLegend1->classLabels(entryOf("regioni")), labels);
    // So does the stored legend, which the print legend reads: labels and value texts.
    QStringList storedLabels, storedValues;
    for (const QString& entry :
         iniValue("regioni", "CLASSIFICAZIONE").split('|', Qt::SkipEmptyParts)) {
        const QStringList items = entry.split('^');
        ASSERT_GE(items.size(), 8) << entry.toStdString();
        storedLabels << items.at(0);
        storedValues << items.at(7);
    }
    EXPECT_EQ(storedLabels, labels);
    EXPECT_EQ(storedValues, texts);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedBounds, ::testing::ValuesIn(kTypedBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace classtest
