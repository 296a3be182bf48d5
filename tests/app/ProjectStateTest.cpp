// The main window tells of the project on its map: after an open that succeeds or fails the
// caption, the modified flag, the region list and the commands match it; a program folder
// that moved, or whose name is of any script, still opens its projects; layers that do not
// load at start-up are named; a refused start ends with an error code.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AppFixture.h"
#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/Utility.h"

using namespace pdv;
using apptest::AppTest;
using apptest::WaitFor;
using win::MsgBoxIcon;
using win::MsgBoxResult;

namespace {

const QString kFallback =
    "Il progetto non può essere aperto.\r\nSarà ripristinato il progetto iniziale.";

class ProjectState : public AppTest {
protected:
    QAction& button(const char* key) const { return w_->tolMain->Buttons(key); }

    // Saves the map as a project with the tool bar.
    void save(const QString& path) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(path);
        w_->tolMain->click("salva");
        ASSERT_TRUE(QFile::exists(path));
    }
    // Opens a project with the menu; a message, when expected, is answered.
    void open(const QString& path, bool message = false) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(path);
        if (message)
            dialogs->answerMsgBox(MsgBoxResult::Ok);
        w_->mnuApriProgetto->trigger();
        if (message) {
            ASSERT_EQ(dialogs.calls().size(), 2);
            EXPECT_EQ(dialogs.calls().at(1).text, kFallback);
        }
    }
    // The layer commands are on, and the window remembers the top entry as the active one.
    void expectTopEntryActive() {
        const int top = w_->MapMain->Layers().Count() - 1;
        ASSERT_GE(top, 0);
        EXPECT_EQ(w_->MapLegend1->ActiveEntry(), top);
        EXPECT_EQ(w_->strVoceAttiva, w_->VoceSenzaNota(w_->MapLegend1->EntryCaption(top)));
        EXPECT_EQ(Legenda::get().TemaAttivo, w_->MapMain->Layers(top).Name());
        for (const char* key : {"cerca", "query", "info", "zoomtema", "dbf", "legenda"})
            EXPECT_TRUE(button(key).isEnabled()) << key;
        for (QAction* item : {w_->mnuTrova, w_->mnuQuery, w_->mnuApriTabella, w_->mnulegenda})
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
    }
    // Starts again in the program folder that AppPath() names now.
    void restart() {
        Unload_frmMain();
        app::RilasciaCopia();
        ResetSharedState();
        w_ = &startMain();
        w_->show();
    }

    class frmMain* w_ = nullptr;
};

} // namespace

TEST_F(ProjectState, AFailedOpenShowsTheDefaultProjectInCaptionFlagRegionAndCommands) {
    w_ = &startMain();
    w_->show();
    save(file("buono.pdv"));
    open(file("buono.pdv"));
    ASSERT_EQ(w_->windowTitle(), "Pendova - buono");
    Utility::get().bolProgettoModificato = true;

    // Its first section shows Veneto in the region list, its second fails.
    base::WriteTextLines(file("guasto.pdv"),
                        {"[PDV]", "DBFCOMMONT=^", "[cmont_05]", "WORKSPACE=Italia/05",
                         "BASE=cmont_05.shp^cmont_05^", "SIMBOLO=2^0^0^56320^33554432^",
                         "VISIBILE=1", "[nessuno]", "WORKSPACE=Italia", "BASE=nessuno.shp^nessuno^",
                         "VISIBILE=1"});
    open(file("guasto.pdv"), true);
    EXPECT_EQ(w_->MapMain->Layers().Count(), 13);
    EXPECT_EQ(w_->windowTitle(), "Pendova");
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
    EXPECT_EQ(w_->cboRegioni->currentIndex(), 0);
    expectTopEntryActive();
    EXPECT_FALSE(win::IsHourglass());
}

TEST_F(ProjectState, ASaveUnderANewNameNamesItInTheCaption) {
    w_ = &startMain();
    w_->show();
    save(file("primo.pdv"));
    EXPECT_EQ(w_->windowTitle(), "Pendova - primo");
    save(file("secondo.pdv"));
    EXPECT_EQ(w_->windowTitle(), "Pendova - secondo");
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
}

