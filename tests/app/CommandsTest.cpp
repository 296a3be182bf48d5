// Menu and tool-bar commands: the bar itself, map tools and pointers, hover tips, the view
// commands and the zoom history, printing's check, the about box and the help window.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "AppFixture.h"
#include "app/frmAbout.h"
#include "app/frmGuida.h"
#include "app/frmMain.h"
#include "platform/win/Pointer.h"
#include "printing/frmSelTemi.h"
#include "services/Scala.h"
#include "services/Utility.h"

using namespace pdv;
using apptest::AppTest;
using win::MsgBoxIcon;
using win::MsgBoxResult;

namespace {

class CommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        w_ = &startMain();
        w_->show();
    }
    QAction& button(const char* key) const { return w_->tolMain->Buttons(key); }
    long history() const { return Utility::get().stkExtent.Count(); }

    class frmMain* w_ = nullptr;
};

} // namespace

TEST_F(CommandsTest, TheToolBarHoldsEveryButtonInOrderWithItsTooltip) {
    const QStringList expected = {"apri|Apri Progetto",
                                  "salva|Salva Progetto",
                                  "stampa|Stampa la mappa",
                                  "-",
                                  "totale|Vista globale",
                                  "cerca|Trova",
                                  "query|Query Builder",
                                  "-",
                                  "tooltip|Abilita/disabilita tooltips",
                                  "-",
                                  "info|Informazioni",
                                  "zoomin|Zoom in proporzionale",
                                  "zoomout|Zoom out proporzionale",
                                  "pan|Pan",
                                  "-",
                                  "zoomtema|Zoom al tema",
                                  "zoominfix|Zoom in fisso",
                                  "zoomoutfix|Zoom out fisso",
                                  "zoomprec|Zoom alla vista precedente",
                                  "-",
                                  "label|Aggiungi etichette",
                                  "nolabel|Rimuovi etichette",
                                  "-",
                                  "legenda|Editor della legenda",
                                  "esporta|Esporta mappa",
                                  "-",
                                  "dbf|Accesso alla tabella",
                                  "-",
                                  "uscita|Esce dall'applicazione"};
    QStringList actual;
    for (QAction* a : w_->tolMain->positions()) {
        actual << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + '|' + a->toolTip());
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        }
    }
    EXPECT_EQ(actual, expected);
    EXPECT_TRUE(button("tooltip").isCheckable());
    EXPECT_FALSE(button("zoomprec").isCheckable());
}

