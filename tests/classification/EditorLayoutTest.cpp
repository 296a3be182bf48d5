// The legend editor's texts at the font the user has: captions, bounds and labels shown whole
// or, where no room can be made, whole as a tool tip; and a window that keeps its size.
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "classification/frmClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/ListComboBox.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;

// The room a combo box gives the text of its chosen item.
int textRoom(const QComboBox& combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.rect = combo.rect();
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo)
        .width();
}

TEST_F(OnEditor, TheEditorCannotBeMaximisedOrResized) {
    for (const char* layer : {"regioni", "commont"}) {
        Editor& e = openEditor(layer);
        EXPECT_EQ(e.minimumSize(), e.maximumSize()) << layer;
        EXPECT_EQ(e.size(), e.maximumSize()) << layer;
        closeEditor();
    }
}

// Without "Classifica" beside it the field list reaches the grid's right edge, and a long
// caption shows whole.
TEST_F(OnEditor, TheFieldListTakesTheRoomClassificaLeaves) {
    Editor& e = openEditor("regioni");
    const int gridRight = e.flxSimboli->x() + e.flxSimboli->width();
    chooseType(1);
    EXPECT_EQ(e.cboCampo->x() + e.cboCampo->width(), gridRight);
    chooseField("DENSITÀ IN ABITANTI PER KMQ");
    EXPECT_GE(textRoom(*e.cboCampo),
              e.cboCampo->fontMetrics().horizontalAdvance(e.cboCampo->currentText()));
    chooseType(2);
    EXPECT_LT(e.cboCampo->x() + e.cboCampo->width(), e.cmdClassifica->x());
}

// Under "Colori graduati" a long caption still shows whole beside the list's own caption:
// "Classifica" stays beside the list where the list's items fit there, and goes under it,
// above the grid, where they do not (the mountain communities' other fields).
TEST_F(OnEditor, TheFieldListsShowALongCaptionBesideClassifica) {
    const struct {
        const char* layer;
        bool altriCampi;
    } cases[] = {{"regioni", false}, {"commont", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        Editor& e = openEditor(c.layer);
        chooseType(2);
        QWidget* caption = c.altriCampi ? static_cast<QWidget*>(e.chkAltriCampi) : e.lblCampo;
        pdv::win::ListComboBox* list = c.altriCampi ? e.cboAltriCampi : e.cboCampo;
        if (c.altriCampi)
            e.chkAltriCampi->setValue(1);
        const int i = list->findText("DENSITÀ IN ABITANTI PER KMQ");
        ASSERT_GT(i, 0);
        list->setListIndex(i);
        EXPECT_FALSE(e.cmdClassifica->isHidden());
        EXPECT_GE(textRoom(*list), list->fontMetrics().horizontalAdvance(list->currentText()));
        EXPECT_LE(caption->x() + caption->width(), list->x());
        EXPECT_GE(caption->width(), caption->sizeHint().width());
        const QRect button = e.cmdClassifica->geometry();
        if (c.altriCampi) {
            EXPECT_GE(button.top(), list->geometry().bottom());
            EXPECT_GT(e.flxSimboli->y(), button.bottom());
        } else {
            EXPECT_LT(list->x() + list->width(), button.x());
        }
        EXPECT_GE(e.cmdClassifica->width(), e.cmdClassifica->sizeHint().width());
        EXPECT_LE(e.cmdClassifica->x() + e.cmdClassifica->width(),
                  e.flxSimboli->x() + e.flxSimboli->width());
        if (c.altriCampi)
            e.chkAltriCampi->setValue(0);
        closeEditor();
    }
}

TEST_F(OnEditor, DescrizioneHasRoomAroundItsText) {
    Editor& e = openEditor("commont");
    EXPECT_GE(e.cmdInfo->width(), e.cmdInfo->sizeHint().width());
    EXPECT_LT(e.lblAnnoTxt->x() + e.lblAnnoTxt->width(), e.cmdInfo->x());
    EXPECT_LT(e.lblAnno->x() + e.lblAnno->width(), e.lblAnnoTxt->x() + 1);
    EXPECT_LT(e.lblFonteTxt->x() + e.lblFonteTxt->width(), e.lblAnno->x());
}

// Bounds of 15 digits: the value column widens to them; what still cannot be shown whole is
// the cell's tool tip, and a text shown whole has none.
TEST_F(OnEditor, LongBoundsShowWholeOrAsToolTips) {
    Editor& e = openEditor("mari");
    chooseType(1);
    chooseField("MARE");
    pdv::grid::FlexGrid& g = *e.flxSimboli;
    const QString shortBound = "1 - 1,63333333333333";
    const QString longBound = "1,63333333333333 - 2,26666666666667";
    g.setTextMatrix(2, 3, shortBound);
    g.setTextMatrix(2, 4, shortBound);
    g.setTextMatrix(4, 3, longBound);
    g.setTextMatrix(4, 4, "Da 1,63333333333333 a 2,26666666666667 abitanti per chilometro");
    e.adattaColonneGriglia();

    const QFontMetrics fm(g.font());
    EXPECT_LE(fm.horizontalAdvance(shortBound), g.cellRect(2, 3).width() - 6);
    for (int row = 2; row < g.Rows(); row += 2) {
        for (int col : {3, 4}) {
            const QRect cell = g.cellRect(row, col);
            const QString text = g.TextMatrix(row, col);
            const bool whole = fm.horizontalAdvance(text) <= cell.width() - 6;
            EXPECT_EQ(e.SuggerimentoGriglia(cell.center()), whole ? QString() : text)
                << row << "," << col;
        }
    }
    EXPECT_EQ(e.SuggerimentoGriglia(g.cellRect(4, 4).center()), g.TextMatrix(4, 4));
    // Both columns stay beside the swatch within the grid: no horizontal scrolling.
    EXPECT_LE(g.cellRect(2, 4).right(), g.viewport()->width());
}

} // namespace
} // namespace classtest
