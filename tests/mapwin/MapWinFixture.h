#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <optional>

#include "../services/FakeMainWindow.h"
#include "platform/map/LayerObj.h"
#include "support/TempProgramFolder.h"

namespace pdvtest {

// A copy of the shipped program folder, the shared state of a fresh start (captions loaded,
// no category, "Arial" for labels) and a main window whose map holds the given layers of
// Italy/ with the legend built from the support database.
class MapWinFixture : public ::testing::Test {
protected:
    MapWinFixture();
    ~MapWinFixture() override;

    // Adds the layers (the last one ends on top, at position 0) and makes `active` the
    // active legend entry and TemaAttivo.
    void loadLayers(const QStringList& layers, const QString& active);
    pdv::map::LayerObj& layer(const QString& name) const;
    // Shows the feature whose LABEL is `label` in the middle of the map and returns a point
    // inside it, in the map control's units (twips).
    QPointF pointInside(const QString& layerName, const QString& label);
    // A point on the map where `layerName` has no feature, in twips.
    QPointF emptyPoint(const QString& layerName);

    // One value of a layer's attribute table, read through the data engine.
    QString tableValue(const QString& layerName, const QString& label, const QString& field) const;
    // Runs a statement on the support database.
    void execSupport(const QString& sql) const;

    TempProgramFolder folder;
    FakeMainWindow window;
};

// Lets deferred deletions run, as the event loop would after a window unloads.
void processDeferredDeletes();

} // namespace pdvtest
