#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "platform/win/ToolBar.h"
#include "app/frmMain.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppPath.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/FileProgetto.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/WriteFaults.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

using pdv::win::MsgBoxIcon;

// The user picks "Singolo simbolo" again, as after opening a layer drawn with one symbol.
void chooseSingleAgain(Editor& e) {
    emit e.cboTipoLegenda->activated(0);
}

void execSupport(const QString& sql) {
    auto db = pdv::data::Database::open(pdv::ResolveAppPath(QStringLiteral("dati/pendova.db")));
    db->execute(sql);
}

// The six unique values of the seas' names, as the settings file stores them.
QString seaClasses(const QString& firstLabel = QStringLiteral("Canale di Sicilia")) {
    const QStringList seas = {"Canale di Sicilia", "Mar Adriatico", "Mar Ionio",
                              "Mar Ligure",        "Mar Tirreno",   "Mare di Sardegna"};
    QString out;
    for (int k = 0; k < seas.size(); ++k) {
        const QString label = k == 0 ? firstLabel : seas.at(k);
        out += QStringLiteral("%1^0^0^1^%2^%3^0^%3^|")
                   .arg(label)
                   .arg(pdv::ColoriValoriUnici(int(seas.size()))[size_t(k)])
                   .arg(seas.at(k));
    }
    return out;
}

struct ApplyCase {
    const char* name;
    const char* layer;
    std::function<void(OnEditor&)> before; // before the editor opens
    std::function<void(OnEditor&, Editor&)> edit;
    QStringList expected; // "%F" stands for the layer folder
};

class ApplyWrites : public OnEditor, public ::testing::WithParamInterface<ApplyCase> {
public:
    void chooseTypeFor(int p) { chooseType(p); }
    void chooseFieldFor(const QString& c) { chooseField(c); }
    void writeIniFor(const QString& layer, const QStringList& lines) { writeIni(layer, lines); }
};

const QStringList kMariSingle = {"[mari]",
                                 "JOIN=-1^-1^-1^-1^-1^-1^",
                                 "STRUCTJOIN =*^",
                                 "WORKSPACE=%F",
                                 "BASE=mari.shp^mari^",
                                 "LABEL=*",
                                 "SIMBOLO=2^0^0^16441790^15122070^",
                                 "TIPOCLASSIFICAZIONE=0",
                                 "CAMPO=0^0^0^0^",
                                 "CLASSIFICAZIONE=",
                                 "OUTLINE=1",
                                 "VISIBILE=1"};

QStringList replaced(QStringList lines, int index, const QString& line) {
    lines[index] = line;
    return lines;
}

QStringList mariStored(const QString& structJoin, const QString& label, const QString& outline) {
    return {"[mari]",
            "JOIN=-1^-1^-1^-1^-1^-1^",
            "STRUCTJOIN =" + structJoin,
            "WORKSPACE=Italia",
            "BASE=mari.shp^mari^",
            "SIMBOLO=2^0^0^16441790^15122070^",
            "LABEL=" + label,
            "TIPOCLASSIFICAZIONE=0",
            "CAMPO=0^0^0^0^",
            "CLASSIFICAZIONE=0",
            "OUTLINE=" + outline,
            "VISIBILE=1"};
}