TEST_F(CommandsTest, TheMenusCarryTheirCaptionsAndOnlyTheHelpHasAShortcut) {
    QStringList captions;
    for (QAction* top : w_->menuBar()->actions()) {
        captions << top->text();
        for (QAction* item : top->menu()->actions()) {
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
            if (item != w_->mnuGuida) {
                EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
            }
        }
    }
    const QStringList expected = {"&File",
                                  "&Apri Progetto",
                                  "&Salva Progetto",
                                  "-",
                                  "Es&porta mappa",
                                  "S&tampa mappa",
                                  "-",
                                  "&Esci",
                                  "&Visualizza",
                                  "Vista &globale",
                                  "-",
                                  "Zoom &avanti",
                                  "Zoom &indietro",
                                  "Zoom &precedente",
                                  "&Utilità",
                                  "&Trova",
                                  "&Query builder",
                                  "Elimina &Join",
                                  "&Apri tabella",
                                  "Abilita/&disabilita tooltips",
                                  "-",
                                  "&Inserisci etichette",
                                  "&Elimina etichette",
                                  "-",
                                  "Editor della &legenda",
                                  "&?",
                                  "&Guida in linea",
                                  "-",
                                  "Informazioni su..."};
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(w_->mnuGuida->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST_F(CommandsTest, TheMapToolsChangeOnlyThePointerPicture) {
    const map::MapRectObj view = w_->MapMain->Extent();
    struct Case {
        const char* key;
        bool tooltip;
        int icon;
    };
    for (const Case c :
         {Case{"zoomin", false, 104}, Case{"zoomout", false, 105}, Case{"pan", false, 103},
          Case{"pan", true, 102}, Case{"info", true, 101}}) {
        button("tooltip").setChecked(c.tooltip);
        w_->tolMain->click(c.key);
        EXPECT_EQ(w_->MouseIcon(), c.icon) << c.key;
        EXPECT_TRUE(button(c.key).isChecked());
        int pressed = 0;
        for (const char* k : {"info", "zoomin", "zoomout", "pan"})
            pressed += button(k).isChecked() ? 1 : 0;
        EXPECT_EQ(pressed, 1);
    }
    EXPECT_EQ(w_->MapMain->Extent(), view);
    EXPECT_EQ(history(), 1);
}

TEST_F(CommandsTest, HoverTipsFromTheToolBarSetThePointerAndFromTheMenuHideTheBox) {
    // Tool bar, identify tool: the cross on, the arrow off.
    w_->tolMain->click("tooltip");
    EXPECT_TRUE(w_->bolTooltip);
    EXPECT_TRUE(button("tooltip").isChecked());
    EXPECT_EQ(w_->MousePointer(), 2);
    w_->tolMain->click("tooltip");
    EXPECT_FALSE(w_->bolTooltip);
    EXPECT_FALSE(button("tooltip").isChecked());
    EXPECT_EQ(w_->MousePointer(), 0);

    // Tool bar, pan tool: the hand with or without the cross.
    w_->tolMain->click("pan");
    w_->tolMain->click("tooltip");
    EXPECT_EQ(w_->MouseIcon(), 102);
    w_->tolMain->click("tooltip");
    EXPECT_EQ(w_->MouseIcon(), 103);

    // Menu: the flag and the button agree; the pointer stays; off hides the tip box.
    const int pointer = w_->MousePointer();
    w_->mnuTool->trigger();
    EXPECT_TRUE(w_->bolTooltip);
    EXPECT_TRUE(button("tooltip").isChecked());
    w_->picToolTip->show();
    w_->mnuTool->trigger();
    EXPECT_FALSE(w_->bolTooltip);
    EXPECT_FALSE(button("tooltip").isChecked());
    EXPECT_FALSE(w_->picToolTip->isVisible());
    EXPECT_EQ(w_->MousePointer(), pointer);
}

TEST_F(CommandsTest, ViewCommandsPushOneViewEachAndPreviousViewTakesOneBack) {
    map::MapControl& m = *w_->MapMain;
    const map::MapRectObj start = m.Extent();
    w_->tmrScala_Timer(); // the scale box shows the start scale

    w_->tolMain->click("zoomoutfix");
    EXPECT_EQ(history(), 2);
    EXPECT_NEAR(m.Extent().Width(), start.Width() * 1.5, start.Width() * 1e-9);
    w_->mnuZoomIndietro->trigger();
    EXPECT_EQ(history(), 3);
    w_->mnuVistaGlobale->trigger();
    EXPECT_EQ(history(), 4);
    w_->tolMain->click("zoomtema");
    EXPECT_EQ(history(), 5);
    const map::MapRectObj beforeZoom = m.Extent();
    w_->tolMain->click("zoominfix");
    EXPECT_EQ(history(), 6);
    EXPECT_TRUE(w_->tmrScala->isActive());
    w_->tolMain->click("zoomprec");
    const map::MapRectObj back = m.Extent();
    EXPECT_NEAR(back.Edge1(), beforeZoom.Edge1(), 1e-6);
    EXPECT_NEAR(back.Edge2(), beforeZoom.Edge2(), 1e-6);
    EXPECT_NEAR(back.Edge3(), beforeZoom.Edge3(), 1e-6);
    EXPECT_NEAR(back.Edge4(), beforeZoom.Edge4(), 1e-6);

    for (long n = 4; n >= 1; --n) {
        w_->tolMain->click("zoomprec");
        EXPECT_EQ(history(), n);
    }
    w_->mnuZoomPrec->trigger();
    EXPECT_EQ(history(), 0);
    EXPECT_FALSE(button("zoomprec").isEnabled());
    EXPECT_FALSE(w_->mnuZoomPrec->isEnabled());
}

TEST_F(CommandsTest, FixedZoomInIsRefusedBelowTheSmallestScaleOrExtent) {
    map::MapControl& m = *w_->MapMain;
    Utility::get().dblScalaCorrente = 1234;
    w_->txtScala->setText("1.500");
    const map::MapRectObj before = m.Extent();
    w_->tolMain->click("zoominfix");
    EXPECT_EQ(w_->txtScala->text(), "1234");
    EXPECT_EQ(m.Extent(), before);
    EXPECT_EQ(history(), 1);

    // A view whose halved height would fall below 258.34 map units.
    w_->txtScala->setText("250.000");
    const map::MapPointObj c = before.Midpoint();
    m.setExtent(map::MapRectObj(c.X - 200, c.Y + 200, c.X + 200, c.Y - 200));
    const map::MapRectObj close = m.Extent();
    w_->mnuZoomAvanti->trigger();
    // The view comes back as the map fits it to its pixels: equal to the last rounding.
    const map::MapRectObj back = m.Extent();
    for (const auto& [a, b] : {std::pair{back.Edge1(), close.Edge1()}, {back.Edge2(), close.Edge2()},
                               {back.Edge3(), close.Edge3()}, {back.Edge4(), close.Edge4()}})
        EXPECT_NEAR(a, b, close.Width() * 1e-9);
    EXPECT_EQ(history(), 1);

    // An accepted zoom halves the view about its centre.
    m.setExtent(before);
    w_->mnuZoomAvanti->trigger();
    EXPECT_NEAR(m.Extent().Width(), before.Width() / 2, before.Width() * 1e-9);
    EXPECT_EQ(history(), 2);
}

TEST_F(CommandsTest, PrintingWithoutVisibleLayersSaysSo) {
    for (int i = 0; i < w_->MapLegend1->entryCount(); ++i)
        w_->MapLegend1->setEntryVisible(i, false);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok).answerMsgBox(MsgBoxResult::Ok);
    w_->mnuStampaMappa->trigger();
    w_->tolMain->click("stampa");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[0].text,
              "La procedura di stampa non può esssere avviata senza temi visibili.");
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Exclamation);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
}

