#include <QAction>
#include <QComboBox>
#include <QRadioButton>

#include "../support/FakePrinters.h"
#include "TablesFixture.h"
#include "platform/win/ControlUnits.h"
#include "platform/data/Recordset.h"
#include "platform/base/AppPath.h"
#include "printing/frmStampaGraph.h"
#include "tables/frmChart.h"
#include "tables/frmDbf.h"

using namespace pdv;
using pdvtest::ScriptedDialogs;
using pdvtest::TablesFixture;

namespace {

class ChartWindow : public TablesFixture {
protected:
    ~ChartWindow() override {
        if (frmChartIfLoaded())
            Unload_frmChart();
    }
    class frmDbf& apri() {
        loadLayers({"comuni"}, "comuni");
        class frmDbf& w = openTable();
        w.ToolbarDbf_ButtonClick(&w.ToolbarDbf->Buttons(QStringLiteral("grafico")));
        w.cbonumeric->setCurrentIndex(w.cbonumeric->findText("POPOLAZIONE LEGALE 2011"));
        return w;
    }
    void seleziona(int rows) {
        frmDbf().grdDbf->ClearSelection();
        for (int i = 0; i < rows; ++i)
            frmDbf().grdDbf->ClickRow(i, true);
    }
    QString etichetta(int row) {
        data::Recordset& rs = *frmDbf().dataDbf->Recordset();
        rs.setAbsolutePosition(row);
        return rs.text(QStringLiteral("LABEL"));
    }
    double pop(int row) {
        data::Recordset& rs = *frmDbf().dataDbf->Recordset();
        rs.setAbsolutePosition(row);
        return rs.value(QStringLiteral("POP2011")).toDouble();
    }
};

} // namespace

TEST_F(ChartWindow, ThePanelOffersThePieOnlyInTwoDimensions) {
    class frmDbf& w = apri();
    EXPECT_FALSE(w.Frame1->isHidden());
    EXPECT_TRUE(w.CoolBar1->isHidden());
    EXPECT_FALSE(w.Image1->pixmap().isNull()); // the hint's information picture
    EXPECT_EQ(w.cboTipo->count(), 5);
    w.optDimen[1]->setChecked(true);
    w.optDimen_Click(1);
    EXPECT_EQ(w.cboTipo->count(), 4);
    EXPECT_EQ(w.cboTipo->findText("Torta"), -1);
    // Reopening the panel keeps the list in step with the chosen dimension.
    w.cmdChiudi_Click();
    EXPECT_FALSE(w.CoolBar1->isHidden());
    EXPECT_TRUE(w.Frame1->isHidden());
    w.ToolbarDbf_ButtonClick(&w.ToolbarDbf->Buttons(QStringLiteral("grafico")));
    EXPECT_EQ(w.cboTipo->findText("Torta"), -1);
}

TEST_F(ChartWindow, RefusedRequestsSayWhyAndLeaveNothingBehind) {
    class frmDbf& w = apri();
    const struct {
        int rows;
        int type;
        const char* message;
    } cases[] = {
        {11, 0, "Attenzione: selezionare massimo 10 elementi"},
        {6, 4, "E' possibile visualizzare al massimo 5 valori contemporaneamente"},
        {0, 0, "Nessun elemento selezionato."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        seleziona(c.rows);
        w.cboTipo->setCurrentIndex(c.type);
        w.cmdGrafico_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, c.message);
        EXPECT_EQ(frmChartIfLoaded(), nullptr);
        EXPECT_TRUE(w.isEnabled());
    }
    // After a refused pie the next chart has none of its settings.
    seleziona(3);
    w.cboTipo->setCurrentIndex(0);
    w.cmdGrafico_Click();
    ASSERT_NE(frmChartIfLoaded(), nullptr);
    chart::ChartControl& c = *frmChart().MSChart1;
    EXPECT_EQ(c.chartType(), chart::ChartControl::Bar2d);
    EXPECT_EQ(c.SeriesCount(), 3);
    EXPECT_EQ(c.SeriesDataPointLabel(1).locationType, 0);
    EXPECT_TRUE(frmChart().Frame1->isHidden());
}

