#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "PrintFixture.h"
#include "printing/frmModMappa.h"
#include "printing/frmStampaNew.h"
#include "printing/modStampa.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::PrintFixture;

namespace {

class Options : public PrintFixture {
protected:
    void SetUp() override {
        loadLayers({"regioni"});
        openPage();
    }
    // Opens the dialog as the page's "label" key fills it.
    class frmModMappa& dialog() {
        class frmModMappa& d = frmModMappa();
        const modStampa& s = modStampa::get();
        d.txtTitolo->setText(s.strTitoloMappa);
        d.txtNomeTema->setText(s.strTitoloMappa);
        d.txtLegenda->setText(s.strTitoloLegenda);
        return d;
    }
};

TEST_F(Options, TheLabelKeyFillsAndShowsTheDialogModally) {
    modStampa::get().strTitoloLegenda = "Temi";
    QStringList seen;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        class frmModMappa* d = frmModMappaLoaded();
        ASSERT_NE(d, nullptr);
        modal = d->isModal() && d->isVisible();
        seen << d->windowTitle() << d->txtTitolo->text() << d->txtNomeTema->text()
             << d->txtLegenda->text() << d->cboTipo->itemText(0) << d->cboTipo->itemText(1);
        d->cmdAnnulla->click();
    });
    frmStampaNewLoaded()->Toolbar1_ButtonClick("label");
    EXPECT_TRUE(modal);
    EXPECT_EQ(seen, (QStringList{"Proprietà", "Pendova", "Pendova", "Temi", "Titolo",
                                 "Titolo / Nome Legenda"}));
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(frmModMappaLoaded(), nullptr);
}

TEST_F(Options, OkWithEmptyBoxesKeepsTheTitlesAndAppliesTheSwitches) {
    class frmModMappa& d = dialog();
    EXPECT_FALSE(d.Check1->isChecked());
    d.txtTitolo->clear();
    d.txtLegenda->clear();
    d.Check1->setChecked(true);
    d.Check2->setChecked(true);
    d.cmdOk->click();
    const modStampa& s = modStampa::get();
    EXPECT_EQ(s.strTitoloMappa, "Pendova");
    EXPECT_EQ(s.strTitoloLegenda, "Legenda");
    EXPECT_TRUE(s.blnNord);
    EXPECT_TRUE(s.blnScala);
    EXPECT_EQ(page().pictures().size(), 2u) << "composed again, with the north arrow";
}

TEST_F(Options, TheSwitchesOpenAsThePageHasThem) {
    modStampa::get().blnNord = true;
    modStampa::get().blnScala = true;
    class frmModMappa& d = dialog();
    EXPECT_TRUE(d.Check1->isChecked());
    EXPECT_TRUE(d.Check2->isChecked());
    d.cboTipo->setCurrentIndex(1);
    EXPECT_EQ(d.FrameDavanti(), 1);
    d.txtNomeTema->clear();
    d.txtLegenda->setText("Legenda dei temi");
    d.cmdOk->click();
    const modStampa& s = modStampa::get();
    EXPECT_EQ(s.strTitoloMappa, "Pendova");
    EXPECT_EQ(s.strTitoloLegenda, "Legenda dei temi");
    EXPECT_TRUE(s.blnNord) << "changing a title alone keeps the north arrow";
    EXPECT_TRUE(s.blnScala);
    EXPECT_NE(page().findText("Legenda dei temi"), nullptr);
}

TEST_F(Options, ACancelledColourOrFontChangesNothing) {
    modStampa::get().lngColoreTitoloMappa = 128;
    class frmModMappa& d = dialog();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelColor().cancelFont().answerColor(255);
    d.cmdColore->click();
    d.cmdFont->click();
    EXPECT_EQ(modStampa::get().lngColoreTitoloMappa, 128);
    EXPECT_EQ(modStampa::get().fntTitoloMappa.face, "Arial");
    EXPECT_EQ(modStampa::get().fntTitoloMappa.size, 14);
    EXPECT_EQ(dialogs.calls()[0].color, 128) << "the colour dialog opens on the title's colour";
    d.cmdColore->click();
    EXPECT_EQ(modStampa::get().lngColoreTitoloMappa, 255);
    // "Esci" keeps a colour already chosen; the page shows it at its next composition.
    d.cmdAnnulla->click();
    frmStampaNewLoaded()->DoGraphics();
    const preview::PageText* title = page().findText("Pendova");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, 255);
}

TEST_F(Options, AChosenFontIsUsedByBothTitles) {
    class frmModMappa& d = dialog();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFont({"Liberation Serif", 20, true, true, false, true, 0});
    d.cmdFont->click();
    d.cmdOk->click();
    for (const char* text : {"Pendova", "Legenda"}) {
        const preview::PageText* t = page().findText(text);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_EQ(t->font.name, "Liberation Serif") << text;
        EXPECT_EQ(t->font.size, 20) << text;
        EXPECT_TRUE(t->font.bold) << text;
        EXPECT_TRUE(t->font.italic) << text;
    }
}

} // namespace
