// The questions asked when the main window closes, and what each answer does.
#include <QFile>
#include <QFileInfo>

#include "AppFixture.h"
#include "app/frmMain.h"
#include "services/Utility.h"
#include "support/WriteFaults.h"

using namespace pdv;
using apptest::AppTest;
using win::MsgBoxButtons;
using win::MsgBoxIcon;
using win::MsgBoxResult;

TEST_F(AppTest, AnUnchangedProjectOnlyAsksWhetherToQuit) {
    class frmMain& w = startMain();
    w.show();
    struct Case {
        MsgBoxResult answer;
        bool closes;
    };
    for (const Case c : {Case{MsgBoxResult::No, false}, Case{MsgBoxResult::Yes, true}}) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(c.answer);
        const int before = endRequests_;
        EXPECT_EQ(w.close(), c.closes);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Uscire dall'applicazione?");
        EXPECT_EQ(dialogs.calls()[0].buttons, MsgBoxButtons::YesNo);
        EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Question);
        EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
        EXPECT_EQ(endRequests_ - before, c.closes ? 1 : 0);
        EXPECT_EQ(w.isVisible(), !c.closes);
    }
}

TEST_F(AppTest, AChangedProjectAsksToSaveAndCancelKeepsEverything) {
    class frmMain& w = startMain();
    w.show();
    Utility::get().bolProgettoModificato = true;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Cancel);
    EXPECT_FALSE(w.close());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Salvare le modifiche al progetto?");
    EXPECT_EQ(dialogs.calls()[0].buttons, MsgBoxButtons::YesNoCancel);
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Exclamation);
    EXPECT_EQ(endRequests_, 0);
    EXPECT_TRUE(Utility::get().bolProgettoModificato);
}

TEST_F(AppTest, NoToTheSaveQuestionQuitsWithoutSaving) {
    class frmMain& w = startMain();
    w.show();
    Utility::get().bolProgettoModificato = true;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(dialogs.calls().size(), 1); // no file dialog
    EXPECT_EQ(endRequests_, 1);
}

TEST_F(AppTest, YesSavesThenQuitsAndACancelledSaveKeepsTheProgramOpen) {
    class frmMain& w = startMain();
    w.show();
    Utility::get().bolProgettoModificato = true;
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(MsgBoxResult::Yes).cancelFile();
        EXPECT_FALSE(w.close());
        EXPECT_EQ(endRequests_, 0);
        EXPECT_TRUE(Utility::get().bolProgettoModificato);
    }
    const QString project = file("mio.pdv");
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Yes).answerFile(project);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(endRequests_, 1);
    EXPECT_TRUE(QFileInfo(project).isFile());
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
}

TEST_F(AppTest, ASaveOnAFullDiskAtTheExitKeepsTheProgramAndTheOldProjectFile) {
    class frmMain& w = startMain();
    w.show();
    const QString project = file("mio.pdv");
    {
        QFile old(project);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[PDV]\r\nDBFCOMMONT=^\r\n");
    }
    Utility::get().bolProgettoModificato = true;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Yes).answerFile(project).answerMsgBox(MsgBoxResult::Ok);
    {
        pdvtest::FailingWrites full;
        EXPECT_FALSE(w.close());
    }
    EXPECT_EQ(endRequests_, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(Utility::get().bolProgettoModificato);
    ASSERT_EQ(dialogs.calls().size(), 3);
    EXPECT_TRUE(dialogs.calls()[2].text.startsWith("Il progetto non è stato salvato."));
    QFile old(project);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "[PDV]\r\nDBFCOMMONT=^\r\n");
}

TEST_F(AppTest, TheExitCommandsAskTheSameQuestion) {
    class frmMain& w = startMain();
    w.show();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::No).answerMsgBox(MsgBoxResult::No);
    w.mnuEsci->trigger();
    w.tolMain->click("uscita");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[1].text, "Uscire dall'applicazione?");
    EXPECT_TRUE(w.isVisible());
}
