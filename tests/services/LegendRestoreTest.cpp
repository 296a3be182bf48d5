#include <QFile>
#include <gtest/gtest.h>
#include <memory>

#include "FakeMainWindow.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "services/EditorLegenda.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/RipristinoLegenda.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace {

// An editor that records what the restore chooses in it.
class FakeEditor : public pdv::EditorLegenda {
public:
    FakeEditor() {
        grid.setCols(5);
        grid.setFixedCols(0);
        grid.setRows(2);
        pdv::RegistraEditorLegenda(this);
    }
    ~FakeEditor() { pdv::RegistraEditorLegenda(nullptr); }

    pdv::grid::FlexGrid& flxSimboli() override { return grid; }
    pdv::ListaNascosta& lstStili() override { return stili; }
    pdv::ListaNascosta& lstDimensione() override { return dimensione; }
    pdv::ListaNascosta& lstOutcolor() override { return outcolor; }
    pdv::ListaNascosta& lstOutline() override { return outline; }
    void SelezionaTipoLegenda(int p) override { tipo = p; }
    QStringList VociCampo() const override { return campi; }
    void SelezionaCampo(int p) override { campo = p; }
    void cboCampo_Click() override { ++campoClicks; }
    QStringList VociAltriCampi() const override { return altriCampi; }
    void SelezionaAltriCampi(int p) override { altroCampo = p; }
    void AbilitaAltriCampi(bool e) override { altriAbilitati = e; }
    void ImpostaAltriCampi(int v) override { altriSpunta = v; }
    void AbilitaCategorie(bool e) override { categorieAbilitate = e; }
    void ImpostaColoreAnteprima(long c) override { anteprima = c; }
    void ImpostaNumeroClassi(int p) override {
        if (p < 0 || p > 31)
            throw pdv::AppError(380, "Valore della proprietà non valido.");
        numeroClassi = p;
    }
    void Abilita() override { abilitato = true; }

    pdv::grid::FlexGrid grid;
    pdv::ListaNascosta stili, dimensione, outcolor, outline;
    QStringList campi{"< NESSUNO >"}, altriCampi{"< NESSUNO >"};
    int tipo = -1, campo = -1, campoClicks = 0, altroCampo = -1, altriSpunta = -1;
    int numeroClassi = -1;
    bool altriAbilitati = true, categorieAbilitate = true, abilitato = false;
    long anteprima = -1;
};

class LegendRestore : public ::testing::Test {
protected:
    void SetUp() override {
        pdv::ResetSharedState();
        auto layer = std::make_shared<pdv::map::LayerObj>();
        layer->setFile(folder.file("Italia/mari.shp"));
        window.MapMain().Layers().Add(layer);
    }
    void writeIni(const QString& layer, const QStringList& keys) {
        pdv::base::WriteTextLines(pdv::PercorsoIniTema(layer), QStringList{"[" + layer + "]"} + keys);
    }
    pdvtest::TempProgramFolder folder{QStringLiteral(PENDOVA_SOURCE_DIR "/data")};
    pdvtest::FakeMainWindow window;
    FakeEditor editor;
};

TEST_F(LegendRestore, AClassCountOfZeroClearsTheListsAndAddsNoRows) {
    editor.stili.AddItem("3");
    editor.outline.AddItem("0");
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^255^0^", "TIPOCLASSIFICAZIONE=1",
                      "CAMPO=LABEL^10^0^MARE^", "VISIBILE=1"});
    pdv::RipristinaTemaIni("mari");
    EXPECT_EQ(editor.tipo, 1);
    EXPECT_EQ(editor.grid.Rows(), 2);
    EXPECT_EQ(editor.stili.ListCount(), 0);
    EXPECT_EQ(editor.outline.ListCount(), 0);
    EXPECT_TRUE(pdv::Legenda::get().UsaRendererValori);
}

TEST_F(LegendRestore, AGridOfTwelveRowsGrowsToSevenClasses) {
    editor.grid.setRows(12);
    QString classes;
    for (int i = 0; i < 7; ++i)
        classes += QString("Classe %1^1^%2^1^255^%3^0^%4 - %3^|").arg(i).arg(i == 6 ? 1 : 0).arg(10 * i + 10).arg(10 * i);
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^255^0^", "TIPOCLASSIFICAZIONE=2",
                      "CAMPO=SUP_KMQ^7^7^SUPERFICIE IN KMQ^", "CLASSIFICAZIONE=" + classes,
                      "VISIBILE=1"});
    pdv::RipristinaTemaIni("mari");
    EXPECT_EQ(editor.grid.Rows(), 16);
    EXPECT_EQ(editor.grid.RowHeight(15), 70);
    EXPECT_EQ(editor.numeroClassi, 6);
    EXPECT_TRUE(editor.abilitato);
    EXPECT_EQ(editor.stili.ListCount(), 7);
    EXPECT_EQ(editor.grid.TextMatrix(14, 3), "60 - 70");
    EXPECT_EQ(editor.grid.TextMatrix(14, 4), "Classe 6");
    EXPECT_EQ(editor.grid.CellBackColorAt(12, 1), 255);
    // A polygon class without fill shows the grid's own colour, its lists keep its style.
    EXPECT_EQ(editor.grid.CellBackColorAt(14, 1), editor.grid.BackColor());
    EXPECT_EQ(editor.stili.List(6), "1");
}