TEST_F(ProjectState, AnOpenedProjectWhoseTopLayerIsAnotherOneLeavesItsCommandsOn) {
    w_ = &startMain();
    w_->show();
    // The map shows Veneto, then a project of the whole country comes.
    w_->cboRegioni->setCurrentIndex(20);
    ASSERT_EQ(w_->cboRegioni->currentText(), "VENETO");
    base::WriteTextLines(file("laghi.pdv"), {"[PDV]", "DBFCOMMONT=^", "[laghi]", "WORKSPACE=Italia",
                                            "BASE=laghi.shp^laghi^", "VISIBILE=1"});
    open(file("laghi.pdv"));
    ASSERT_EQ(w_->MapMain->Layers().Count(), 1);
    EXPECT_EQ(w_->windowTitle(), "Pendova - laghi");
    EXPECT_EQ(w_->cboRegioni->currentIndex(), 0);
    expectTopEntryActive();

    // A later rebuild of the legend keeps that entry active.
    w_->MapLegend1->RebuildEntries(QString(), {}, DatabaseAppoggio::Percorso(), QString(),
                                   AppPath());
    EXPECT_EQ(w_->MapLegend1->ActiveEntry(), 0);
}

TEST_F(ProjectState, AProgramFolderMovedAfterItsFirstStartOpensItsSavedProjects) {
    w_ = &startMain();
    w_->show();
    save(file("mio.pdv"));
    // The settings files of the first start name the layer folders relative to the program.
    EXPECT_EQ(base::ProfileFile::load(file("originali/cmont_05.ini")).value("CMONT_05", "WORKSPACE"),
              "Italia/05");
    Unload_frmMain();
    // The first copy has ended: its lock does not travel with the folder.
    pdv::app::RilasciaCopia();

    // The whole folder goes somewhere else, and the old place is gone.
    const QString old = folder_->path();
    auto moved = std::make_unique<pdvtest::TempProgramFolder>(old);
    std::swap(folder_, moved);
    moved.reset();
    SetAppPathForTests(folder_->path());
    ASSERT_FALSE(QDir(old).exists());

    restart();
    open(file("mio.pdv"));
    EXPECT_EQ(w_->windowTitle(), "Pendova - mio");
    ASSERT_EQ(w_->MapMain->Layers().Count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_TRUE(w_->MapMain->Layers(i).File().startsWith(folder_->path() + '/'))
            << w_->MapMain->Layers(i).File().toStdString();
}

TEST_F(ProjectState, AProgramFolderWhoseNameIsOfAnyScriptWorks) {
    QTemporaryDir base;
    const QString path = base.path() + QString::fromUtf8("/Программа Ω 日本");
    ASSERT_TRUE(pdvtest::CopyTree(PENDOVA_SOURCE_DIR "/data", path));
    SetAppPathForTests(path);
    restart();
    EXPECT_EQ(w_->MapMain->Layers().Count(), 13);
    save(path + "/progetto.pdv");
    EXPECT_FALSE(base::ReadTextLines(path + "/progetto.pdv").join('\n').contains('?'));
    open(path + "/progetto.pdv");
    EXPECT_EQ(w_->windowTitle(), "Pendova - progetto");
    EXPECT_EQ(w_->MapMain->Layers().Count(), 13);
    Unload_frmMain();
    SetAppPathForTests(folder_->path());
}

TEST_F(ProjectState, LayersThatDoNotLoadAtStartAreNamedInOneMessage) {
    ASSERT_TRUE(QFile::remove(file("Italia/laghi.shx")));
    {
        QFile shp(file("Italia/fiumi.shp"));
        ASSERT_TRUE(shp.open(QIODevice::WriteOnly));
        shp.write(QByteArray(300, 'x'));
    }
    {
        // The start copies the pristine table over the layer's own.
        QFile dbf(file("originali/mari.dbf"));
        ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
        dbf.write(QByteArray(300, '\xff'));
    }
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w_ = &startMain();
    ASSERT_EQ(dialogs.calls().size(), 1);
    const QString text = dialogs.calls().at(0).text;
    EXPECT_EQ(dialogs.calls().at(0).icon, MsgBoxIcon::Exclamation);
    for (const char* layer : {"laghi", "fiumi", "mari"})
        EXPECT_TRUE(text.contains(QStringLiteral("\r\n- %1: ").arg(layer))) << text.toStdString();
    // What is wrong is said in Italian; GDAL's own words come only after it, as detail.
    EXPECT_TRUE(text.contains("manca il file laghi.shx")) << text.toStdString();
    EXPECT_TRUE(text.contains("fiumi.shp non è uno shapefile valido: il file è danneggiato"))
        << text.toStdString();
    EXPECT_EQ(w_->MapMain->Layers().Count(), 10);
    EXPECT_EQ(w_->MapLegend1->ActiveEntry(), 9);
    EXPECT_EQ(endRequests_, 0);
    EXPECT_FALSE(win::IsHourglass());
}

TEST_F(ProjectState, ARefusedStartEndsWithAnErrorCode) {
    ASSERT_TRUE(QDir(file("dati")).removeRecursively());
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    Main();
    ASSERT_TRUE(WaitFor([&] { return endRequests_ > 0; }));
    EXPECT_NE(app::EndProgramCode(), 0);
}