const ApplyCase kApplyCases[] = {
    {"NoLinkRow", "mari", nullptr,
     [](OnEditor& t, Editor&) {
         static_cast<ApplyWrites&>(t).chooseTypeFor(1);
         static_cast<ApplyWrites&>(t).chooseFieldFor("MARE");
     },
     replaced(
         replaced(replaced(kMariSingle, 7, "TIPOCLASSIFICAZIONE=1"), 8, "CAMPO=LABEL^10^6^MARE^"),
         9, "CLASSIFICAZIONE=" + seaClasses())},
    {"SavedLink", "mari",
     [](OnEditor& t) {
         execSupport("INSERT INTO LISTAJOIN (PathDb, NomeDb, NomeTabella, CampoJoinInt, "
                     "CampoJoinExt, ShpCollegato) VALUES ('C:/dati', 'mari.mdb', 'T''1', "
                     "'LABEL', 'NOME', 'mari')");
         static_cast<ApplyWrites&>(t).writeIniFor("mari", mariStored("LABEL^NOME^", "*", "1"));
     },
     [](OnEditor&, Editor& e) { chooseSingleAgain(e); },
     replaced(replaced(kMariSingle, 1, "JOIN=C:/dati^mari.mdb^T'1^LABEL^NOME^mari^"), 2,
              "STRUCTJOIN =LABEL^NOME^")},
    {"LabelsKept", "mari",
     [](OnEditor& t) {
         static_cast<ApplyWrites&>(t).writeIniFor("mari",
                                                  mariStored("*^", "Arial^0^5000^255^LABEL^", "1"));
     },
     [](OnEditor&, Editor& e) { chooseSingleAgain(e); },
     replaced(kMariSingle, 5, "LABEL=Arial^0^5000^255^LABEL^")},
    {"SingleSymbolAfterClassification", "mari", nullptr,
     [](OnEditor& t, Editor&) {
         static_cast<ApplyWrites&>(t).chooseTypeFor(1);
         static_cast<ApplyWrites&>(t).chooseFieldFor("MARE");
         static_cast<ApplyWrites&>(t).chooseTypeFor(0);
     },
     kMariSingle},
    {"LineLayer",
     "fiumi",
     nullptr,
     [](OnEditor&, Editor& e) { chooseSingleAgain(e); },
     {"[fiumi]", "JOIN=-1^-1^-1^-1^-1^-1^", "STRUCTJOIN =*^", "WORKSPACE=%F",
      "BASE=fiumi.shp^fiumi^", "LABEL=*", "SIMBOLO=1^1^0^14446110^0^", "TIPOCLASSIFICAZIONE=0",
      "CAMPO=0^0^0^0^", "CLASSIFICAZIONE=", "OUTLINE=1", "VISIBILE=1"}},
    {"PolygonOutlineOff", "mari",
     [](OnEditor& t) {
         static_cast<ApplyWrites&>(t).writeIniFor("mari", mariStored("*^", "*", "0"));
     },
     [](OnEditor&, Editor& e) { chooseSingleAgain(e); }, replaced(kMariSingle, 10, "OUTLINE=0")},
    // Nothing in the editor sets a polygon's size: the stored item stays as it was.
    {"PolygonKeepsItsStoredSize", "mari",
     [](OnEditor& t) {
         static_cast<ApplyWrites&>(t).writeIniFor(
             "mari",
             replaced(mariStored("*^", "*", "1"), 5, "SIMBOLO=2^3^0^16441790^15122070^"));
     },
     [](OnEditor& t, Editor&) {
         static_cast<ApplyWrites&>(t).chooseTypeFor(1);
         static_cast<ApplyWrites&>(t).chooseFieldFor("MARE");
     },
     replaced(replaced(replaced(replaced(kMariSingle, 6, "SIMBOLO=2^3^0^16441790^15122070^"), 7,
                                "TIPOCLASSIFICAZIONE=1"),
                       8, "CAMPO=LABEL^10^6^MARE^"),
              9, "CLASSIFICAZIONE=" + seaClasses())},
    {"HandTypedTextValues", "mari", nullptr,
     [](OnEditor& t, Editor& e) {
         static_cast<ApplyWrites&>(t).chooseTypeFor(1);
         static_cast<ApplyWrites&>(t).chooseFieldFor("MARE");
         // What the class-row editor leaves after the user typed a label.
         e.flxSimboli->setTextMatrix(2, 4, "Stretto e canale");
         pdv::Legenda::get().LegendaModificata = true;
     },
     replaced(
         replaced(replaced(kMariSingle, 7, "TIPOCLASSIFICAZIONE=5"), 8, "CAMPO=LABEL^10^6^MARE^"),
         9, "CLASSIFICAZIONE=" + seaClasses("Stretto e canale"))},
};

