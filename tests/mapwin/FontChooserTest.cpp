#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "MapWinFixture.h"
#include "app/ModFontLister.h"
#include "app/frmFont.h"
#include "app/frmLabelProperties.h"

using namespace pdv;

namespace {

class FontChooser : public pdvtest::MapWinFixture {
protected:
    void SetUp() override {
        loadLayers({"comuni"}, "comuni");
        frmLabelProperties().show();
    }
    void TearDown() override {
        Unload_frmFont();
        Unload_frmLabelProperties();
    }
    // Opens the chooser as the label dialog's font button does.
    class frmFont& open() {
        frmLabelProperties().cmdFont->click();
        return frmFont();
    }
    QString& face() { return ModFontLister::get().gFontEtichette; }
    static QStringList entries(const QListWidget& list) {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text();
        return out;
    }
};

} // namespace

TEST_F(FontChooser, ListsEachInstalledFamilyOnceInOrder) {
    class frmFont& chooser = open();
    EXPECT_EQ(chooser.windowTitle(), "Font");
    const QStringList first = entries(*chooser.LstFonts);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.contains("DejaVu Sans"));
    EXPECT_TRUE(first.contains("Liberation Sans"));
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), first.size());
    QStringList sorted = first;
    sorted.sort();
    EXPECT_EQ(first, sorted);
    for (const QString& f : first)
        EXPECT_FALSE(f.contains(QChar(0)) || f.contains(" [")) << f.toStdString();

    // A second opening fills the list afresh.
    chooser.cmdAnnulla->click();
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(entries(*open().LstFonts), first);
}

TEST_F(FontChooser, OpensOnTheCurrentFaceAndOkWithoutAChoiceKeepsIt) {
    face() = "Liberation Serif";
    class frmFont& chooser = open();
    ASSERT_NE(chooser.LstFonts->currentItem(), nullptr);
    EXPECT_EQ(chooser.LstFonts->currentItem()->text(), "Liberation Serif");
    chooser.cmdOk->click();
    EXPECT_EQ(face(), "Liberation Serif");

    // A face that is not installed is kept as well: the label face is never emptied.
    pdvtest::processDeferredDeletes();
    face() = "Arial Narrow Nonexistent";
    class frmFont& again = open();
    EXPECT_EQ(again.LstFonts->currentItem(), nullptr);
    again.cmdOk->click();
    EXPECT_EQ(face(), "Arial Narrow Nonexistent");
}

TEST_F(FontChooser, AFaceThatIsNotInstalledSurvivesTheListTakingTheFocus) {
    ASSERT_EQ(face(), "Arial");
    class frmFont& chooser = open();
    ASSERT_TRUE(chooser.LstFonts->findItems("Arial", Qt::MatchFixedString).isEmpty());
    // The list takes the focus as the window opens: it makes its first entry current.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(chooser.LstFonts, &focus);
    ASSERT_EQ(chooser.LstFonts->currentRow(), 0);
    chooser.cmdOk->click();
    EXPECT_EQ(face(), "Arial");

    // A face picked with the keys is a choice.
    pdvtest::processDeferredDeletes();
    class frmFont& again = open();
    QApplication::sendEvent(again.LstFonts, &focus);
    QTest::keyClick(again.LstFonts, Qt::Key_Down);
    const QString picked = again.LstFonts->currentItem()->text();
    again.cmdOk->click();
    EXPECT_EQ(face(), picked);
}

TEST_F(FontChooser, OkTakesTheChosenFaceAnnullaKeepsThePreviousOne) {
    class frmFont& chooser = open();
    chooser.LstFonts->setCurrentItem(
        chooser.LstFonts->findItems("DejaVu Serif", Qt::MatchExactly)[0]);
    chooser.cmdAnnulla->click();
    EXPECT_EQ(face(), "Arial");
    pdvtest::processDeferredDeletes();

    class frmFont& again = open();
    again.LstFonts->setCurrentItem(again.LstFonts->findItems("DejaVu Serif", Qt::MatchExactly)[0]);
    again.cmdOk->click();
    EXPECT_EQ(face(), "DejaVu Serif");
}

TEST_F(FontChooser, TheLabelDialogIsDisabledWhileItIsOpenHoweverItCloses) {
    for (int way = 0; way < 3; ++way) {
        class frmFont& chooser = open();
        EXPECT_FALSE(frmLabelProperties().isEnabled());
        if (way == 0)
            chooser.cmdOk->click();
        else if (way == 1)
            chooser.cmdAnnulla->click();
        else
            chooser.close();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmFontLoaded());
        EXPECT_TRUE(frmLabelProperties().isEnabled()) << way;
    }

    // The chooser goes with the label dialog.
    open();
    Unload_frmLabelProperties();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmFontLoaded());
    EXPECT_TRUE(window.isEnabled());
}
