// The map tools of the mouse on the program's main window: zoom by click and rectangle,
// the limits of the zoom, pan, the coordinates in the status bar and identify.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "MainWindowFixture.h"
#include "platform/win/StatusBar.h"
#include "app/TextBox.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "tables/frmInfor.h"

using namespace pdv;
using pdvtest::SameRect;

namespace {

class MapMouse : public pdvtest::OnMainWindow {
protected:
    map::MapControl& map() const { return *main_->MapMain; }
    // The map rectangle between two pixels of the map.
    map::MapRectObj band(QPoint a, QPoint b) const {
        const double t = map().twipsPerPixel();
        const map::MapPointObj p = map().ToMapPoint(a.x() * t, a.y() * t);
        const map::MapPointObj q = map().ToMapPoint(b.x() * t, b.y() * t);
        return map::MapRectObj(p.X, p.Y, q.X, q.Y).normalized();
    }
    // The field list of the identify window, caption -> value.
    QMap<QString, QString> fieldList() const {
        QMap<QString, QString> out;
        QTreeWidget* list = frmInfor().ListView1;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.insert(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
        return out;
    }
};

} // namespace

TEST_F(MapMouse, ARectangleZoomsToItAndThePreviousViewComesBack) {
    chooseTool("zoomin");
    const map::MapRectObj before = map().Extent();
    const long h = history();
    const QPoint a(100, 80), b(220, 170);
    const map::MapRectObj wanted = band(a, b);
    dragOnMap(a, b);

    const map::MapRectObj after = map().Extent();
    // The whole rectangle is shown, centred, widened to the map's shape in one direction.
    EXPECT_LE(after.Edge1(), wanted.Edge1() + 1e-6);
    EXPECT_GE(after.Edge3(), wanted.Edge3() - 1e-6);
    EXPECT_NEAR(after.Midpoint().X, wanted.Midpoint().X, after.Width() / 1000);
    EXPECT_NEAR(after.Midpoint().Y, wanted.Midpoint().Y, after.Height() / 1000);
    EXPECT_TRUE(std::abs(after.Width() - wanted.Width()) < 1e-6 * wanted.Width() ||
                std::abs(after.Height() - wanted.Height()) < 1e-6 * wanted.Height());
    EXPECT_EQ(history(), h + 1);
    EXPECT_TRUE(main_->tmrScala->isActive());
    EXPECT_TRUE(Utility::get().bolProgettoModificato);

    button("zoomprec").trigger();
    EXPECT_TRUE(SameRect(map().Extent(), before, before.Width() * 1e-9));
    EXPECT_EQ(history(), h);
}

TEST_F(MapMouse, AClickZoomsInAboutTheMiddleAndZoomOutAboutItToo) {
    chooseTool("zoomin");
    map::MapRectObj expected = map().Extent();
    expected.ScaleBy(0.7);
    clickOnMap(QPoint(30, 40));
    EXPECT_TRUE(SameRect(map().Extent(), expected, expected.Width() * 1e-9));

    chooseTool("zoomout");
    expected = map().Extent();
    expected.ScaleBy(1.5);
    const long h = history();
    clickOnMap(QPoint(300, 200));
    EXPECT_TRUE(SameRect(map().Extent(), expected, expected.Width() * 1e-9));
    EXPECT_EQ(history(), h + 1);
}

TEST_F(MapMouse, ATallZoomOutRectangleShowsThreeTimesItCentredOnIt) {
    chooseTool("zoomout");
    const QPoint a(40, 20), b(200, map().height() - 20);
    map::MapRectObj enlarged = band(a, b);
    enlarged.ScaleBy(3);
    dragOnMap(a, b);
    EXPECT_NEAR(map().Extent().Midpoint().X, enlarged.Midpoint().X, 1e-6 * enlarged.Width());
    EXPECT_NEAR(map().Extent().Midpoint().Y, enlarged.Midpoint().Y, 1e-6 * enlarged.Height());
    EXPECT_GE(map().Extent().Height(), enlarged.Height() * (1 - 1e-9));
}

TEST_F(MapMouse, TheZoomRefusesScalesAndExtentsBelowItsLimits) {
    chooseTool("zoomin");
    // A view already closer than 1:1600: nothing changes and the box shows the scale plainly.
    Utility::get().dblScalaCorrente = 1234567;
    main_->txtScala->setText("1.500");
    const map::MapRectObj before = map().Extent();
    const long h = history();
    dragOnMap(QPoint(100, 100), QPoint(200, 200));
    EXPECT_EQ(main_->txtScala->text(), "1234567");
    EXPECT_TRUE(SameRect(map().Extent(), before));
    EXPECT_EQ(history(), h);

    // A rectangle that would leave less than 258.34 map units in height.
    settleScale();
    map::MapRectObj close = map().Extent();
    const map::MapPointObj c = close.Midpoint();
    map().setExtent(map::MapRectObj(c.X - 2000, c.Y + 1500, c.X + 2000, c.Y - 1500));
    settleScale();
    main_->tmrScala->stop();
    const map::MapRectObj view = map().Extent();
    const double pxPerUnit = map().width() / view.Width();
    const int tiny = std::max(12, int(100 * pxPerUnit)); // about 100 map units
    ASSERT_LT(tiny, map().width() / 2);
    dragOnMap(QPoint(50, 50), QPoint(50 + tiny, 50 + tiny));
    EXPECT_TRUE(SameRect(map().Extent(), view, view.Width() * 1e-9));
    EXPECT_EQ(history(), h);
    EXPECT_FALSE(main_->tmrScala->isActive());
}

TEST_F(MapMouse, PanFollowsTheMouseAndLeavesTheScaleBox) {
    chooseTool("pan");
    const QString scale = main_->txtScala->text();
    const map::MapRectObj before = map().Extent();
    const long h = history();
    dragOnMap(QPoint(200, 150), QPoint(260, 150));
    const double unitsPerPixel = before.Width() / map().width();
    EXPECT_NEAR(map().Extent().Midpoint().X, before.Midpoint().X - 60 * unitsPerPixel,
                unitsPerPixel);
    EXPECT_EQ(main_->txtScala->text(), scale);
    EXPECT_EQ(history(), h + 1);
    EXPECT_EQ(main_->MouseIcon(), 103);
}

TEST_F(MapMouse, TheStatusBarShowsTheMapPointRoundedDown) {
    const double t = map().twipsPerPixel();
    main_->MapMain_MouseMove(0, 0, 120 * t, 90 * t);
    const map::MapPointObj p = map().ToMapPoint(120 * t, 90 * t);
    EXPECT_EQ(main_->sbrMain->Panels("coord").text(),
              QString("X:%1   Y:%2").arg(qint64(std::floor(p.X))).arg(qint64(std::floor(p.Y))));
}

TEST_F(MapMouse, IdentifyListsAMunicipalityWithItsNameAndPopulation) {
    main_->MapLegend1->setEntryActive(map().Layers().indexOf("comuni"), true);
    Legenda::get().TemaAttivo = "comuni";
    chooseTool("info");
    clickOnMap(pixelInside("comuni", "Bologna"));

    ASSERT_TRUE(frmInforLoaded());
    EXPECT_TRUE(frmInfor().isVisible());
    ASSERT_EQ(frmInfor().NumeroRighe(), 1);
    EXPECT_TRUE(frmInfor().flexnome->item(0, 0)->text().endsWith(" - Bologna"));
    const auto fields = fieldList();
    const TabellaStrutture& s = ModPendova::get().arrStrutture;
    EXPECT_EQ(fields.value(DescrizioneCampo("LABEL", "comuni", s)), "Bologna");
    const map::StringList names = map().Layers("comuni").Fields();
    long pop = -1;
    for (long i = 0; i < names.Count(); ++i)
        if (names.ItemAt(i) == "POP2011")
            pop = i;
    ASSERT_GE(pop, 0);
    EXPECT_EQ(fields.value(DescrizioneCampo("POP2011", "comuni", s)),
              ModPendova::get().arrRsIdentificati[0].ItemAt(pop));
    EXPECT_FALSE(fields.value(DescrizioneCampo("POP2011", "comuni", s)).isEmpty());

    // The same feature again adds no row.
    clickOnMap(pixelInside("comuni", "Bologna"));
    EXPECT_EQ(frmInfor().NumeroRighe(), 1);
    EXPECT_EQ(ModPendova::get().colTemiIdentificati.size(), 1);
}

TEST_F(MapMouse, IdentifyOnAMountainCommunityShowsTheRowsOfTheCurrentCategory) {
    const int k = map().Layers().indexOf("commont");
    main_->MapLegend1->setEntryActive(k, true);
    Legenda::get().TemaAttivo = "commont";
    ModPendova::get().strCodiceCategoria = "02";
    chooseTool("info");
    const QString name = main_->MapMain->Layers("commont").attributes().text(0, 2);
    clickOnMap(pixelInside("commont", name));

    ASSERT_TRUE(frmInforLoaded());
    EXPECT_EQ(frmInfor().cboCategorie->currentIndex(), 2);
    const QString prog = Utility::get().strProgMont;
    EXPECT_FALSE(prog.isEmpty());
    const auto fields = fieldList();
    // The category table's row of that community: PROG_MONT among its values.
    EXPECT_TRUE(fields.values().contains(prog));
    EXPECT_GT(fields.size(), 1);
}

TEST_F(MapMouse, AClickOnEmptySeaOpensNoWindowButMarksTheProject) {
    main_->MapLegend1->setEntryActive(map().Layers().indexOf("comuni"), true);
    Legenda::get().TemaAttivo = "comuni";
    chooseTool("info");
    map().setExtent(map().WholeExtent());
    const map::MapRectObj e = map().Extent();
    // The south-west corner of the whole view lies in the sea.
    const QPointF corner = map().FromMapPoint(e.Edge1() + 1000, e.Edge4() + 1000);
    const double t = map().twipsPerPixel();
    clickOnMap(QPoint(int(corner.x() / t), int(corner.y() / t)));
    EXPECT_FALSE(frmInforLoaded() && frmInfor().isVisible());
    EXPECT_TRUE(Utility::get().bolProgettoModificato);
    EXPECT_TRUE(main_->MapLegend1->InputEnabled());
}