TEST_P(ApplyWrites, TheWholeSettingsFile) {
    const ApplyCase& c = GetParam();
    if (c.before)
        c.before(*this);
    Editor& e = openEditor(c.layer);
    c.edit(*this, e);
    apply();
    const QString folder = pdv::PercorsoDaSalvare(
        pdv::CartellaDelFile(main_->MapMain->Layers(QString(c.layer)).File()));
    const QString expected = c.expected.join("\r\n").replace("%F", folder) + "\r\n";
    EXPECT_EQ(QString::fromLatin1(iniBytes(c.layer)), expected);
    EXPECT_FALSE(e.cmdOk->isEnabled());
    EXPECT_TRUE(e.cmdApply->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyWrites, ::testing::ValuesIn(kApplyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnEditor, AFailedApplyLeavesTheOldFileAndTheEditorUsable) {
    Editor& e = openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    const QByteArray before = iniBytes("mari");
    execSupport("DROP TABLE LISTAJOIN");
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    apply();
    EXPECT_EQ(iniBytes("mari"), before);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
    EXPECT_TRUE(e.cmdApply->isEnabled());
    EXPECT_FALSE(pdv::win::IsHourglass());
}

TEST_F(OnEditor, AfterAnApplyOnAFullDiskTheMapAndLegendShowWhatTheFileHolds) {
    Editor& e = openEditor("mari");
    ASSERT_EQ(iniValue("mari", "TIPOCLASSIFICAZIONE"), "0");
    chooseType(1);
    chooseField("MARE");
    const QByteArray before = iniBytes("mari");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        pdvtest::FailingWrites full;
        apply();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
    }
    EXPECT_EQ(iniBytes("mari"), before);
    // The file holds the single symbol: so do the map and the legend.
    EXPECT_FALSE(main_->MapMain->Layers(QString("mari")).Renderer());
    EXPECT_TRUE(main_->MapLegend1->classLabels(entryOf("mari")).isEmpty());
    EXPECT_EQ(main_->MapLegend1->ActiveEntry(), entryOf("mari"));

    // The editor kept its classes: once the disk has room, they are applied.
    ASSERT_TRUE(e.cmdApply->isEnabled());
    apply();
    EXPECT_EQ(iniValue("mari", "TIPOCLASSIFICAZIONE"), "1");
    const auto renderer = main_->MapMain->Layers(QString("mari")).Renderer();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(main_->MapLegend1->classLabels(entryOf("mari")).size(), renderer->classCount());
    EXPECT_GT(renderer->classCount(), 1);
}

TEST_F(OnEditor, ApplyRefusesAGridThatDisagreesWithTheRenderer) {
    Editor& e = openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    const QByteArray before = iniBytes("mari");
    e.flxSimboli->setRows(10); // four classes left of six
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    apply();
    EXPECT_EQ(iniBytes("mari"), before);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Exclamation);
    EXPECT_TRUE(e.cmdApply->isEnabled());
}

// Opening on the municipalities, unique values on the region code, Applica, Chiudi; the
// project saved and opened again draws the same legend.
TEST_F(OnEditor, AnAppliedLegendSurvivesCloseSaveAndOpen) {
    Editor& e = openEditor("comuni");
    EXPECT_FALSE(main_->isEnabled());
    ASSERT_TRUE(e.windowHandle());
    EXPECT_EQ(e.windowHandle()->transientParent(), main_->windowHandle());
    chooseType(1);
    chooseField("CODICE DELLA REGIONE");
    EXPECT_EQ(e.flxSimboli->Rows(), 2 + 2 * 20);
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "01");
    apply();
    closeEditor();
    EXPECT_FALSE(pdv::frmClassificazioneLoaded());
    EXPECT_TRUE(main_->isEnabled());

    auto renderer = std::dynamic_pointer_cast<pdv::map::ValuesRenderer>(
        main_->MapMain->Layers(QString("comuni")).Renderer());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->ValueCount(), 20);
    EXPECT_EQ(renderer->ValueItem(19), "20");
    const int entry = entryOf("comuni");
    EXPECT_EQ(main_->MapLegend1->classLabels(entry).size(), 20);

    const QString project = folder.file("prova.pdv");
    pdv::ScriviProgetto(project);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project);
        pdv::ApriProgetto();
    }
    auto reopened = std::dynamic_pointer_cast<pdv::map::ValuesRenderer>(
        main_->MapMain->Layers(QString("comuni")).Renderer());
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->ValueCount(), 20);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(reopened->ValueItem(k), renderer->ValueItem(k));
        EXPECT_EQ(reopened->ValueSymbol(k).Color, renderer->ValueSymbol(k).Color);
    }
    EXPECT_EQ(main_->MapLegend1->classLabels(entryOf("comuni")).size(), 20);

    // Opened again, the editor shows the stored drawing.
    Editor& again = openEditor("comuni");
    EXPECT_EQ(again.cboTipoLegenda->ListIndex(), 1);
    EXPECT_EQ(again.cboCampo->Text(), "CODICE DELLA REGIONE");
    EXPECT_EQ(again.flxSimboli->Rows(), 42);
    EXPECT_EQ(again.flxSimboli->CellBackColorAt(2, 1), renderer->ValueSymbol(0).Color);
    EXPECT_EQ(again.Tag, "VR");
}

