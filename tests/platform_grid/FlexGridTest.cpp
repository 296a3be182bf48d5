#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/grid/FlexGrid.h"
#include "platform/base/AppError.h"
#include "platform/win/ListComboBox.h"
#include "services/NumeriLocali.h"

namespace {

using pdv::grid::FlexGrid;

long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const pdv::AppError& e) {
        return e.number();
    }
    return 0;
}

TEST(FlexGrid, KeepsCellColoursAsWritten) {
    FlexGrid g;
    g.setCols(5);
    g.setRows(4);
    const long system = long(0x80000005u);
    for (long colour : {1L, 0L, 16777215L, system, 33554432L, g.BackColor()}) {
        g.setCellBackColorAt(2, 1, colour);
        EXPECT_EQ(g.CellBackColorAt(2, 1), colour);
    }
    EXPECT_EQ(g.CellBackColorAt(3, 1), 0); // never set
    g.setRow(3);
    g.setCol(4);
    g.setCellBackColor(255);
    EXPECT_EQ(g.CellBackColorAt(3, 4), 255);
}

TEST(FlexGrid, RowsComeAndGoAsTheCallersExpect) {
    FlexGrid g;
    g.setCols(5);
    g.setFixedCols(0);
    g.setRows(2);
    g.AddItem("\t\t\tvalore\tetichetta");
    g.AddItem("\t\t\t\t");
    g.setRowHeight(g.Rows() - 1, 70);
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 3), "valore");
    EXPECT_EQ(g.TextMatrix(2, 4), "etichetta");
    EXPECT_EQ(g.RowHeight(3), 70);
    EXPECT_EQ(g.RowHeight(2), FlexGrid::DefaultRowHeight);
    g.setColWidth(4, 2300);
    EXPECT_EQ(g.ColWidth(4), 2300);
    g.RemoveItem(3);
    EXPECT_EQ(g.Rows(), 3);
    // The last row under the header cannot go; a fixed row or a row beyond the end neither.
    g.setRows(2);
    EXPECT_EQ(errorOf([&] { g.RemoveItem(1); }), 30015);
    EXPECT_EQ(errorOf([&] { g.RemoveItem(0); }), 30009);
    EXPECT_EQ(errorOf([&] { g.TextMatrix(5, 0); }), 30009);
    g.setCellAlignmentAt(1, 3, 1);
    EXPECT_EQ(g.CellAlignmentAt(1, 3), 1);
    EXPECT_EQ(g.CellAlignmentAt(1, 4), FlexGrid::AlignGeneral);
}

TEST(FlexGrid, ClickComesAfterTheCurrentCellIsSet) {
    FlexGrid g;
    g.setCols(5);
    g.setFixedCols(0);
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, 900);
    g.setRows(6);
    g.resize(600, 400);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    int rowAtClick = -1, colAtClick = -1, clicks = 0, doubles = 0;
    QObject::connect(&g, &FlexGrid::Click, [&] {
        ++clicks;
        rowAtClick = g.Row();
        colAtClick = g.Col();
    });
    QObject::connect(&g, &FlexGrid::DblClick, [&] { ++doubles; });
    const QRect cell = g.cellRect(4, 3);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rowAtClick, 4);
    EXPECT_EQ(colAtClick, 3);
    QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.cellRect(2, 1).center());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(g.Row(), 2);
    // The header row is no cell to choose.
    clicks = 0;
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellRect(0, 1).center());
    EXPECT_EQ(clicks, 0);
}

TEST(ListComboBox, ClickOnlyWhenTheChoiceChanges) {
    pdv::win::ListComboBox c;
    int clicks = 0;
    QObject::connect(&c, &pdv::win::ListComboBox::Click, [&] { ++clicks; });
    c.AddItem("< NESSUNO >");
    c.AddItem("MARE");
    EXPECT_EQ(c.ListIndex(), -1); // filling chooses nothing
    c.setListIndex(1);
    c.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    c.Clear(); // emptying runs nothing
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c.ListIndex(), -1);
    c.AddItem("A");
    c.setListIndex(0);
    EXPECT_EQ(clicks, 2);
    emit c.activated(0); // the user picks the same item again
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(errorOf([&] { c.setListIndex(4); }), 380);
}

TEST(ListComboBox, AnEditableListShowsItsPrompt) {
    pdv::win::ListComboBox c(nullptr, true);
    c.setPrompt("<SELEZIONARE UNA CATEGORIA>");
    EXPECT_EQ(c.Text(), "<SELEZIONARE UNA CATEGORIA>");
    c.AddItem("Popolazione");
    EXPECT_EQ(c.Text(), "<SELEZIONARE UNA CATEGORIA>");
    c.setListIndex(0);
    EXPECT_EQ(c.Text(), "Popolazione");
    c.ShowPrompt();
    EXPECT_EQ(c.ListIndex(), -1);
    EXPECT_EQ(c.Text(), "<SELEZIONARE UNA CATEGORIA>");
}

TEST(ListCheckBox, ChangingTheValueFromCodeRunsClick) {
    pdv::win::ListCheckBox b("Altri Campi:");
    int clicks = 0;
    QObject::connect(&b, &pdv::win::ListCheckBox::Click, [&] { ++clicks; });
    b.setValue(1);
    b.setValue(1);
    b.setValue(0);
    EXPECT_EQ(clicks, 2);
}

TEST(TestoGenerale, FifteenSignificantDigitsInTheUsersLocale) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{3.7 + 0.1, "3,8"},     {0.1 + 0.2, "0,3"},    {12, "12"},
                 {-2.5, "-2,5"},         {1234567.25, "1234567,25"}, {0, "0"},
                 {43690.1, "43690,1"},   {1.0 / 3, "0,333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(pdv::TestoGenerale(c.value), QString::fromUtf8(c.text)) << c.value;
}

} // namespace
