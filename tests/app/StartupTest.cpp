// Start-up: the splash, the single running copy, the settings files of a first start, the
// default project in the map and the window's state when the user gets it.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "AppFixture.h"
#include "app/Main.h"
#include "app/SingleInstance.h"
#include "app/frmBanner.h"
#include "app/frmMain.h"
#include "platform/base/AppPath.h"
#include "platform/win/Pointer.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

using namespace pdv;
using apptest::AppTest;
using apptest::WaitFor;
using win::DialogKind;
using win::MsgBoxIcon;
using win::MsgBoxResult;

namespace {

QStringList iniFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(AppTest, MainShowsTheSplashThenTheLoadedMainWindowMaximised) {
    Main();
    ASSERT_TRUE(frmBannerLoaded());
    EXPECT_TRUE(frmBanner().isVisible());
    // Its whole time: a coarse timer may end it 5 % early.
    EXPECT_EQ(frmBanner().Timer1->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(win::IsHourglass());
    EXPECT_FALSE(frmMainLoaded()); // the splash's timer loads it

    ASSERT_TRUE(WaitFor([] { return frmMainLoaded() && frmMain().isVisible(); }));
    EXPECT_TRUE(WaitFor([] { return !frmBannerLoaded(); }));
    EXPECT_FALSE(win::IsHourglass());
    class frmMain& w = frmMain();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.windowTitle(), "Pendova");
    EXPECT_EQ(endRequests_, 0);
}

TEST_F(AppTest, FirstStartWritesTheDefaultSettingsFilesAndCopiesThemIntoSupporto) {
    ASSERT_TRUE(iniFiles(file("originali")).isEmpty());
    startMain();

    const QStringList written = iniFiles(file("originali"));
    EXPECT_EQ(written.size(), 39);
    EXPECT_FALSE(written.contains("cmont_19.ini"));
    EXPECT_TRUE(written.contains("comu_19.ini"));
    EXPECT_TRUE(written.contains("cmont_20.ini"));

    const QByteArray expected = "[CMONT_07]\r\n"
                                "JOIN=-1^-1^-1^-1^-1^-1^\r\n"
                                "STRUCTJOIN=*^\r\n"
                                "WORKSPACE=Italia/07\r\n"
                                "BASE=cmont_07.shp^cmont_07^\r\n"
                                "SIMBOLO=2^0^0^56320^33554432^\r\n"
                                "LABEL=*\r\n"
                                "TIPOCLASSIFICAZIONE=0\r\n"
                                "CAMPO=I010^0^0^0^\r\n"
                                "CLASSIFICAZIONE=0\r\n"
                                "OUTLINE=1\r\n"
                                "VISIBILE=0\r\n";
    EXPECT_EQ(readAll(file("originali/cmont_07.ini")), expected);
    const QByteArray comu = readAll(file("originali/comu_19.ini"));
    EXPECT_TRUE(comu.startsWith("[COMU_19]\r\n"));
    EXPECT_TRUE(comu.contains("\r\nSIMBOLO=2^0^0^16776960^33554432^\r\n"));
    EXPECT_TRUE(comu.contains("\r\nCAMPO=0^0^0^0^\r\n"));

    // Every pristine settings file is in the support folder, as it was written.
    for (const QString& name : written)
        EXPECT_EQ(readAll(file("Supporto/" + name)), readAll(file("originali/" + name)))
            << name.toStdString();
}

TEST_F(AppTest, AStartWithPristineSettingsFilesWritesNoDefaults) {
    QFile own(file("originali/comuni.ini"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("[comuni]\r\nVISIBILE=0\r\n");
    own.close();
    startMain();
    EXPECT_EQ(iniFiles(file("originali")), QStringList{"comuni.ini"});
}

TEST_F(AppTest, TheDefaultProjectIsOnTheMapWithTheTopLegendEntryActive) {
    class frmMain& w = startMain();
    ASSERT_FALSE(w.loadRefused());
    const int n = w.MapMain->Layers().Count();
    ASSERT_EQ(n, 13);
    EXPECT_EQ(w.MapLegend1->entryCount(), n);
    EXPECT_EQ(w.MapLegend1->ActiveEntry(), n - 1);
    EXPECT_EQ(w.MapMain->Layers(n - 1).Name(), "commont");
    EXPECT_EQ(Legenda::get().TemaAttivo, "commont");
    // The default project's visibility: mountain communities shown, municipalities not.
    EXPECT_TRUE(w.MapMain->Layers("commont").Visible());
    EXPECT_FALSE(w.MapMain->Layers("comuni").Visible());

    // The view holds the extent the project stores (the map widens the other direction).
    const map::MapRectObj e = w.MapMain->Extent();
    EXPECT_LE(e.Edge1(), 285674 + 1);
    EXPECT_GE(e.Edge3(), 1337408 - 1);
    EXPECT_LE(e.Edge4(), 3907573 + 1);
    EXPECT_GE(e.Edge2(), 5245267 - 1);

    const ModPendova& mod = ModPendova::get();
    EXPECT_TRUE(mod.bolStruttureCaricate);
    EXPECT_FALSE(mod.arrStrutture.empty());
    EXPECT_EQ(mod.strCodiceCategoria, "00");
    EXPECT_EQ(mod.CodiceIndicatore, "I000");
    EXPECT_EQ(Utility::get().dblScalaMinima, 1600);
    EXPECT_DOUBLE_EQ(w.dblEstensioneMinima, 258.34);
    EXPECT_EQ(w.gFontEtichette, "Arial");
    EXPECT_FALSE(w.bolInCaricamento);
    EXPECT_FALSE(w.bolTooltip);
}

TEST_F(AppTest, TheRegionListMatchesItsHiddenCodesAndStartsOnAllOfItaly) {
    class frmMain& w = startMain();
    ASSERT_EQ(w.cboRegioni->count(), 21);
    ASSERT_EQ(w.lstCodiciRegione->count(), 21);
    EXPECT_FALSE(w.lstCodiciRegione->isVisible());
    EXPECT_EQ(w.cboRegioni->currentIndex(), 0);
    EXPECT_EQ(w.cboRegioni->itemText(0), "<Tutta l'Italia>");
    EXPECT_EQ(w.lstCodiciRegione->item(0)->text(), "00");
    EXPECT_EQ(w.cboRegioni->itemText(15), "SICILIA");
    EXPECT_EQ(w.lstCodiciRegione->item(15)->text(), "19");
    EXPECT_EQ(w.cboRegioni->itemText(19), "VALLE D'AOSTA");
    EXPECT_EQ(w.lstCodiciRegione->item(19)->text(), "02");
}

TEST_F(AppTest, CommandStatesAfterStartFollowTheActiveLayer) {
    class frmMain& w = startMain();
    auto button = [&](const char* key) -> QAction& { return w.tolMain->Buttons(key); };

    for (const char* key : {"cerca", "query", "info", "zoomtema", "dbf", "legenda", "apri", "salva",
                            "stampa", "esporta", "label", "totale", "uscita"})
        EXPECT_TRUE(button(key).isEnabled()) << key;
    for (QAction* item : {w.mnuTrova, w.mnuQuery, w.mnuApriTabella, w.mnulegenda, w.mnuInsEtichette,
                          w.mnuApriProgetto, w.mnuSalvaProgetto})
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();

    // The start view is in the history, yet going back is not offered.
    EXPECT_EQ(Utility::get().stkExtent.Count(), 1);
    EXPECT_FALSE(button("zoomprec").isEnabled());
    EXPECT_FALSE(w.mnuZoomPrec->isEnabled());
    EXPECT_FALSE(button("nolabel").isEnabled());
    EXPECT_FALSE(w.mnuElimEtichette->isEnabled());
    EXPECT_FALSE(w.mnuElimJoin->isEnabled());
    EXPECT_EQ(Utility::get().intChiaveEtichetta, 0);

    EXPECT_TRUE(button("info").isChecked());
    for (const char* key : {"zoomin", "zoomout", "pan", "tooltip"})
        EXPECT_FALSE(button(key).isChecked()) << key;
    EXPECT_EQ(w.MouseIcon(), 101);

    // A later view change offers the way back.
    w.tolMain->click("zoomoutfix");
    EXPECT_TRUE(button("zoomprec").isEnabled());
    EXPECT_TRUE(w.mnuZoomPrec->isEnabled());
}

TEST_F(AppTest, ASecondCopyShowsItsSplashThenRefusesAndTouchesNothing) {
    QLockFile running(app::LockFilePath());
    ASSERT_TRUE(running.tryLock(0));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    const QStringList supporto = iniFiles(file("Supporto"));
    // The running copy may be writing this very moment.
    const QString writing = file("Supporto/comuni.ini.Ab3dE9");
    ASSERT_TRUE(QFile(writing).open(QIODevice::WriteOnly));

    Main();
    EXPECT_TRUE(frmBanner().isVisible());
    ASSERT_TRUE(WaitFor([&] { return endRequests_ > 0; }));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "L'applicazione è già in esecuzione.");
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_TRUE(frmMain().loadRefused());
    EXPECT_FALSE(frmMain().isVisible());
    EXPECT_EQ(frmMain().MapMain->Layers().Count(), 0);
    EXPECT_TRUE(iniFiles(file("originali")).isEmpty());
    EXPECT_EQ(iniFiles(file("Supporto")), supporto);
    EXPECT_TRUE(QFile::exists(writing));
}

TEST_F(AppTest, TheLockLivesInTheProgramFolderWhateverTheTemporaryFolder) {
    const QByteArray tmpdir = qgetenv("TMPDIR");
    QTemporaryDir other;
    // A copy started with another temporary folder holds the program folder's lock.
    QLockFile running(file("pendova.lock"));
    ASSERT_TRUE(running.tryLock(0));
    qputenv("TMPDIR", other.path().toLocal8Bit());
    EXPECT_FALSE(app::PrimaCopia());
    running.unlock();
    EXPECT_TRUE(app::PrimaCopia());
    EXPECT_TRUE(QFile::exists(file("pendova.lock")));
    EXPECT_TRUE(QDir(other.path()).isEmpty());
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
}

TEST_F(AppTest, TemporaryFilesOfACrashedCopyAreRemovedAtTheNextStart) {
    const QStringList leftovers = {"Supporto/comuni.new",           "Supporto/comuni.ini.Ab3dE9",
                                   "Supporto/.copia-x1Y2z3",        "Italia/.copia-Qw12Er",
                                   "Italia/comuni.dbf.zX9y8W",      "Italia/05/cmont_05.dbf.a1B2c3",
                                   "Italia/05/cmont_05.cpg.a1B2c3", "dati/TempRpt.vrd.Zz0000"};
    const QStringList kept = {"Supporto/note.txt", "Italia/comuni.dbf",
                              "Italia/05/leggimi.new.txt"};
    for (const QString& name : leftovers + kept) {
        QFile f(file(name));
        if (!f.exists()) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        }
    }
    class frmMain& w = startMain();
    EXPECT_FALSE(w.loadRefused());
    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(file(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(file(name))) << name.toStdString();
}

TEST_F(AppTest, TheLockOfACrashedCopyDoesNotKeepTheProgramOut) {
    // A lock left by a process that no longer exists.
    QProcess gone;
    gone.start("true", QStringList());
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray contents;
    {
        QLockFile mine(app::LockFilePath());
        ASSERT_TRUE(mine.tryLock(0));
        QFile f(app::LockFilePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contents = f.readAll();
    }
    contents = QByteArray::number(deadPid) + contents.mid(contents.indexOf('\n'));
    QFile stale(app::LockFilePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(contents);
    stale.close();

    class frmMain& w = startMain();
    EXPECT_FALSE(w.loadRefused());
    EXPECT_EQ(endRequests_, 0);
    EXPECT_GT(w.MapMain->Layers().Count(), 0);
}

TEST_F(AppTest, AProgramFolderWithoutItsDatabaseIsReportedAndTheProgramEnds) {
    ASSERT_TRUE(QDir(file("dati")).removeRecursively());
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    Main();
    ASSERT_TRUE(WaitFor([&] { return endRequests_ > 0; }));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Impossibile avviare Pendova: "));
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
    EXPECT_FALSE(frmMainLoaded());
    EXPECT_FALSE(win::IsHourglass());
}