TEST_F(OnEditor, ClosingWithoutApplyPutsTheStoredDrawingBack) {
    const QByteArray before = iniBytes("mari");
    openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    EXPECT_TRUE(main_->MapMain->Layers(QString("mari")).Renderer());
    closeEditor();
    EXPECT_FALSE(main_->MapMain->Layers(QString("mari")).Renderer());
    EXPECT_EQ(main_->MapMain->Layers(QString("mari")).Symbol().Color, 16441790);
    EXPECT_TRUE(main_->MapLegend1->classLabels(entryOf("mari")).isEmpty());
    EXPECT_EQ(iniBytes("mari"), before);
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(OnEditor, ARefusedCloseKeepsTheEditorAndTheMainWindowDisabled) {
    Editor& e = openEditor("mari");
    pdv::Legenda::get().ParametriIncompleti = true;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    e.cmdApply->click();
    processDeferredDeletes();
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());
    EXPECT_FALSE(main_->isEnabled());
    EXPECT_EQ(dialogs.calls()[0].text,
              "ATTENZIONE: Non sono stati inseriti tutti i parametri necessari per la "
              "classificazione.");
    pdv::Legenda::get().ParametriIncompleti = false;
    closeEditor();
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(OnEditor, AFailingCloseStillUncoversAndEnablesTheMainWindow) {
    openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    QFile::remove(pdv::PercorsoIniTema("mari"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    closeEditor();
    EXPECT_FALSE(pdv::frmClassificazioneLoaded());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_TRUE(main_->MapMain->updatesEnabled());
    EXPECT_TRUE(main_->MapLegend1->updatesEnabled());
    EXPECT_FALSE(pdv::win::IsHourglass());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("mari.ini"));
}

TEST_F(OnEditor, MenuAndToolBarOpenTheEditorOnTheActiveLayer) {
    main_->MapLegend1->setEntryActive(entryOf("mari"), true);
    main_->MapLegend1_ItemClick(entryOf("mari"), 1, 0, 0, 0);
    main_->mnulegenda->trigger();
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());
    EXPECT_EQ(pdv::frmClassificazione().lblTemaAttivo->text(), "MARI");
    EXPECT_FALSE(main_->isEnabled());
    editor_ = &pdv::frmClassificazione();
    closeEditor();
    EXPECT_TRUE(main_->isEnabled());

    main_->tolMain->Buttons("legenda").trigger();
    ASSERT_TRUE(pdv::frmClassificazioneLoaded());
    EXPECT_FALSE(main_->isEnabled());
    editor_ = &pdv::frmClassificazione();
    editor_->close(); // the window's close box
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmClassificazioneLoaded());
    EXPECT_TRUE(main_->isEnabled());
}

TEST_F(OnEditor, AFailedOpeningIsReportedAndLeavesTheMainWindowUsable) {
    QFile::remove(folder.file("controls.reg"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    const int i = entryOf("mari");
    main_->MapLegend1->setEntryActive(i, true);
    main_->MapLegend1_DblClick(i);
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmClassificazioneLoaded());
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_FALSE(pdv::win::IsHourglass());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("Fennic.UserControl1"));
}

