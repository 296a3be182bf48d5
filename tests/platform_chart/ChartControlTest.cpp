#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/chart/ChartControl.h"
#include "platform/win/Clipboard.h"
#include "support/ErrorOf.h"

using namespace pdv;
using pdv::chart::ChartControl;
using pdv::chart::DataPointLabel;
using pdvtest::errorOf;

namespace {

bool near(QColor a, QColor b, int tolerance = 10) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string name(QColor c) {
    return c.name().toStdString();
}

// A chart of n rows of one column, as the table window fills it.
void fill(ChartControl& c, const std::vector<double>& values, const QStringList& labels) {
    c.setColumnCount(1);
    c.setRowCount(int(values.size()));
    for (int i = 1; i <= int(values.size()); ++i) {
        c.setColumn(1);
        c.setRow(i);
        QLocale italian(QLocale::Italian);
        italian.setNumberOptions(QLocale::OmitGroupSeparator);
        c.setData(italian.toString(values[size_t(i - 1)], 'g', 15));
        c.setRowLabel(labels.value(i - 1));
        c.setColumnLabel(QString());
    }
}

class ChartTest : public ::testing::Test {
protected:
    void SetUp() override { chart.resize(480, 360); }
    QImage picture() { return chart.Picture(1.0); }
    QColor pixel(QPointF at) { return picture().pixelColor(at.toPoint()); }
    QWidget* viewport() { return chart.findChild<QChartView*>()->viewport(); }
    // The first pixel right of `from` (on the same row) that is not `colour`.
    int edgeRightOf(const QImage& img, QPointF from, QColor colour) {
        int x = int(from.x());
        while (x < img.width() - 1 && near(img.pixelColor(x, int(from.y())), colour, 4))
            ++x;
        return x;
    }

