// Windows opened over the main window stay above their opener: the window system holds them
// transient for it, so that a click on a disabled opener never buries them.
#include <QPushButton>
#include <QWindow>

#include "MainWindowFixture.h"
#include "MapWinFixture.h"
#include "app/frmAbout.h"
#include "app/frmFont.h"
#include "app/frmLabelProperties.h"
#include "app/frmMain.h"
#include "platform/win/Owner.h"
#include "services/Legenda.h"
#include "tables/frmInfor.h"

using namespace pdv;

namespace {

class OwnedWindows : public pdvtest::OnMainWindow {
protected:
    void TearDown() override {
        Unload_frmFont();
        Unload_frmAbout();
        pdvtest::processDeferredDeletes();
        OnMainWindow::TearDown();
    }

    static ::testing::AssertionResult ownedBy(const QWidget& window, const QWidget& owner) {
        if (!window.isVisible())
            return ::testing::AssertionFailure() << "not shown";
        if (!window.isEnabled())
            return ::testing::AssertionFailure() << "disabled with its owner";
        const QWindow* handle = window.windowHandle();
        if (!handle || !owner.windowHandle() || handle->transientParent() != owner.windowHandle())
            return ::testing::AssertionFailure() << "not transient for its owner";
        if (win::OwnerOf(window) != &owner)
            return ::testing::AssertionFailure() << "another owner";
        return ::testing::AssertionSuccess();
    }
};

} // namespace

TEST_F(OwnedWindows, WindowsOpenedOverADisabledOpenerAreOwnedByIt) {
    main_->mnuInfo->trigger();
    EXPECT_FALSE(main_->isEnabled());
    EXPECT_TRUE(ownedBy(frmAbout(), *main_));
    frmAbout().cmdOk->click();
    pdvtest::processDeferredDeletes();
    ASSERT_TRUE(main_->isEnabled());

    // The label dialog from the tool bar, and the font chooser it opens in turn.
    button("label").trigger();
    EXPECT_FALSE(main_->isEnabled());
    class frmLabelProperties& labels = frmLabelProperties();
    EXPECT_TRUE(ownedBy(labels, *main_));
    labels.cmdFont->click();
    EXPECT_FALSE(labels.isEnabled());
    EXPECT_TRUE(ownedBy(frmFont(), labels));
    frmFont().cmdAnnulla->click();
    labels.cmdCancel->click();
    pdvtest::processDeferredDeletes();
    EXPECT_TRUE(main_->isEnabled());

    // From the menu the main window stays enabled; the dialog is owned all the same.
    main_->mnuInsEtichette->trigger();
    EXPECT_TRUE(main_->isEnabled());
    EXPECT_TRUE(ownedBy(frmLabelProperties(), *main_));
}

TEST_F(OwnedWindows, TheIdentifyWindowOpensBesideTheMapAboveTheMainWindow) {
    main_->MapLegend1->setEntryActive(main_->MapMain->Layers().indexOf("comuni"), true);
    Legenda::get().TemaAttivo = "comuni";
    chooseTool("info");
    clickOnMap(pixelInside("comuni", "Bologna"));
    ASSERT_TRUE(frmInforLoaded());
    class frmInfor& infor = frmInfor();
    EXPECT_TRUE(ownedBy(infor, *main_));

    // Over the map's lower right corner: clear of the menus and the tool bar.
    const QRect map(main_->MapMain->mapToGlobal(QPoint(0, 0)), main_->MapMain->size());
    const QRect frame = infor.frameGeometry();
    EXPECT_GE(frame.top(), map.top());
    EXPECT_LE(frame.right(), map.right());
    EXPECT_GT(frame.left(), map.center().x() - frame.width());
}