TEST_F(OnEditor, UniqueValuesAskAboveFiftyAndRefuseFromFiveHundred) {
    Editor& e = openEditor("comuni");
    e.show();
    chooseType(1);
    chooseField("CODICE DELLA REGIONE");
    apply();
    const auto applied = main_->MapMain->Layers(QString("comuni")).Renderer();
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        chooseField("COMUNE"); // 7,904 names
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("più di 500 valori"));
    }
    EXPECT_EQ(main_->MapMain->Layers(QString("comuni")).Renderer(), applied);
    EXPECT_EQ(e.cboCampo->ListIndex(), 0);
    EXPECT_FALSE(e.cmdOk->isEnabled());
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::No);
        chooseField("CODICE DELLA PROVINCIA"); // 107 provinces
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].buttons, pdv::win::MsgBoxButtons::YesNo);
        EXPECT_EQ(dialogs.calls()[0].defaultButton, 2);
    }
    EXPECT_EQ(main_->MapMain->Layers(QString("comuni")).Renderer(), applied);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Yes);
        chooseField("CODICE DELLA PROVINCIA");
    }
    EXPECT_EQ(e.flxSimboli->Rows(), 2 + 2 * 107);
    EXPECT_TRUE(e.cmdOk->isEnabled());
}

TEST_F(OnEditor, SingleSymbolOfAPointLayerKeepsItsSizeAndStyle) {
    const pdv::map::SymbolObj before = main_->MapMain->Layers(QString("citta")).Symbol();
    Editor& e = openEditor("citta");
    chooseSingleAgain(e);
    apply();
    const pdv::map::SymbolObj after = main_->MapMain->Layers(QString("citta")).Symbol();
    EXPECT_EQ(after.Size, before.Size);
    EXPECT_EQ(after.Style, before.Style);
    EXPECT_EQ(after.Color, before.Color);
}

} // namespace
} // namespace classtest

namespace classtest {
namespace {

TEST_F(OnEditor, AMountainCommunityLayerOpensWithItsCategories) {
    Editor& e = openEditor("commont");
    EXPECT_FALSE(e.fraInizio->isHidden());
    EXPECT_TRUE(e.cboCampo->isHidden());
    EXPECT_FALSE(e.chkAltriCampi->isHidden());
    EXPECT_GT(e.cboCategorie->ListCount(), 0);
    EXPECT_EQ(e.cboCategorie->ListIndex(), -1);
    EXPECT_EQ(e.cboCategorie->Text(), "<SELEZIONARE UNA CATEGORIA>");
    EXPECT_EQ(e.cboIndicatori->Text(), "<SELEZIONARE UN INDICATORE>");
    EXPECT_EQ(e.lblTemaAttivo->text(), "COMUNITÀ MONTANE");
    closeEditor();
    EXPECT_TRUE(main_->isEnabled());
}

} // namespace
} // namespace classtest

namespace classtest {
namespace {

// A regional layer finds its captions under the municipalities' family: it classifies, and
// its stored legend reopens with the field chosen.
TEST_F(OnEditor, ARegionalLegendClassifiesAndReopensWithItsField) {
    main_->cboRegioni->setCurrentIndex(main_->cboRegioni->findText("LOMBARDIA"));
    Editor& e = openEditor("comu_03");
    chooseType(1);
    chooseField("CODICE DELLA PROVINCIA");
    const int rows = e.flxSimboli->Rows();
    EXPECT_GT(rows, 4);
    apply();
    EXPECT_TRUE(iniValue("comu_03", "CAMPO").startsWith("COD_PRO^10^"));
    EXPECT_TRUE(iniValue("comu_03", "CAMPO").endsWith("^CODICE DELLA PROVINCIA^"));
    closeEditor();
    Editor& again = openEditor("comu_03");
    EXPECT_EQ(again.cboCampo->Text(), "CODICE DELLA PROVINCIA");
    EXPECT_EQ(again.flxSimboli->Rows(), rows);
}

// Style 1 of a line class is a dashed line that keeps its colour.
TEST_F(OnEditor, ALineClassOfStyleOneKeepsItsColour) {
    Editor& e = openEditor("fiumi");
    chooseType(1);
    chooseField("LUNGHEZZA IN KM");
    ASSERT_GT(e.flxSimboli->Rows(), 4);
    e.lstStili.RemoveItem(0);
    e.lstStili.AddItem("1", 0);
    e.flxSimboli->setCellBackColorAt(2, 1, 255);
    apply();
    auto r = std::dynamic_pointer_cast<pdv::map::BreaksRenderer>(
        main_->MapMain->Layers(QString("fiumi")).Renderer());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ClassSymbol(0).Style, 1);
    EXPECT_EQ(r->ClassSymbol(0).Color, 255);
}

} // namespace
} // namespace classtest