TEST_F(CommandsTest, PrintingOpensTheLayerChoiceOfTheShownLayers) {
    int shown = 0;
    for (int i = 0; i < w_->MapLegend1->entryCount(); ++i)
        shown += w_->MapLegend1->EntryVisible(i) ? 1 : 0;
    ASSERT_GT(shown, 0);
    for (const bool toolbar : {false, true}) {
        if (toolbar)
            w_->tolMain->click("stampa");
        else
            w_->mnuStampaMappa->trigger();
        class frmSelTemi* choice = frmSelTemiLoaded();
        ASSERT_NE(choice, nullptr) << toolbar;
        EXPECT_TRUE(choice->isVisible()) << toolbar;
        EXPECT_EQ(choice->ListCount(), shown) << toolbar;
        EXPECT_TRUE(w_->isEnabled()) << "the main window stays usable";
        Unload_frmSelTemi();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CommandsTest, SearchFromTheToolBarChecksTheLayerHasLabels) {
    // The shipped mountain-community table names every community: no message.
    pdvtest::ScriptedDialogs dialogs;
    w_->tolMain->click("cerca");
    EXPECT_TRUE(dialogs.calls().isEmpty());
}

TEST_F(CommandsTest, TheAboutBoxGivesTheMainWindowBackHoweverItCloses) {
    enum class Way { Ok, Close, Escape };
    for (const Way way : {Way::Ok, Way::Close, Way::Escape}) {
        w_->mnuInfo->trigger();
        ASSERT_TRUE(frmAboutLoaded());
        class frmAbout& about = frmAbout();
        EXPECT_FALSE(w_->isEnabled());
        EXPECT_TRUE(about.isVisible());
        EXPECT_EQ(about.windowTitle(), "Pendova");
        EXPECT_EQ(about.lblVersione->text(), "Ver. 1.0");
        const QString credits = about.txtCrediti->toPlainText();
        EXPECT_EQ(credits.count('\n'), 3);
        for (const char* s : {"Pendova", "Comuni e Comunità montane", "ISTAT", "GeoNames",
                              "Natural Earth", "GSHHG"})
            EXPECT_TRUE(credits.contains(QString::fromUtf8(s))) << s;
        switch (way) {
        case Way::Ok:
            about.cmdOk->click();
            break;
        case Way::Close:
            about.close();
            break;
        case Way::Escape:
            about.reject();
            break;
        }
        EXPECT_TRUE(w_->isEnabled());
        EXPECT_TRUE(apptest::WaitFor([] { return !frmAboutLoaded(); }));
    }
}

TEST_F(CommandsTest, HelpOpensTheManualOfTheProgramFolder) {
    w_->mnuGuida->trigger();
    ASSERT_TRUE(frmGuidaLoaded());
    class frmGuida& guida = frmGuida();
    EXPECT_TRUE(guida.isVisible());
    const QUrl source = guida.txtGuida->source();
    EXPECT_TRUE(source.isLocalFile());
    EXPECT_EQ(source.toLocalFile(), file("pendova.html"));
    EXPECT_TRUE(guida.txtGuida->toPlainText().contains("Guida in linea"));
    // A section by its window's anchor.
    EXPECT_TRUE(guida.MostraSezione("frmMain"));
    EXPECT_EQ(guida.txtGuida->source().fragment(), "frmMain");
}

TEST_F(CommandsTest, AMissingManualIsReported) {
    QFile::remove(file("pendova.html"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w_->mnuGuida->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Impossibile trovare la guida in linea"));
    EXPECT_FALSE(frmGuidaLoaded());
}

TEST_F(CommandsTest, ASavedProjectOpensAgainWithItsNameInTheCaption) {
    const QString project = file("Veduta.pdv");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project);
        w_->tolMain->click("salva");
        EXPECT_EQ(dialogs.calls().size(), 1);
    }
    ASSERT_TRUE(QFile::exists(project));
    Utility::get().bolProgettoModificato = true;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(project);
    w_->mnuApriProgetto->trigger();
    EXPECT_EQ(w_->windowTitle(), "Pendova - Veduta");
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
    EXPECT_EQ(w_->MapMain->Layers().Count(), 13);
    EXPECT_FALSE(win::IsHourglass());
    // The dialog opens again on the name chosen last.
    EXPECT_TRUE(w_->dlgMainPrj.fileName.endsWith("Veduta.pdv"));
}

TEST_F(CommandsTest, AMenuCommandWhoseServiceFailsSaysSoAndTheProgramGoesOn) {
    // Removing labels rewrites the active layer's settings file, which is gone.
    ASSERT_TRUE(QFile::remove(file("Supporto/commont.ini")));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w_->mnuElimEtichette->setEnabled(true);
    w_->mnuElimEtichette->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_FALSE(dialogs.calls()[0].text.isEmpty());
    EXPECT_FALSE(win::IsHourglass());
    EXPECT_TRUE(w_->isEnabled());
}
