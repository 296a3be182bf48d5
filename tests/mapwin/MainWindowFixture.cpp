#include "MainWindowFixture.h"

#include <QAction>
#include <QTest>
#include <QTimer>

#include "MapWinFixture.h"
#include "app/Main.h"
#include "app/ModFontLister.h"
#include "app/SingleInstance.h"
#include "app/frmLabelProperties.h"
#include "app/frmMain.h"
#include "platform/map/MapControl.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/IniTema.h"
#include "services/Utility.h"
#include "tables/frmInfor.h"

namespace pdvtest {

void OnMainWindow::SetUp() {
    pdv::ResetSharedState();
    pdv::ModFontLister::get() = pdv::ModFontLister();
    pdv::app::SetEndProgramHandler([] {});
    main_ = &pdv::frmMain();
    pdv::win::SetDefaultPointer();
    main_->setWindowState(Qt::WindowNoState);
    main_->setGeometry(0, 0, 1000, 700);
    main_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    settleScale();
}

void OnMainWindow::TearDown() {
    pdv::Unload_frmInfor();
    pdv::Unload_frmLabelProperties();
    processDeferredDeletes();
    pdv::Unload_frmMain();
    pdv::app::RilasciaCopia();
    pdv::app::SetEndProgramHandler({});
    pdv::win::SetDefaultPointer();
}

QAction& OnMainWindow::button(const char* key) const {
    return main_->tolMain->Buttons(QLatin1String(key));
}

void OnMainWindow::chooseTool(const char* key) {
    button(key).trigger();
    ASSERT_TRUE(button(key).isChecked());
}

QPoint OnMainWindow::pixelInside(const QString& layerName, const QString& label) {
    pdv::map::MapControl& map = *main_->MapMain;
    pdv::map::LayerObj& l = map.Layers(layerName);
    const auto found = l.Find("LABEL = '" + QString(label).replace("'", "''") + "'");
    EXPECT_TRUE(found.has_value()) << label.toStdString();
    if (!found)
        return {};
    pdv::map::MapRectObj view = found->ShapeExtent();
    view.ScaleBy(1.5);
    map.setExtent(view);
    // Pixel centres near the middle of the map, nearest first, until one lies inside.
    const QPoint c(map.width() / 2, map.height() / 2);
    const double t = map.twipsPerPixel();
    for (int ring = 0; ring < std::max(map.width(), map.height()) / 2; ++ring) {
        for (int i = -ring; i <= ring; ++i) {
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                const QPoint px = c + QPoint(i, j);
                const pdv::map::MapPointObj p = map.ToMapPoint(px.x() * t, px.y() * t);
                if (l.hitTest(p, 0) == found->shapeIndex())
                    return px;
            }
        }
    }
    ADD_FAILURE() << "no pixel inside " << label.toStdString();
    return {};
}

void OnMainWindow::dragOnMap(QPoint from, QPoint to) {
    pdv::map::MapControl* map = main_->MapMain;
    // The press handler runs the drag in its own loop: move and release from the queue.
    QTimer::singleShot(0, map, [map, to] {
        QTest::mouseMove(map, to);
        QTest::mouseRelease(map, Qt::LeftButton, {}, to);
    });
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    // A press that started no drag (identify) leaves the release queued: let it run.
    QCoreApplication::processEvents();
}

void OnMainWindow::settleScale() {
    main_->tmrScala_Timer();
}

long OnMainWindow::history() const {
    return pdv::Utility::get().stkExtent.Count();
}

QStringList OnMainWindow::layerNames() const {
    QStringList names;
    const pdv::map::MapControl& map = *main_->MapMain;
    for (int i = 0; i < map.Layers().Count(); ++i)
        names << map.Layers(i).Name();
    return names;
}

QString OnMainWindow::iniValue(const QString& layer, const QString& key) const {
    return pdv::base::ProfileFile::load(pdv::PercorsoIniTema(layer)).value(layer, key);
}

::testing::AssertionResult SameRect(const pdv::map::MapRectObj& a, const pdv::map::MapRectObj& b,
                                    double tolerance) {
    const double d = std::max({std::abs(a.Edge1() - b.Edge1()), std::abs(a.Edge2() - b.Edge2()),
                               std::abs(a.Edge3() - b.Edge3()), std::abs(a.Edge4() - b.Edge4())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.Edge1() << ", " << a.Edge2() << ", " << a.Edge3() << ", " << a.Edge4()
           << ") vs (" << b.Edge1() << ", " << b.Edge2() << ", " << b.Edge3() << ", " << b.Edge4()
           << ")";
}

} // namespace pdvtest
