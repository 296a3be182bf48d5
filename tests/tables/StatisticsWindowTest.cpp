#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "TablesFixture.h"
#include "platform/data/Recordset.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/Pointer.h"
#include "services/ini.h"
#include "tables/frmDbf.h"
#include "tables/frmStatistiche.h"
#include "tables/modTabelle.h"

using namespace pdv;
using pdvtest::ScriptedDialogs;
using pdvtest::TablesFixture;

namespace {

class StatisticsWindow : public TablesFixture {
protected:
    StatisticsWindow() { WaitForStat::AttesaMs() = 0; }
    ~StatisticsWindow() override {
        if (frmStatisticheIfLoaded())
            Unload_frmStatistiche();
        WaitForStat::AttesaMs() = 3000;
    }
    void filtra(const QString& where) {
        frmDbf().dataDbf->setRecordSource(QStringLiteral("select * from comuni") + where);
        frmDbf().dataDbf->Refresh();
        frmDbf().ImpostaColonne(QString());
        modTabelle::get().strWhere = where;
    }
    void statistiche(const char* field) {
        frmDbf().grdDbf_HeadClick(columnOf(field));
        frmDbf().ToolbarDbf_ButtonClick(&frmDbf().ToolbarDbf->Buttons(QStringLiteral("statistiche")));
    }
    QStringList valori() const {
        QStringList v;
        const grid::FlexGrid& g = *frmStatistiche().flxgrdStat;
        for (int r = 1; r <= 8; ++r)
            v << g.TextMatrix(r, 1);
        return v;
    }
};

const QString kTre = QStringLiteral(" WHERE PRO_COM IN ('001001','001002','001003')");

} // namespace

TEST_F(StatisticsWindow, ShowsEachStatisticOfTheShownRowsWithNullsLeftEmpty) {
    const struct {
        const char* name;
        const char* setup[3];
        QStringList expected;
    } cases[] = {
        {"two values and a Null",
         {"UPDATE comuni SET POP2011 = 2 WHERE PRO_COM = '001001'",
          "UPDATE comuni SET POP2011 = 4 WHERE PRO_COM = '001002'",
          "UPDATE comuni SET POP2011 = NULL WHERE PRO_COM = '001003'"},
         {"3", "6", "2", "4", "2", "3", "2", "1,4142135623731"}},
        {"all Null",
         {"UPDATE comuni SET POP2011 = NULL WHERE PRO_COM = '001001'",
          "UPDATE comuni SET POP2011 = NULL WHERE PRO_COM = '001002'",
          "UPDATE comuni SET POP2011 = NULL WHERE PRO_COM = '001003'"},
         {"3", "", "", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* sql : c.setup)
            execTables("Italia", sql);
        clearLayers();
        loadLayers({"comuni"}, "comuni");
        openTable();
        filtra(kTre);
        statistiche("POP2011");
        ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
        EXPECT_EQ(valori(), c.expected);
        const grid::FlexGrid& g = *frmStatistiche().flxgrdStat;
        EXPECT_EQ(g.TextMatrix(0, 1), "POPOLAZIONE LEGALE 2011");
        EXPECT_EQ(g.TextMatrix(8, 0), "deviazione std.");
        EXPECT_TRUE(g.CellFontBoldAt(3, 0));
        EXPECT_EQ(g.CellAlignmentAt(3, 0), 7);
        EXPECT_TRUE(frmStatistiche().windowTitle().startsWith("Statistiche su TABELLA COMUNI"));
        // While it is open the table window and the main window wait; closing gives the
        // table window back and keeps the main window disabled behind it.
        EXPECT_FALSE(frmDbf().isEnabled());
        EXPECT_FALSE(window.isEnabled());
        frmStatistiche().cmdOk_Click();
        EXPECT_TRUE(frmDbf().isEnabled());
        EXPECT_FALSE(window.isEnabled());
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(StatisticsWindow, FollowsTheFilterAndCountsTheWholeTableUnfiltered) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    statistiche("POP2011");
    ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
    EXPECT_EQ(valori().at(0), "7904");
    EXPECT_FALSE(valori().at(2).isEmpty());
    frmStatistiche().cmdOk_Click();

    filtra(" WHERE COD_PRO = '001'");
    const long rows = frmDbf().dataDbf->Recordset()->recordCount();
    statistiche("POP2011");
    ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
    EXPECT_EQ(valori().at(0), QString::number(rows));
    EXPECT_LT(rows, 7904);
}

TEST_F(StatisticsWindow, RefusalsLeaveTheTableWindowUsableAndNoStaleWindow) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    statistiche("POP2011");
    ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
    frmStatistiche().cmdOk_Click();
    pdvtest::processDeferredDeletes();

    {
        // A text column: refused, and the earlier success does not show an empty window.
        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        modTabelle::get().intColonnaSel = columnOf("LABEL");
        frmDbf().ToolbarDbf_ButtonClick(&frmDbf().ToolbarDbf->Buttons(QStringLiteral("statistiche")));
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text,
                  "La colonna selezionata non contiene numeri.\r\nImpossibile calcolare le statistiche.");
        EXPECT_EQ(frmStatisticheIfLoaded(), nullptr);
        EXPECT_FALSE(modTabelle::get().bolStatOk);
        EXPECT_TRUE(frmDbf().isEnabled());
    }
    {
        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        filtra(" WHERE PRO_COM = '001001'");
        statistiche("POP2011");
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Numero di elementi insufficienti.");
        EXPECT_EQ(frmStatisticheIfLoaded(), nullptr);
        EXPECT_TRUE(frmDbf().isEnabled());
    }
}