    ChartControl chart;
};

TEST_F(ChartTest, DesignDataAndTheDataGrid) {
    // A new control holds its design grid: the chart builder relies on its five rows.
    EXPECT_EQ(chart.RowCount(), 5);
    EXPECT_EQ(chart.ColumnCount(), 4);
    chart.setRow(5);
    chart.setColumn(4);
    EXPECT_EQ(chart.RowLabel(), "R5");
    EXPECT_EQ(chart.ColumnLabel(), "C4");

    chart.setRow(2);
    chart.setColumn(1);
    chart.setData("1234,5"); // the user's locale
    EXPECT_EQ(chart.Data(), "1234,5");
    EXPECT_EQ(chart.Value(2, 1), 1234.5);
    chart.setData("0.25"); // a decimal point reads too
    EXPECT_EQ(chart.Data(), "0,25");

    // Shrinking and growing keep what still fits; new cells are 0 with labels of their own.
    chart.setColumnCount(1);
    chart.setRowCount(2);
    EXPECT_EQ(chart.Value(2, 1), 0.25);
    chart.setRowCount(3);
    chart.setRow(3);
    EXPECT_EQ(chart.Data(), "0");
    EXPECT_EQ(chart.RowLabel(), "R3");
    EXPECT_EQ(chart.SeriesCount(), 1);
    chart.setSeriesInRows(true);
    EXPECT_EQ(chart.SeriesCount(), 3);
    EXPECT_EQ(chart.PointCount(), 1);
    EXPECT_EQ(chart.SeriesName(1), "R1");
}

TEST_F(ChartTest, BadSettingsAreRefusedAndChangeNothing) {
    chart.setRow(1);
    chart.setColumn(1);
    const QString before = chart.Data();
    EXPECT_EQ(errorOf([&] { chart.setData("dodici"); }), 13);
    EXPECT_EQ(errorOf([&] { chart.setData(""); }), 13);
    EXPECT_EQ(chart.Data(), before);
    EXPECT_EQ(errorOf([&] { chart.setRow(6); }), 380);
    EXPECT_EQ(errorOf([&] { chart.setColumn(0); }), 380);
    EXPECT_EQ(errorOf([&] { chart.setRowCount(0); }), 380);
    for (int code : {-1, 8, 13, 15})
        EXPECT_EQ(errorOf([&] { chart.setChartType(code); }), 380) << code;
    EXPECT_EQ(chart.chartType(), ChartControl::Bar2d);
    EXPECT_EQ(errorOf([&] { chart.SetSeriesFill(1, 256, 0, 0); }), 380);
    EXPECT_EQ(errorOf([&] { chart.SetSeriesFill(0, 1, 1, 1); }), 380);
}

// Every type draws the grid it is given: switching types keeps data, labels and colours.
TEST_F(ChartTest, TypeSwitchingKeepsTheData) {
    fill(chart, {10, 30, 20}, {"Aosta", "Bard", "Cogne"});
    chart.SetSeriesFill(1, 200, 30, 40);
    struct Case {
        int type;
        bool inRows;
        int qtSeries; // Qt series drawn
    };
    const Case cases[] = {
        {ChartControl::Bar2d, true, 1},  {ChartControl::Bar3d, true, 1},
        {ChartControl::Line2d, false, 1}, {ChartControl::Line3d, false, 1},
        {ChartControl::Area2d, false, 1}, {ChartControl::Area3d, false, 1},
        {ChartControl::Step2d, false, 1}, {ChartControl::Step3d, false, 1},
        {ChartControl::Pie2d, true, 1},   {ChartControl::Bar2d, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        chart.setSeriesInRows(c.inRows);
        chart.setChartType(c.type);
        EXPECT_EQ(chart.is3d(), c.type % 2 == 0 && c.type < 8);
        ASSERT_EQ(chart.chart()->series().size(), c.qtSeries);
        EXPECT_EQ(chart.Value(2, 1), 30);
        chart.setRow(3);
        EXPECT_EQ(chart.RowLabel(), "Cogne");
        EXPECT_EQ(name(chart.SeriesColor(1)), "#c81e28");
        // What is drawn holds the values.
        QAbstractSeries* s = chart.chart()->series().first();
        switch (s->type()) {
        case QAbstractSeries::SeriesTypeBar: {
            auto* bars = static_cast<QBarSeries*>(s);
            if (c.inRows) {
                ASSERT_EQ(bars->count(), 3);
                EXPECT_EQ(bars->barSets()[1]->at(0), 30);
                EXPECT_EQ(bars->barSets()[2]->label(), "Cogne");
            } else {
                ASSERT_EQ(bars->count(), 1);
                EXPECT_EQ(bars->barSets()[0]->at(1), 30);
            }
            break;
        }
        case QAbstractSeries::SeriesTypeLine:
            EXPECT_EQ(static_cast<QLineSeries*>(s)->at(1), QPointF(1, 30));
            break;
        case QAbstractSeries::SeriesTypeArea: {
            const auto* upper = static_cast<QAreaSeries*>(s)->upperSeries();
            if (c.type == ChartControl::Area2d || c.type == ChartControl::Area3d)
                EXPECT_EQ(upper->at(1), QPointF(1, 30));
            else // steps hold each value across its category
                EXPECT_EQ(upper->points().mid(2, 2),
                          QList<QPointF>({QPointF(0.5, 30), QPointF(1.5, 30)}));
            break;
        }
        case QAbstractSeries::SeriesTypePie: {
            auto* pie = static_cast<QPieSeries*>(s);
            ASSERT_EQ(pie->count(), 3);
            EXPECT_EQ(pie->slices()[1]->value(), 30);
            break;
        }
        default:
            FAIL() << "unexpected series type " << s->type();
        }
    }
}

TEST_F(ChartTest, BarsArePaintedInTheirSeriesColours) {
    fill(chart, {10, 40, 25}, {"A", "B", "C"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Bar2d);
    chart.SetSeriesFill(2, 10, 180, 60);
    const QImage img = picture();
    EXPECT_TRUE(near(img.pixelColor(chart.SeriesPoint(1, 1).toPoint()), chart.SeriesColor(1)));
    EXPECT_TRUE(near(img.pixelColor(chart.SeriesPoint(2, 1).toPoint()), QColor(10, 180, 60)));
    EXPECT_TRUE(near(img.pixelColor(chart.SeriesPoint(3, 1).toPoint()), chart.SeriesColor(3)));
    // The taller value stands higher.
    EXPECT_LT(chart.SeriesPoint(2, 1).y(), chart.SeriesPoint(1, 1).y());
    EXPECT_NE(name(chart.SeriesColor(1)), name(chart.SeriesColor(3)));
}

// A three-dimensional type keeps its depth: a darker face beside and above every bar, where
// the flat type shows the background.
TEST_F(ChartTest, ThreeDimensionalBarsShowTheirDepth) {
    fill(chart, {10, 40, 25}, {"A", "B", "C"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Bar3d);
    const QPointF d = chart.DepthOffset();
    ASSERT_GT(d.x(), 4);
    ASSERT_LT(d.y(), -4);
    const QColor colour = chart.SeriesColor(3);
    const QPointF mid = chart.SeriesPoint(3, 1);
    QImage img = picture();
    const int right = edgeRightOf(img, mid, colour);
    const QPoint side = (QPointF(right, mid.y()) + d / 2 + QPointF(1, 0)).toPoint();
    const QColor face = img.pixelColor(side);
    EXPECT_TRUE(near(face, colour.darker(170), 14)) << name(face);

    chart.setChartType(ChartControl::Bar2d);
    img = picture();
    EXPECT_TRUE(near(img.pixelColor(side), Qt::white, 20)) << name(img.pixelColor(side));

    // Ctrl and a drag turn the depth to the other side; a plain click is no turn.
    chart.setChartType(ChartControl::Bar3d);
    chart.show();
    QSignalSpy selected(&chart, &ChartControl::SeriesSelected);
    QTest::mousePress(viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(300, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 210), QPointF(180, 210), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(180, 210));
    EXPECT_LT(chart.DepthOffset().x(), 0);
    EXPECT_GT(chart.DepthOffset().y(), 0);
    EXPECT_EQ(selected.count(), 0);
}

TEST_F(ChartTest, ThreeDimensionalLinesAreasAndStepsShowTheirDepth) {
    fill(chart, {10, 40, 25, 30}, {"A", "B", "C", "D"});
    chart.setSeriesInRows(false);
    for (int type : {ChartControl::Line3d, ChartControl::Area3d, ChartControl::Step3d}) {
        SCOPED_TRACE(type);
        chart.setChartType(type);
        const QColor colour = chart.SeriesColor(1);
        // Behind the highest point, the back of the shape stands out in a darker shade.
        QChart* qt = chart.chart();
        const QPointF top = qt->mapToScene(qt->mapToPosition(QPointF(1, 40), qt->series()[0]));
        const QPointF at = top + chart.DepthOffset() / 2 + QPointF(0, 1);
        QImage img = picture();
        const QColor back = img.pixelColor(at.toPoint());
        EXPECT_TRUE(near(back, colour.darker(160), 16)) << name(back);
        chart.setChartType(type + 1);
        img = picture();
        EXPECT_FALSE(near(img.pixelColor(at.toPoint()), colour.darker(160), 40));
    }
}

TEST_F(ChartTest, OneRowIsDrawnByEveryType) {
    fill(chart, {7}, {"Solo"});
    for (int type : {ChartControl::Bar2d, ChartControl::Line2d, ChartControl::Area2d,
                     ChartControl::Step2d, ChartControl::Pie2d}) {
        SCOPED_TRACE(type);
        chart.setSeriesInRows(type == ChartControl::Bar2d || type == ChartControl::Pie2d);
        chart.setChartType(type);
        const QColor at = pixel(chart.SeriesPoint(1, 1));
        EXPECT_TRUE(near(at, chart.SeriesColor(1), 12)) << name(at);
    }
}

TEST_F(ChartTest, PieSlicesTakeTheirColoursAndLabels) {
    fill(chart, {1, 1, 2, 0.5, 0.5}, {"A", "B", "C", "D", "E"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Pie2d);
    chart.setShowLegend(true);
    DataPointLabel percent;
    percent.locationType = 7;
    percent.fontSize = 12;
    percent.fontStyle = 1;
    percent.component = 2;
    percent.percentFormat = "0%";
    const QColor colours[] = {{200, 10, 10}, {10, 200, 10}, {10, 10, 200}, {220, 200, 0},
                              {120, 0, 160}};
    for (int i = 1; i <= 5; ++i) {
        chart.SetSeriesFill(i, colours[i - 1].red(), colours[i - 1].green(),
                            colours[i - 1].blue());
        chart.SetSeriesDataPointLabel(i, percent);
    }
    const QImage img = picture();
    for (int i = 1; i <= 5; ++i) {
        const QColor at = img.pixelColor(chart.SeriesPoint(i, 1).toPoint());
        EXPECT_TRUE(near(at, colours[i - 1])) << i << " " << name(at);
    }
    EXPECT_EQ(chart.DataPointLabelText(1, 1), "20%");
    EXPECT_EQ(chart.DataPointLabelText(3, 1), "40%");
    EXPECT_EQ(chart.DataPointLabelText(4, 1), "10%");
    auto* pie = static_cast<QPieSeries*>(chart.chart()->series().first());
    EXPECT_TRUE(pie->slices()[2]->isLabelVisible());
    EXPECT_EQ(pie->slices()[2]->label(), "40%");
    EXPECT_TRUE(pie->slices()[2]->labelFont().bold());
    // The legend names the series, not the label texts.
    const auto markers = chart.chart()->legend()->markers(pie);
    ASSERT_EQ(markers.size(), 5);
    EXPECT_EQ(markers[2]->label(), "C");
}

// Each slice shows its own value, in the user's locale, with its own decimals.
TEST_F(ChartTest, PieValueLabels) {
    fill(chart, {12.5, 3, 1234567.25}, {"A", "B", "C"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Pie2d);
    DataPointLabel value;
    value.locationType = 7;
    value.component = 1;
    struct Case {
        const char* format;
        int series;
        const char* text;
    };
    const Case cases[] = {{"#", 1, "12,5"},     {"#", 2, "3"},          {"#", 3, "1234567,25"},
                          {"#,##", 1, "12,5"}, {"#,##", 3, "1.234.567,25"}};
    for (const Case& c : cases) {
        value.valueFormat = c.format;
        chart.SetSeriesDataPointLabel(c.series, value);
        EXPECT_EQ(chart.DataPointLabelText(c.series, 1), c.text) << c.format;
    }
    DataPointLabel none; // location 0: no label
    chart.SetSeriesDataPointLabel(2, none);
    EXPECT_EQ(chart.DataPointLabelText(2, 1), "");
    DataPointLabel oneDecimal;
    oneDecimal.locationType = 7;
    oneDecimal.component = 2;
    oneDecimal.percentFormat = "0.0%";
    chart.SetSeriesDataPointLabel(2, oneDecimal);
    EXPECT_EQ(chart.DataPointLabelText(2, 1), "0,0%");
}

TEST_F(ChartTest, LegendFollowsTheSwitchAndTheVisibility) {
    fill(chart, {1, 2}, {"Uno", "Due"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Bar2d);
    struct Case {
        bool show, visible, drawn;
    };
    for (const Case c : {Case{false, true, false}, Case{true, true, true},
                         Case{true, false, false}}) {
        chart.setShowLegend(c.show);
        chart.setLegendVisible(c.visible);
        EXPECT_EQ(chart.chart()->legend()->isVisible(), c.drawn);
    }
    chart.setShowLegend(true);
    chart.setLegendVisible(true);
    chart.setLegendLocation(6);
    chart.setLegendFontSize(8);
    EXPECT_EQ(chart.chart()->legend()->alignment(), Qt::AlignBottom);
    EXPECT_EQ(chart.chart()->legend()->font().pointSizeF(), 8);
    const auto markers = chart.chart()->legend()->markers();
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers[1]->label(), "Due");

    // Ten long names do not fit in a row below the plot: they stand beside it, whole.
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("Comune di prova %1").arg(i);
    fill(chart, std::vector<double>(10, 5.0), names);
    EXPECT_EQ(chart.chart()->legend()->alignment(), Qt::AlignRight);
}

// A click on a series raises SeriesSelected with its number, once the mouse is released.
TEST_F(ChartTest, ClickingASeriesSelectsIt) {
    fill(chart, {10, 40, 25}, {"A", "B", "C"});
    chart.show();
    QSignalSpy selected(&chart, &ChartControl::SeriesSelected);
    struct Case {
        int type;
        bool inRows;
        int series, point;
        int expected;
    };
    const Case cases[] = {{ChartControl::Bar2d, true, 2, 1, 2},
                          {ChartControl::Bar3d, true, 3, 1, 3},
                          {ChartControl::Pie2d, true, 3, 1, 3},
                          {ChartControl::Pie2d, true, 1, 1, 1},
                          {ChartControl::Line2d, false, 1, 2, 1},
                          {ChartControl::Area2d, false, 1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        chart.setSeriesInRows(c.inRows);
        chart.setChartType(c.type);
        selected.clear();
        const QPoint at = chart.SeriesPoint(c.series, c.point).toPoint();
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(selected.count(), 0);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(selected.count(), 1);
        EXPECT_EQ(selected[0][0].toInt(), c.expected);
        EXPECT_EQ(selected[0][1].toInt(), 0);
    }
    // The flags carry the keys held during the click.
    selected.clear();
    const QPoint slice = chart.SeriesPoint(1, 1).toPoint();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, slice);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][1].toInt(), 1);

    // A click beside every series selects none.
    chart.setChartType(ChartControl::Bar2d);
    chart.setSeriesInRows(true);
    selected.clear();
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(selected.count(), 0);
}

// A recolouring in the handler of the click (as the chart window does) takes effect and the
// next click reaches the chart again.
TEST_F(ChartTest, RecolouringFromTheSelection) {
    fill(chart, {10, 40, 25}, {"A", "B", "C"});
    chart.setSeriesInRows(true);
    chart.show();
    QObject::connect(&chart, &ChartControl::SeriesSelected, &chart,
                     [&](int series, int) { chart.SetSeriesFill(series, 250, 120, 0); });
    for (int s : {1, 3}) {
        const QPoint at = chart.SeriesPoint(s, 1).toPoint();
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(near(pixel(chart.SeriesPoint(s, 1)), QColor(250, 120, 0))) << s;
    }
    EXPECT_FALSE(near(pixel(chart.SeriesPoint(2, 1)), QColor(250, 120, 0)));
}

// On the screen the chart looks as in its picture, depth included, and follows changes made
// while it is shown.
TEST_F(ChartTest, ShownOnTheScreen) {
    fill(chart, {10, 25, 40}, {"A", "B", "C"});
    chart.setSeriesInRows(true);
    chart.setChartType(ChartControl::Bar3d);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // The last bar: nothing stands in front of its side.
    QImage screen = chart.grab().toImage();
    const QPointF mid = chart.SeriesPoint(3, 1);
    EXPECT_TRUE(near(screen.pixelColor(mid.toPoint()), chart.SeriesColor(3)));
    const int right = edgeRightOf(screen, mid, chart.SeriesColor(3));
    const QPoint side = (QPointF(right, mid.y()) + chart.DepthOffset() / 2 + QPointF(1, 0)).toPoint();
    EXPECT_TRUE(near(screen.pixelColor(side), chart.SeriesColor(3).darker(170), 14))
        << name(screen.pixelColor(side));

    chart.SetSeriesFill(3, 250, 220, 0);
    chart.setRow(3);
    chart.setData("5");
    QCoreApplication::processEvents();
    screen = chart.grab().toImage();
    EXPECT_TRUE(near(screen.pixelColor(chart.SeriesPoint(3, 1).toPoint()), QColor(250, 220, 0)));
    EXPECT_GT(chart.SeriesPoint(3, 1).y(), mid.y()); // the lower value stands lower
}

// The picture for the chart page: the chart as drawn, finer than the screen, with the
// control's size on paper.
TEST_F(ChartTest, CopyPutsThePictureOnTheClipboard) {
    fill(chart, {10, 40}, {"A", "B"});
    chart.setSeriesInRows(true);
    chart.SetSeriesFill(2, 0, 160, 90);
    win::ClearClipboard();
    chart.EditCopy();
    const QImage copied = win::ClipboardImage();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(480 * 3, 360 * 3));
    const double dpi = chart.logicalDpiX();
    EXPECT_NEAR(copied.dotsPerMeterX(), dpi * 3 / 0.0254, 2);
    const QPointF bar = chart.SeriesPoint(2, 1) * 3;
    EXPECT_TRUE(near(copied.pixelColor(bar.toPoint()), QColor(0, 160, 90)));
}

} // namespace
