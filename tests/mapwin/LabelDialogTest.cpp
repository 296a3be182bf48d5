#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "MapWinFixture.h"
#include "app/ModFontLister.h"
#include "app/frmFont.h"
#include "app/frmLabelProperties.h"
#include "platform/map/MapControl.h"
#include "platform/base/ProfileFile.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;

namespace {

class LabelDialog : public pdvtest::MapWinFixture {
protected:
    void SetUp() override {
        loadLayers({"citta", "comuni"}, "comuni");
        ScriviIniTema("comuni", false);
        ScriviIniTema("citta", false);
    }
    void TearDown() override {
        Unload_frmFont();
        Unload_frmLabelProperties();
    }
    QString labelKey(const QString& layerName) const {
        return base::ProfileFile::load(PercorsoIniTema(layerName)).value(layerName, "LABEL");
    }
    QStringList fieldList() {
        QStringList out;
        for (int i = 0; i < frmLabelProperties().cboCampoLabel->count(); ++i)
            out << frmLabelProperties().cboCampoLabel->itemText(i);
        return out;
    }
    // Pure red pixels in the map's picture: the labels drawn in colour 255.
    int redPixels() {
        window.map->Refresh();
        const QImage image = window.map->picture().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 0);
        return n;
    }
};

} // namespace

TEST_F(LabelDialog, OpensOnTheActiveLayerWithoutLabels) {
    window.legend->setEntryActive(window.map->Layers().indexOf("citta"), true);
    Legenda::get().TemaAttivo = "citta";
    class frmLabelProperties& d = frmLabelProperties();
    EXPECT_EQ(d.windowTitle(), "Etichette");
    EXPECT_EQ(d.nomeTema(), "citta");
    EXPECT_EQ(d.lblTema->text(), "CAPOLUOGHI DI PROVINCIA");
    // "Tema attivo: " reads whole, its colon and blank before the layer's name, which is drawn
    // in a face of the machine.
    EXPECT_EQ(d.lblTemaAttivo->text(), "Tema attivo: ");
    EXPECT_GE(d.lblTemaAttivo->width(),
              d.lblTemaAttivo->fontMetrics().horizontalAdvance(d.lblTemaAttivo->text()));
    EXPECT_GE(d.lblTema->x(), d.lblTemaAttivo->geometry().right());
    EXPECT_LE(d.lblTema->geometry().right(), d.width());
    EXPECT_EQ(QFontInfo(d.lblTema->font()).family(), "DejaVu Sans");
    EXPECT_EQ(d.txtRotation->text(), "0");
    EXPECT_EQ(d.txtLabelHeight->text(), "30");
    // Never the first two fields; TIPO's caption hides it; ID has no caption of its own.
    const QStringList fields = fieldList();
    ASSERT_FALSE(fields.isEmpty());
    EXPECT_EQ(fields.first(), "CAPOLUOGO DI PROVINCIA");
    EXPECT_FALSE(fields.contains("TIPO"));
    EXPECT_FALSE(fields.contains("DUMMY"));
    EXPECT_FALSE(fields.contains("ID"));
    EXPECT_EQ(fields.size(), layer("citta").Fields().Count() - 2);
    EXPECT_EQ(d.cboCampoLabel->currentIndex(), 0);
}

TEST_F(LabelDialog, OkLabelsTheLayerAndWritesItsSettings) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerColor(255);
    pointInside("comuni", "Roma"); // a view where labels are readable
    const int redBefore = redPixels();
    window.setEnabled(false); // as the tool bar opens the dialog

    class frmLabelProperties& d = frmLabelProperties();
    d.cboCampoLabel->setCurrentIndex(d.cboCampoLabel->findText("COMUNE"));
    d.cmdColor->click();
    d.cmdOk->click();
    pdvtest::processDeferredDeletes();

    EXPECT_EQ(labelKey("comuni"), "Arial^0^7500^255^LABEL^");
    map::LayerObj& comuni = layer("comuni");
    EXPECT_EQ(comuni.LabelField(), "LABEL");
    EXPECT_EQ(comuni.LabelFont(), "Arial");
    EXPECT_EQ(comuni.LabelHeight(), 7500);
    EXPECT_EQ(comuni.LabelColor(), 255);
    EXPECT_GT(redPixels(), redBefore + 50);

    const Utility& u = Utility::get();
    ASSERT_EQ(u.colTemiLabel.Count(), 1);
    EXPECT_EQ(u.colTemiLabel.Key(1), "1");
    EXPECT_EQ(u.colTemiLabel.Item(1).NomeTemaLabel, "comuni");
    EXPECT_TRUE(u.bolProgettoModificato);
    EXPECT_TRUE(window.buttons.value("nolabel"));
    EXPECT_TRUE(window.items.value("mnuElimEtichette"));
    EXPECT_FALSE(frmLabelPropertiesLoaded());
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(LabelDialog, ALabelledLayerOpensWithItsSettingsAndIsRecordedOnce) {
    {
        class frmLabelProperties& d = frmLabelProperties();
        d.txtRotation->setText("45");
        d.txtLabelHeight->setText("12");
        d.cboCampoLabel->setCurrentIndex(d.cboCampoLabel->findText("SIGLA DELLA PROVINCIA"));
        d.cmdOk_Click();
        pdvtest::processDeferredDeletes();
    }
    EXPECT_EQ(labelKey("comuni"), "Arial^45^3000^0^SIGLA^");

    class frmLabelProperties& d = frmLabelProperties();
    EXPECT_EQ(d.txtRotation->text(), "45");
    EXPECT_EQ(d.txtLabelHeight->text(), "12");
    EXPECT_EQ(d.cboCampoLabel->currentText(), "SIGLA DELLA PROVINCIA");
    d.txtLabelHeight->setText("20");
    d.cmdOk_Click();
    pdvtest::processDeferredDeletes();

    const Utility& u = Utility::get();
    ASSERT_EQ(u.colTemiLabel.Count(), 1);
    EXPECT_EQ(u.colTemiLabel.Key(1), "2");
    EXPECT_EQ(u.intChiaveEtichetta, 2);
    EXPECT_EQ(labelKey("comuni"), "Arial^45^5000^0^SIGLA^");
}