TEST_F(StatisticsWindow, WithoutAChosenColumnEveryNumericColumnIsSummarised) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    modTabelle::get().intColonnaSel = -1;
    frmDbf().ToolbarDbf_ButtonClick(&frmDbf().ToolbarDbf->Buttons(QStringLiteral("statistiche")));
    ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
    const grid::FlexGrid& g = *frmStatistiche().flxgrdStat;
    EXPECT_EQ(g.Cols(), 1 + frmDbf().cbonumeric->count());
    QStringList headers;
    for (int c = 1; c < g.Cols(); ++c)
        headers << g.TextMatrix(0, c);
    EXPECT_TRUE(headers.contains("POPOLAZIONE LEGALE 2011"));
    EXPECT_EQ(g.TextMatrix(1, 1), "7904");
}

TEST_F(StatisticsWindow, AFailedComputationReportsItAndLeavesNothingDisabled) {
    // A value the engine cannot read as a number in a numeric column stops the computation,
    // for the chosen column and for every column alike (the latter with the progress window).
    for (const bool unaColonna : {true, false}) {
        SCOPED_TRACE(unaColonna ? "chosen column" : "every column");
        clearLayers();
        loadLayers({"comuni"}, "comuni");
        class frmDbf& w = openTable();
        data::Recordset& rs = *w.dataDbf->Recordset();
        const int pop = rs.fieldIndex("POP2011");
        ASSERT_GE(pop, 0);
        std::vector<QVariantList> righe = rs.rows();
        righe[1][pop] = QStringLiteral("molti");
        rs = data::Recordset(rs.fields(), std::move(righe));
        if (unaColonna)
            w.grdDbf_HeadClick(columnOf("POP2011"));
        else
            modTabelle::get().intColonnaSel = -1;

        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        w.ToolbarDbf_ButtonClick(&w.ToolbarDbf->Buttons(QStringLiteral("statistiche")));
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("molti")) << dialogs.calls()[0].text.toStdString();
        EXPECT_EQ(frmStatisticheIfLoaded(), nullptr);
        EXPECT_FALSE(modTabelle::get().bolStatOk);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(win::IsHourglass());
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<WaitForStat*>(top) && top->isVisible());
        // Nothing else holds the main window: closing the table window gives it back.
        w.close();
        pdvtest::processDeferredDeletes();
        EXPECT_TRUE(window.isEnabled());
    }
}

TEST_F(StatisticsWindow, TheHeadingOfALongCaptionIsReadWhole) {
    loadLayers({"commont"}, "commont");
    openTable();
    ASSERT_EQ(modTabelle::get().strTabellaCategoria, "combase");
    frmDbf().grdDbf_HeadClick(columnOf("ALT_MAX"));
    frmDbf().ToolbarDbf_ButtonClick(&frmDbf().ToolbarDbf->Buttons(QStringLiteral("statistiche")));
    ASSERT_NE(frmStatisticheIfLoaded(), nullptr);
    class frmStatistiche& s = frmStatistiche();
    const grid::FlexGrid& g = *s.flxgrdStat;
    const QString heading = g.TextMatrix(0, 1);
    ASSERT_GT(heading.size(), 30) << heading.toStdString();
    const double perPixel = 1440.0 / g.logicalDpiX();
    const double needed = g.fontMetrics().horizontalAdvance(heading) * perPixel;
    EXPECT_GE(g.ColWidth(1), needed);
    // The window holds both columns whole.
    EXPECT_GE(g.width() * perPixel, g.ColWidth(0) + g.ColWidth(1));
    // Escape closes it, as any dialog, and gives the table window back.
    QTest::keyClick(&s, Qt::Key_Escape);
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(frmStatisticheIfLoaded(), nullptr);
    EXPECT_TRUE(frmDbf().isEnabled());
}
