#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "TablesFixture.h"
#include "app/Main.h"
#include "app/ModFontLister.h"
#include "app/SingleInstance.h"
#include "app/frmMain.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/Pointer.h"
#include "services/Utility.h"
#include "tables/frmDbf.h"
#include "tables/frmSearch.h"
#include "tables/frmquery.h"

using namespace pdv;
using pdvtest::TablesFixture;

TEST_F(TablesFixture, TheSearchDialogFindsAMunicipalityWhoseNameHasAnApostrophe) {
    const struct {
        const char* layer;
        const char* title;
        const char* name;
    } cases[] = {
        {"comuni", "Cerca in...COMUNI", "L'Aquila"},
        {"comu_13", "Cerca in...COMUNI - ABRUZZO", "L'Aquila"},
        {"parchi", "Cerca in...PARCHI NAZIONALI", "Parco nazionale d'Abruzzo, Lazio e Molise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        clearLayers();
        loadLayers({c.layer}, c.layer);
        window.map->setExtent(window.map->WholeExtent());
        const long history = Utility::get().stkExtent.Count();
        class frmSearch& s = frmSearch();
        EXPECT_EQ(s.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(s.windowModality(), Qt::ApplicationModal);
        const int index = s.cboFeatures->findText(QString::fromUtf8(c.name));
        ASSERT_GE(index, 0);
        // Every name once.
        EXPECT_EQ(s.cboFeatures->findText(QString::fromUtf8(c.name), Qt::MatchExactly), index);
        s.cboFeatures->setCurrentIndex(index);
        s.cmdOK_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmSearchLoaded());
        auto found = window.map->Layers(c.layer).Find(
            "LABEL = '" + QString::fromUtf8(c.name).replace("'", "''") + "'");
        ASSERT_TRUE(found.has_value());
        const map::MapRectObj box = found->ShapeExtent();
        const map::MapRectObj shown = window.map->Extent();
        EXPECT_NEAR(shown.Midpoint().X, box.Midpoint().X, box.Width() / 2);
        EXPECT_GE(shown.Width(), box.Width() * 3.9);
        EXPECT_EQ(Utility::get().stkExtent.Count(), history + 1);
    }
}

TEST_F(TablesFixture, ASearchForANameNotListedChangesNothing) {
    loadLayers({"comuni"}, "comuni");
    window.map->setExtent(window.map->WholeExtent());
    const map::MapRectObj before = window.map->Extent();
    class frmSearch& s = frmSearch();
    s.cboFeatures->setEditText("Atlantide");
    s.cmdOK_Click();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmSearchLoaded());
    EXPECT_DOUBLE_EQ(window.map->Extent().Width(), before.Width());
}

namespace {

// The program's own main window on the default project, whose commands open the windows.
class MainWindowRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ModFontLister::get() = ModFontLister();
        app::SetEndProgramHandler([] {});
        main_ = &pdv::frmMain();
        win::SetDefaultPointer();
        main_->setGeometry(0, 0, 1000, 700);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    }
    void TearDown() override {
        Unload_frmDbf();
        Unload_frmquery();
        Unload_frmSearch();
        pdvtest::processDeferredDeletes();
        Unload_frmMain();
        app::RilasciaCopia();
        app::SetEndProgramHandler({});
        win::SetDefaultPointer();
    }
    // The window is owned by the main window and the main window waits while it is open.
    void expectOwnedWhileOpen(QWidget& w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(main_->isEnabled());
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_EQ(w.windowHandle()->transientParent(), main_->windowHandle());
    }

    pdvtest::TempProgramFolder folder{QStringLiteral(PENDOVA_SOURCE_DIR "/data")};
    class frmMain* main_ = nullptr;
};

} // namespace

TEST_F(MainWindowRoutes, BothRoutesOpenTheTableWindowAndItsCloseGivesTheMainWindowBack) {
    for (const bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar ? "tool bar" : "menu");
        if (toolbar)
            main_->tolMain->click("dbf");
        else
            main_->mnuApriTabella->trigger();
        ASSERT_TRUE(frmDbfLoaded());
        expectOwnedWhileOpen(frmDbf());
        EXPECT_GT(frmDbf().dataDbf->Recordset()->recordCount(), 0);
        frmDbf().ToolbarDbf->click("exit");
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmDbfLoaded());
        EXPECT_TRUE(main_->isEnabled());
    }
}

TEST_F(MainWindowRoutes, TheLayerQueryBuilderIsModalFromTheMenuOnly) {
    for (const bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar ? "tool bar" : "menu");
        if (toolbar)
            main_->tolMain->click("query");
        else
            main_->mnuQuery->trigger();
        ASSERT_TRUE(frmqueryLoaded());
        expectOwnedWhileOpen(frmquery());
        EXPECT_EQ(frmquery().windowModality(), toolbar ? Qt::NonModal : Qt::ApplicationModal);
        frmquery().close();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmqueryLoaded());
        EXPECT_TRUE(main_->isEnabled());
    }
}

TEST_F(MainWindowRoutes, TheSearchDialogOpensModalFromBothRoutes) {
    for (const bool toolbar : {true, false}) {
        SCOPED_TRACE(toolbar ? "tool bar" : "menu");
        if (toolbar)
            main_->tolMain->click("cerca");
        else
            main_->mnuTrova->trigger();
        ASSERT_TRUE(frmSearchLoaded());
        EXPECT_TRUE(frmSearch().isVisible());
        EXPECT_EQ(frmSearch().windowModality(), Qt::ApplicationModal);
        EXPECT_GT(frmSearch().cboFeatures->count(), 0);
        frmSearch().cmdAnnulla_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmSearchLoaded());
    }
}

TEST_F(TablesFixture, EscapeClosesTheSearchDialogWithoutSearching) {
    loadLayers({"comuni"}, "comuni");
    window.map->setExtent(window.map->WholeExtent());
    const map::MapRectObj before = window.map->Extent();
    class frmSearch& s = frmSearch();
    s.show();
    s.cboFeatures->setEditText("Affi");
    QTest::keyClick(s.cboFeatures->lineEdit(), Qt::Key_Escape);
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmSearchLoaded());
    EXPECT_DOUBLE_EQ(window.map->Extent().Width(), before.Width());
}

TEST_F(MainWindowRoutes, TheScaleFollowsTheZoomOfASearch) {
    main_->tmrScala_Timer();
    const QString before = main_->txtScala->text();
    main_->mnuTrova->trigger();
    ASSERT_TRUE(frmSearchLoaded());
    class frmSearch& s = frmSearch();
    ASSERT_GT(s.cboFeatures->count(), 0);
    s.cboFeatures->setCurrentIndex(0);
    s.cmdOK_Click();
    pdvtest::processDeferredDeletes();
    // The scale box is written a moment after the zoom, as after any other zoom.
    EXPECT_TRUE(QTest::qWaitFor([&] { return main_->txtScala->text() != before; }, 3000))
        << before.toStdString();
    const QString after = main_->txtScala->text();
    main_->tmrScala_Timer(); // what the scale of the view shown reads
    EXPECT_EQ(main_->txtScala->text(), after);
}
