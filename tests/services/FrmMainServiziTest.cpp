// The services on the program's own main window: the zoom history and the command states
// reach its real tool bar and menus, and an opened project its caption and legend.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <utility>

#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/FileProgetto.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

using namespace pdv;

namespace {

class OnFrmMain : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        w = &frmMain();
        win::SetDefaultPointer();
    }
    void TearDown() override {
        Unload_frmMain();
        app::RilasciaCopia();
    }
    bool button(const char* key) const { return w->tolMain->Buttons(key).isEnabled(); }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    class frmMain* w = nullptr;
};

} // namespace

TEST_F(OnFrmMain, ZoomHistoryAndCommandStates) {
    // The start view is stored while the command shows disabled.
    EXPECT_EQ(Utility::get().stkExtent.Count(), 1);
    EXPECT_FALSE(button("zoomprec"));
    EXPECT_FALSE(w->mnuZoomPrec->isEnabled());
    const map::MapRectObj start = w->MapMain->Extent();

    SalvaExtent();
    EXPECT_TRUE(button("zoomprec"));
    EXPECT_TRUE(w->mnuZoomPrec->isEnabled());
    map::MapRectObj closer = start;
    closer.ScaleBy(0.25);
    w->MapMain->setExtent(closer);
    ExtentPrecedente();
    // The view comes back as the map fits it to its pixels: equal to the last rounding.
    const map::MapRectObj back = w->MapMain->Extent();
    for (const auto& [a, b] : {std::pair{back.Edge1(), start.Edge1()}, {back.Edge2(), start.Edge2()},
                               {back.Edge3(), start.Edge3()}, {back.Edge4(), start.Edge4()}})
        EXPECT_NEAR(a, b, start.Width() * 1e-9);
    EXPECT_TRUE(button("zoomprec")) << "the start view is still there";
    ExtentPrecedente();
    EXPECT_FALSE(button("zoomprec"));
    EXPECT_FALSE(w->mnuZoomPrec->isEnabled());

    // The identify window switches the project, table, editor, query, export and print
    // commands off and on again; the zoom and identify tools stay usable.
    AbilitaToolbar(2);
    AbilitaMenu(2);
    w->cboRegioni->setEnabled(false);
    for (const char* key : {"query", "dbf", "esporta", "legenda", "apri", "salva", "stampa"})
        EXPECT_FALSE(button(key)) << key;
    for (QAction* item : {w->mnuApriProgetto, w->mnuSalvaProgetto, w->mnuApriTabella, w->mnulegenda,
                          w->mnuQuery, w->mnuEsportaMappa, w->mnuStampaMappa})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(button("info"));
    EXPECT_TRUE(button("zoomin"));
    EXPECT_TRUE(w->mnuTrova->isEnabled());
    AbilitaToolbar(3);
    AbilitaMenu(3);
    EXPECT_TRUE(button("apri"));
    EXPECT_TRUE(w->mnuStampaMappa->isEnabled());
    EXPECT_TRUE(w->cboRegioni->isEnabled());

    AbilitaToolbar(0);
    AbilitaMenu(0);
    EXPECT_FALSE(button("cerca"));
    EXPECT_FALSE(w->mnuTrova->isEnabled());
}

TEST_F(OnFrmMain, AnOpenedProjectNamesTheWindowAndRebuildsTheLegend) {
    QTemporaryDir elsewhere;
    const QString file = elsewhere.path() + "/mio progetto.pdv";
    // What the legend's check box does: the layer and its settings file.
    w->MapMain->Layers("comuni").setVisible(true);
    ScriviVisibileIni("comuni", true);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(file);
        ASSERT_TRUE(SalvaProgetto());
    }
    // The map now belongs to the file just written, and the caption says so.
    EXPECT_EQ(w->windowTitle(), "Pendova - mio progetto");
    w->setWindowTitle("Pendova");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(file);
        ApriProgetto();
    }
    EXPECT_EQ(w->windowTitle(), "Pendova - mio progetto");
    const int top = w->MapMain->Layers().Count() - 1;
    EXPECT_EQ(w->MapLegend1->entryCount(), top + 1);
    EXPECT_EQ(w->MapLegend1->ActiveEntry(), top);
    EXPECT_EQ(Legenda::get().TemaAttivo, w->MapMain->Layers(top).Name());
    EXPECT_TRUE(w->MapLegend1->EntryVisible(w->MapMain->Layers().indexOf("comuni")));
    EXPECT_TRUE(w->tmrScala->isActive());
}