TEST_F(LabelDialog, AMissingValueChangesNothing) {
    {
        class frmLabelProperties& d = frmLabelProperties();
        d.cmdOk_Click();
        pdvtest::processDeferredDeletes();
    }
    const QString before = labelKey("comuni");
    ASSERT_EQ(before, "Arial^0^7500^0^LABEL^");
    Utility::get().bolProgettoModificato = false;

    for (const char* box : {"txtRotation", "txtLabelHeight"}) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        class frmLabelProperties& d = frmLabelProperties();
        d.findChild<QLineEdit*>(box)->clear();
        d.cmdOk->click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Bisogna inserire un valore valido");
        EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Information);
        EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
        // The window stays, and the earlier labels with their record and settings.
        EXPECT_TRUE(frmLabelPropertiesLoaded());
        EXPECT_EQ(layer("comuni").LabelField(), "LABEL");
        EXPECT_EQ(labelKey("comuni"), before);
        EXPECT_EQ(Utility::get().colTemiLabel.Count(), 1);
        EXPECT_FALSE(Utility::get().bolProgettoModificato);
        Unload_frmLabelProperties();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(LabelDialog, CancelAndTheCloseBoxChangeNothingAndGiveTheMainWindowBack) {
    const QString before = labelKey("comuni");
    for (bool closeBox : {false, true}) {
        window.setEnabled(false);
        class frmLabelProperties& d = frmLabelProperties();
        d.show();
        if (closeBox)
            d.close();
        else
            d.cmdCancel->click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmLabelPropertiesLoaded());
        EXPECT_TRUE(window.isEnabled()) << closeBox;
    }
    EXPECT_EQ(labelKey("comuni"), before);
    EXPECT_TRUE(layer("comuni").LabelField().isEmpty());
    EXPECT_EQ(Utility::get().colTemiLabel.Count(), 0);
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
}

TEST_F(LabelDialog, TheHeightStepsAndTheBoxesTakeDigitsOnly) {
    class frmLabelProperties& d = frmLabelProperties();
    const struct {
        const char* start;
        bool up;
        const char* result;
    } steps[] = {{"12", true, "13"}, {"1", false, "1"}, {"2", false, "1"}, {"0", false, "0"}};
    for (const auto& s : steps) {
        d.txtLabelHeight->setText(s.start);
        s.up ? d.UpDwnEtichette_UpClick() : d.UpDwnEtichette_DownClick();
        EXPECT_EQ(d.txtLabelHeight->text(), s.result) << s.start;
    }

    // The arrows beside the box.
    d.txtLabelHeight->setText("30");
    d.UpDwnEtichette->upButton()->click();
    EXPECT_EQ(d.txtLabelHeight->text(), "31");
    d.UpDwnEtichette->downButton()->click();
    d.UpDwnEtichette->downButton()->click();
    EXPECT_EQ(d.txtLabelHeight->text(), "29");

    d.txtRotation->clear();
    QTest::keyClicks(d.txtRotation, "1a-2,5");
    EXPECT_EQ(d.txtRotation->text(), "125");
    QTest::keyClick(d.txtRotation, Qt::Key_Backspace);
    EXPECT_EQ(d.txtRotation->text(), "12");
    d.txtLabelHeight->clear();
    QTest::keyClicks(d.txtLabelHeight, "x7 ");
    EXPECT_EQ(d.txtLabelHeight->text(), "7");
}

TEST_F(LabelDialog, EditingKeysReachTheNumberBoxes) {
    class frmLabelProperties& d = frmLabelProperties();
    for (QLineEdit* box : {d.txtRotation, d.txtLabelHeight}) {
        box->setText("1234");
        box->setCursorPosition(0);
        // X11 sends the Delete key with the control character 127 as its text.
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, char(127), Qt::NoModifier);
        EXPECT_EQ(box->text(), "234") << box->objectName().toStdString();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right);
        QTest::keyClicks(box, "9.");
        EXPECT_EQ(box->text(), "294") << box->objectName().toStdString();
    }
}

TEST_F(LabelDialog, TheChosenFaceLabelsTheLayer) {
    class frmLabelProperties& d = frmLabelProperties();
    d.show();
    d.cmdFont->click();
    ASSERT_TRUE(frmFontLoaded());
    EXPECT_FALSE(d.isEnabled());
    class frmFont& chooser = frmFont();
    const auto items = chooser.LstFonts->findItems("DejaVu Sans", Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty());
    chooser.LstFonts->setCurrentItem(items.first());
    chooser.cmdOk->click();
    EXPECT_TRUE(d.isEnabled());
    d.cmdOk->click();
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(layer("comuni").LabelFont(), "DejaVu Sans");
    EXPECT_EQ(labelKey("comuni"), "DejaVu Sans^0^7500^0^LABEL^");
}
