#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "PrintFixture.h"
#include "platform/map/MapControl.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::PrintFixture;

namespace {

class LayerChoice : public PrintFixture {
protected:
    void SetUp() override {
        loadLayers({"citta", "fiumi", "regioni"});
        // Layers are listed as the legend shows them: fiumi is switched off.
        const int fiumi = window.map->Layers().indexOf("fiumi");
        window.map->Layers(fiumi).setVisible(false);
        window.legend->setEntryVisible(fiumi, false);
    }
    QStringList listed(const class frmSelTemi& w) const {
        QStringList out;
        for (int i = 0; i < w.ListCount(); ++i)
            out << w.List(i) + (w.Selected(i) ? "" : " (non scelto)");
        return out;
    }
};

TEST_F(LayerChoice, ListsTheShownLayersInLegendOrderAllChosen) {
    class frmSelTemi& w = frmSelTemi();
    EXPECT_EQ(w.windowTitle(), "Selezione legende");
    EXPECT_EQ(w.Label1->text(), "Stampa la legenda associata ai temi:");
    EXPECT_EQ(w.cmdStampa->text(), "Stampa");
    EXPECT_EQ(w.cmdChiudi->text(), "Chiudi");
    EXPECT_EQ(listed(w), (QStringList{window.legend->EntryCaption(0),
                                      window.legend->EntryCaption(2)}));
    EXPECT_TRUE(listed(w).front().startsWith("REGIONI ("));
    EXPECT_EQ(w.lstIn->currentRow(), -1);
}

TEST_F(LayerChoice, StampaWritesTheMapPictureAndOpensThePage) {
    class frmSelTemi& w = frmSelTemi();
    w.show();
    w.setSelected(0, false);
    w.cmdStampa->click();
    EXPECT_TRUE(QFileInfo(folder.file("Supporto/temp.emf")).size() > 0);
    ASSERT_NE(frmStampaNewLoaded(), nullptr);
    EXPECT_FALSE(w.isVisible()) << "hidden, and still loaded for the page";
    EXPECT_EQ(frmSelTemiLoaded(), &w);
    EXPECT_FALSE(window.isEnabled());
    // Only the chosen layer's legend is printed.
    EXPECT_EQ(page().findText("REGIONI"), nullptr);
    // (its caption wider than a portrait legend column, on two lines)
    EXPECT_NE(page().findText("CAPOLUOGHI DI "), nullptr);
    EXPECT_NE(page().findText("PROVINCIA"), nullptr);
}

TEST_F(LayerChoice, NoPrinterSaysSoAndKeepsTheChoiceForNextTime) {
    pdvtest::FakePrinters none(QString(), 0);
    class frmSelTemi& w = frmSelTemi();
    w.show();
    w.setSelected(1, false);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        w.cmdStampa->click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Non è installata alcuna stampante. Impossibile "
                                           "visualizzare il preview di stampa");
        EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Information);
        EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    }
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(frmStampaNewLoaded(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder.file("Supporto/temp.emf")));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(&frmSelTemi(), &w);
    EXPECT_FALSE(w.Selected(1)) << "the same list, as it was left";
}

TEST_F(LayerChoice, AMapPictureThatCannotBeWrittenIsReported) {
    // A folder where the picture should be: no file can be written there.
    ASSERT_TRUE(QDir(folder.path()).mkpath("Supporto/temp.emf"));
    class frmSelTemi& w = frmSelTemi();
    w.show();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    w.cmdStampa->click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("temp.emf"));
    EXPECT_TRUE(w.isVisible()) << "the choice stays usable";
    EXPECT_EQ(frmStampaNewLoaded(), nullptr);
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(LayerChoice, APageThatCannotBeComposedGivesTheMainWindowBack) {
    class frmSelTemi& w = frmSelTemi();
    w.show();
    // The support database is gone: the legends cannot be read.
    const QString db = folder.file("dati/pendova.db");
    ASSERT_TRUE(QFile::remove(db));
    ASSERT_TRUE(QDir().mkpath(db));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    w.cmdStampa->click();
    pdvtest::processDeferredDeletes();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_FALSE(dialogs.calls()[0].text.isEmpty());
    EXPECT_EQ(frmStampaNewLoaded(), nullptr);
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(frmSelTemiLoaded(), &w);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(LayerChoice, ChiudiUnloadsTheChoice) {
    class frmSelTemi& w = frmSelTemi();
    w.show();
    w.cmdChiudi->click();
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(frmSelTemiLoaded(), nullptr);
}

} // namespace
