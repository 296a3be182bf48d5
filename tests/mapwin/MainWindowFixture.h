#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>

#include "platform/map/MapRectObj.h"
#include "support/TempProgramFolder.h"

class QAction;

namespace pdv {
class frmMain;
}

namespace pdvtest {

// The program's own main window, loaded with the default project from a copy of the shipped
// program folder, shown and given a fixed size.
class OnMainWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QAction& button(const char* key) const;
    // Presses a map tool of the tool bar as the user does.
    void chooseTool(const char* key);
    // A point, in map pixels, inside the feature whose LABEL is `label`, after showing the
    // feature in the middle of the map.
    QPoint pixelInside(const QString& layer, const QString& label);
    // Presses the left button at `from` on the map, moves to `to` and releases there.
    void dragOnMap(QPoint from, QPoint to);
    void clickOnMap(QPoint at) { dragOnMap(at, at); }
    // Lets the scale timer write the scale box.
    void settleScale();
    long history() const;
    // The layer names of the map in position order.
    QStringList layerNames() const;
    // A key of a layer's settings file.
    QString iniValue(const QString& layer, const QString& key) const;

    TempProgramFolder folder{QStringLiteral(PENDOVA_SOURCE_DIR "/data")};
    pdv::frmMain* main_ = nullptr;
};

::testing::AssertionResult SameRect(const pdv::map::MapRectObj& a, const pdv::map::MapRectObj& b,
                                    double tolerance = 1e-6);

} // namespace pdvtest
