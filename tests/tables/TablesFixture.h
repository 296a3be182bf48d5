#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "../services/FakeMainWindow.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace pdv {
class frmDbf;
}

namespace pdvtest {

// A copy of the shipped program folder, the shared state of a fresh start (captions loaded,
// no category) and a main window whose map holds the given layers with their legend.
class TablesFixture : public ::testing::Test {
protected:
    TablesFixture();
    ~TablesFixture() override;

    // Adds the layers (the last one on top) and makes `active` the active layer.
    void loadLayers(const QStringList& layers, const QString& active);
    // Opens the table window on the active layer, as the main window's command does.
    class pdv::frmDbf& openTable();
    // Takes every layer off the map.
    void clearLayers();
    // Runs a statement on a dBase folder of the program folder ("Italia", "Italia/05").
    void execTables(const QString& folder, const QString& sql) const;
    // The grid's captions of the shown columns, in order.
    QStringList shownCaptions() const;
    // Texts of the cells of a column (by data field) of the grid, in row order.
    QStringList columnTexts(const QString& field) const;
    int columnOf(const QString& field) const;

    TempProgramFolder folder;
    FakeMainWindow window;
};

void processDeferredDeletes();

} // namespace pdvtest
