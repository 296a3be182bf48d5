#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "../services/FakeMainWindow.h"
#include "platform/preview/PreviewDocument.h"
#include "support/FakePrinters.h"
#include "support/TempProgramFolder.h"

namespace pdv {
class frmStampaNew;
}

namespace pdvtest {

// A copy of the shipped program folder, a main window whose map holds layers of Italy with
// the legend built from the support database, an office printer and a printer that keeps
// what it is sent.
class PrintFixture : public ::testing::Test {
protected:
    PrintFixture();
    ~PrintFixture() override;

    // Adds the layers (the last one ends on top, at position 0) and builds the legend.
    void loadLayers(const QStringList& layers);
    // Sizes the main window's map control, in twips.
    void mapSize(double widthTwips, double heightTwips);
    // Writes a layer's settings file with the given lines under its section.
    void writeIni(const QString& layer, const QStringList& lines) const;
    // A classified layer's settings: `n` classes named "Classe k" coloured 1000 + k.
    QStringList classes(int n) const;
    void execSupport(const QString& sql) const;

    // Opens the layer choice and presses "Stampa": the map page as it opens.
    class pdv::frmStampaNew& openPage();
    // The page shown by the map page's preview.
    const pdv::preview::PreviewPage& page() const;
    const pdv::preview::PreviewDocument& document() const;

    // Texts of the page at or right of x, below y, in drawing order.
    std::vector<pdv::preview::PageText> textsFrom(double x, double y) const;

    TempProgramFolder folder;
    FakeMainWindow window;
    FakePrinters printers;
    RecordingPrintOutput output;
};

// Lets deferred deletions run, as the event loop would after a window unloads.
void processDeferredDeletes();

} // namespace pdvtest