TEST_F(ChartWindow, DrawsTheSelectedRowsAsEachTypeAsks) {
    class frmDbf& w = apri();
    const struct {
        int rows;
        bool threeD;
        int type;
        int code;
        int series;
        bool legend;
        bool pie;
    } cases[] = {
        {5, false, 0, chart::ChartControl::Bar2d, 5, true, false},
        {5, false, 4, chart::ChartControl::Pie2d, 5, true, true},
        {10, false, 1, chart::ChartControl::Line2d, 1, false, false},
        {1, false, 2, chart::ChartControl::Area2d, 1, false, false},
        {4, true, 3, chart::ChartControl::Step3d, 1, false, false},
        {2, true, 0, chart::ChartControl::Bar3d, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        w.optDimen[c.threeD ? 1 : 0]->setChecked(true);
        w.optDimen_Click(c.threeD ? 1 : 0);
        seleziona(c.rows);
        w.cboTipo->setCurrentIndex(c.type);
        w.cmdGrafico_Click();
        ASSERT_NE(frmChartIfLoaded(), nullptr);
        class frmChart& ch = frmChart();
        chart::ChartControl& m = *ch.MSChart1;
        EXPECT_EQ(m.chartType(), c.code);
        EXPECT_EQ(m.SeriesCount(), c.series);
        EXPECT_EQ(m.RowCount(), c.rows);
        EXPECT_EQ(m.LegendVisible() && m.ShowLegend(), c.legend);
        double sum = 0;
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(m.Value(i + 1, 1), pop(i));
            sum += pop(i);
            m.setRow(i + 1);
            EXPECT_EQ(m.RowLabel(), etichetta(i));
        }
        EXPECT_EQ(ch.lbl_indice->text(),
                  "POPOLAZIONE LEGALE 2011: " + QString::number(sum, 'g', 15));
        EXPECT_EQ(ch.Frame1->isHidden(), !c.pie);
        EXPECT_EQ(ch.txt_ctrl->isHidden(), !c.threeD);
        // The hint stands under the plot, clear of its labels, however the window is sized.
        for (const QSize size : {ch.size(), QSize(1100, 800)}) {
            ch.resize(size);
            if (c.threeD)
                EXPECT_FALSE(ch.txt_ctrl->geometry().intersects(ch.MSChart1->geometry()));
            else
                EXPECT_GT(ch.MSChart1->height(), ch.height() - win::TwipsToPixelsY(1600, &ch));
        }
        EXPECT_FALSE(w.isEnabled());
        if (c.pie) {
            EXPECT_EQ(m.SeriesDataPointLabel(1).component, 2);
            EXPECT_EQ(m.DataPointLabelText(1, 1).right(1), "%");
            EXPECT_NE(m.SeriesColor(1), m.SeriesColor(2));
        }
        ch.cmd_chiudi_Click();
        EXPECT_TRUE(w.isEnabled());
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(ChartWindow, ANullValueChartsAsZero) {
    execTables("Italia", "UPDATE comuni SET POP2011 = NULL WHERE PRO_COM = '001002'");
    class frmDbf& w = apri();
    seleziona(3);
    w.cmdGrafico_Click();
    ASSERT_NE(frmChartIfLoaded(), nullptr);
    EXPECT_EQ(frmChart().MSChart1->Value(2, 1), 0.0);
    EXPECT_EQ(frmChart().lbl_indice->text(),
              "POPOLAZIONE LEGALE 2011: " + QString::number(pop(0) + pop(2), 'g', 15));
}

TEST_F(ChartWindow, PieLabelsRecolouringAndThePrintHandOff) {
    class frmDbf& w = apri();
    w.cbonumeric->setCurrentIndex(w.cbonumeric->findText("SUPERFICIE IN MQ"));
    seleziona(3);
    w.cboTipo->setCurrentIndex(4);
    w.cmdGrafico_Click();
    ASSERT_NE(frmChartIfLoaded(), nullptr);
    class frmChart& ch = frmChart();
    chart::ChartControl& m = *ch.MSChart1;

    // Each slice shows its own value, with its decimals, in the user's locale.
    ch.Option1_Click(1);
    for (int i = 1; i <= 3; ++i) {
        data::Recordset& rs = *w.dataDbf->Recordset();
        rs.setAbsolutePosition(i - 1);
        const double area = rs.value(QStringLiteral("AREA")).toDouble();
        EXPECT_EQ(m.DataPointLabelText(i, 1).remove('.'),
                  UserLocale().toString(area, 'g', 15).remove('.'));
    }
    {
        ScriptedDialogs dialogs;
        const QColor before = m.SeriesColor(2);
        dialogs->cancelColor();
        ch.MSChart1_SeriesSelected(2, 0);
        EXPECT_EQ(m.SeriesColor(2), before);
        dialogs->answerColor(0x0000FF); // red in the low byte
        ch.MSChart1_SeriesSelected(2, 0);
        EXPECT_EQ(m.SeriesColor(2), QColor(255, 0, 0));
    }
    {
        pdvtest::FakePrinters none{QString()};
        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        ch.cmd_preview_Click();
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith("Non è installata alcuna stampante"));
        EXPECT_TRUE(ch.isEnabled());
    }
    {
        // A chart page that fails to open leaves the window usable.
        pdvtest::FakePrinters one;
        RegistraPaginaGrafico([](class frmChart&) -> bool { throw std::runtime_error("guasto"); });
        EXPECT_ANY_THROW(ch.cmd_preview_Click());
        EXPECT_TRUE(ch.isEnabled());
        RegistraPaginaGrafico([](class frmChart&) { return true; });
        ch.cmd_preview_Click();
        EXPECT_FALSE(ch.isEnabled());
        RegistraPaginaGrafico(nullptr);
    }
}

TEST_F(ChartWindow, StampaOpensTheChartPageAndItsClosingGivesTheWindowBack) {
    class frmDbf& w = apri();
    seleziona(2);
    w.cmdGrafico_Click();
    ASSERT_NE(frmChartIfLoaded(), nullptr);
    class frmChart& ch = frmChart();
    pdvtest::FakePrinters one;
    RegistraPaginaGrafico(&ApriPaginaGrafico);
    ch.cmd_preview_Click();
    RegistraPaginaGrafico(nullptr);
    ASSERT_NE(frmStampaGraphLoaded(), nullptr);
    EXPECT_FALSE(ch.isEnabled());
    Unload_frmStampaGraph();
    EXPECT_EQ(frmStampaGraphLoaded(), nullptr);
    EXPECT_TRUE(ch.isEnabled());
}
