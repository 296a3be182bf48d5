// The windows on the program's own main window, as it stands after start-up with the
// default project.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "MapWinFixture.h"
#include "app/Main.h"
#include "app/ModFontLister.h"
#include "app/SingleInstance.h"
#include "app/frmLabelProperties.h"
#include "app/frmMain.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "tables/IdentificaMappa.h"
#include "tables/frmInfor.h"

using namespace pdv;

namespace {

class OnTheMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ModFontLister::get() = ModFontLister();
        app::SetEndProgramHandler([] {});
        main_ = &frmMain();
        win::SetDefaultPointer();
        main_->show();
        // The municipalities become the active layer, as a click in the legend makes them.
        const int k = main_->MapMain->Layers().indexOf("comuni");
        ASSERT_GE(k, 0);
        main_->MapLegend1->setEntryActive(k, true);
        Legenda::get().TemaAttivo = "comuni";
    }
    void TearDown() override {
        Unload_frmInfor();
        Unload_frmLabelProperties();
        pdvtest::processDeferredDeletes();
        Unload_frmMain();
        app::RilasciaCopia();
        app::SetEndProgramHandler({});
        win::SetDefaultPointer();
    }
    QAction& button(const char* key) const { return main_->tolMain->Buttons(key); }

    pdvtest::TempProgramFolder folder{QStringLiteral(PENDOVA_SOURCE_DIR "/data")};
    class frmMain* main_ = nullptr;
};

} // namespace

TEST_F(OnTheMainWindow, IdentifySwitchesTheCommandsOffUntilTheWindowCloses) {
    map::MapControl& m = *main_->MapMain;
    const auto found = m.Layers("comuni").Find("LABEL = 'Bologna'");
    ASSERT_TRUE(found);
    m.setExtent(found->ShapeExtent());
    const map::MapPointObj centre = found->ShapeExtent().Midpoint();
    ASSERT_GE(m.Layers("comuni").hitTest(centre, 0), 0);
    const QPointF p = m.FromMapPoint(centre.X, centre.Y);
    IdentificaPunto(p.x(), p.y());

    ASSERT_TRUE(frmInforLoaded());
    EXPECT_TRUE(frmInfor().isVisible());
    EXPECT_EQ(frmInfor().flexnome->rowCount(), 1);
    EXPECT_FALSE(main_->MapLegend1->InputEnabled());
    EXPECT_FALSE(main_->cboRegioni->isEnabled());
    EXPECT_FALSE(main_->mnuApriProgetto->isEnabled());
    EXPECT_FALSE(button("dbf").isEnabled());
    // Zoom, identify and labels stay usable.
    EXPECT_TRUE(button("zoomin").isEnabled());
    EXPECT_TRUE(main_->mnuInsEtichette->isEnabled());

    frmInfor().close();
    EXPECT_TRUE(main_->MapLegend1->InputEnabled());
    EXPECT_TRUE(main_->cboRegioni->isEnabled());
    EXPECT_TRUE(main_->mnuApriProgetto->isEnabled());
    EXPECT_TRUE(button("dbf").isEnabled());
    EXPECT_FALSE(ModPendova::get().bolInforAperto);
}

TEST_F(OnTheMainWindow, TheLabelDialogGivesTheMainWindowBackAndWritesTheSettingsFile) {
    main_->setEnabled(false);
    class frmLabelProperties& d = frmLabelProperties();
    d.show();
    EXPECT_EQ(d.nomeTema(), "comuni");
    d.txtLabelHeight->setText("10");
    d.cmdOk->click();
    pdvtest::processDeferredDeletes();

    EXPECT_TRUE(main_->isEnabled());
    EXPECT_TRUE(button("nolabel").isEnabled());
    EXPECT_TRUE(main_->mnuElimEtichette->isEnabled());
    EXPECT_EQ(main_->MapMain->Layers("comuni").LabelField(), "LABEL");
    EXPECT_EQ(base::ProfileFile::load(PercorsoIniTema("comuni")).value("comuni", "LABEL"),
              "Arial^0^2500^0^LABEL^");
}