TEST_F(LegendRestore, AFileWithoutVisibileHidesTheLayer) {
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^255^0^", "TIPOCLASSIFICAZIONE=0"});
    pdv::RipristinaTemaIni("mari");
    EXPECT_FALSE(window.MapMain().Layers(QString("mari")).Visible());
    EXPECT_EQ(editor.tipo, 0);
    EXPECT_EQ(editor.anteprima, 255);
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^255^0^", "TIPOCLASSIFICAZIONE=0",
                      "VISIBILE=1"});
    pdv::ApplicaTemaIni("mari");
    EXPECT_TRUE(window.MapMain().Layers(QString("mari")).Visible());
}

// The caption a regional legend stored is found whatever its case, under the layer family.
TEST_F(LegendRestore, ARegionalLegendReopensWithItsFieldSelected) {
    pdv::Legenda::get().TemaAttivo = "comu_03";
    EXPECT_EQ(pdv::ChiaveFamigliaCampi("comu_03"), "COMUNI");
    EXPECT_EQ(pdv::ChiaveFamigliaCampi("CMONT_12"), "COMMONT");
    EXPECT_EQ(pdv::ChiaveFamigliaCampi("fiumi"), "fiumi");
    editor.campi << "COMUNE" << "CODICE DELLA PROVINCIA";
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^255^0^", "TIPOCLASSIFICAZIONE=1",
                      "CAMPO=COD_PRO^10^0^Codice della provincia^", "VISIBILE=1"});
    pdv::RipristinaTemaIni("mari");
    EXPECT_EQ(editor.campo, 2);
}

TEST_F(LegendRestore, FailuresAreShownWithTheirNumber) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    pdv::RipristinaTemaIni("nessuno");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("53  ")) << dialogs.calls()[0].text.toStdString();
}

TEST_F(LegendRestore, InvertingTwiceGivesTheColoursBack) {
    pdv::AggiungiRigheSimboli(3);
    ASSERT_EQ(editor.grid.Rows(), 8);
    for (int k = 0; k < 3; ++k)
        editor.grid.setCellBackColorAt(2 * k + 2, 1, 10 + k);
    pdv::InvertiColoriGriglia(3);
    EXPECT_EQ(editor.grid.CellBackColorAt(2, 1), 12);
    EXPECT_EQ(editor.grid.CellBackColorAt(6, 1), 10);
    pdv::InvertiColoriGriglia(3);
    EXPECT_EQ(editor.grid.CellBackColorAt(2, 1), 10);
    pdv::InvertiColoriGriglia(0);
    EXPECT_EQ(editor.grid.CellBackColorAt(4, 1), 11);
}

} // namespace

TEST_F(LegendRestore, AStoredLegendBeyondTheEditorsLimitsIsRefusedOnceAndTheSymbolDrawn) {
    struct Case {
        const char* what;
        int type;
        int classes;
        int countInCampo;
    };
    const Case cases[] = {
        {"100,000 hand-edited classes", 4, 100000, 100000},
        {"32,000 unique values", 1, 32000, 32000},
        {"33 quantiles", 2, 33, 33},
        {"a count that says more than the rows", 3, 5, 40000},
    };
    for (const Case& c : cases) {
        pdv::ResetSharedState();
        QString rows;
        for (int i = 0; i < c.classes; ++i)
            rows += QString("C%1^1^0^1^255^%1^0^%1^|").arg(i);
        // Each case names its own layer caption so that its legend is a new one.
        writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^4227072^0^",
                          QString("TIPOCLASSIFICAZIONE=%1").arg(c.type),
                          QString("CAMPO=SUP_KMQ^7^%1^SUPERFICIE^").arg(c.countInCampo),
                          "CLASSIFICAZIONE=" + rows, "VISIBILE=1"});
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        // Opening the editor and closing it read the stored drawing twice: one message.
        EXPECT_NO_THROW(pdv::ApplicaTemaIni("mari")) << c.what;
        EXPECT_NO_THROW(pdv::ApplicaTemaIni("mari")) << c.what;
        ASSERT_EQ(dialogs.calls().size(), 1) << c.what;
        EXPECT_EQ(dialogs.calls()[0].icon, pdv::win::MsgBoxIcon::Exclamation) << c.what;
        EXPECT_TRUE(dialogs.calls()[0].text.contains("simbolo singolo")) << c.what;
        const pdv::map::LayerObj& layer = window.MapMain().Layers(QString("mari"));
        EXPECT_FALSE(layer.Renderer()) << c.what;
        EXPECT_EQ(layer.Symbol().Color, 4227072) << c.what;
        EXPECT_TRUE(layer.Visible()) << c.what;
    }
    // Within the limits, the stored classes are drawn as ever.
    QString rows;
    for (int i = 0; i < 32; ++i)
        rows += QString("C%1^1^0^1^255^%1^0^%1^|").arg(i);
    writeIni("mari", {"BASE=mari.shp^mari^", "SIMBOLO=2^0^0^4227072^0^", "TIPOCLASSIFICAZIONE=2",
                      "CAMPO=SUP_KMQ^7^32^SUPERFICIE^", "CLASSIFICAZIONE=" + rows,
                      "VISIBILE=1"});
    pdvtest::ScriptedDialogs dialogs;
    pdv::ApplicaTemaIni("mari");
    EXPECT_TRUE(dialogs.calls().empty());
    ASSERT_TRUE(window.MapMain().Layers(QString("mari")).Renderer());
    EXPECT_EQ(window.MapMain().Layers(QString("mari")).Renderer()->classCount(), 32);
}
