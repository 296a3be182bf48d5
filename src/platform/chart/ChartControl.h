#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/win/ControlUnits.h"

QT_BEGIN_NAMESPACE
class QChart;
class QAbstractSeries;
class QBarSeries;
QT_END_NAMESPACE

namespace pdv::chart {

class ChartView;
class DepthCue;

// How the data-point labels of one series look: where they stand (0: no label), their font,
// and what they say. `component` is a set of bits: 1 the value, 2 the percentage of the
// point in its pie, 4 the series' name, 8 the point's name; several join with a blank.
struct DataPointLabel {
    int locationType = 0;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 8;
    int fontStyle = 0; // bits: 1 bold, 2 italic, 4 underline
    int component = 1;
    // "#", "#,##" and the like: the value is written in the user's locale with every decimal
    // it has; a "," in the format groups the thousands.
    QString valueFormat = QStringLiteral("#");
    // "0%": whole percentages; "0.0%" (or "0,0%") one decimal, and so on.
    QString percentFormat = QStringLiteral("0%");

    bool operator==(const DataPointLabel&) const = default;
};

// The chart control: a data grid of rows and columns of numbers, with row and column labels,
// drawn as bars, lines, areas, steps or pies (Qt Charts underneath). Which of the two grid
// dimensions makes the series is SeriesInRows; series are numbered from 1. The
// three-dimensional types are drawn flat with a depth face behind every bar, line and area;
// Ctrl and a drag with the left button change the depth's direction ("perspective").
// Every setting may be made in any order: the chart is laid out again once, before it is
// next painted or copied.
class ChartControl : public QWidget, public win::TwipsPlacement<ChartControl> {
    Q_OBJECT
public:
    // Chart type codes.
    enum : int {
        Bar3d = 0,
        Bar2d = 1,
        Line3d = 2,
        Line2d = 3,
        Area3d = 4,
        Area2d = 5,
        Step3d = 6,
        Step2d = 7,
        Pie2d = 14,
    };

    explicit ChartControl(QWidget* parent = nullptr);
    ~ChartControl() override;

    // The chart type; any code other than those above raises AppError 380. The data grid,
    // labels, colours and legend stay as they are.
    int chartType() const { return chartType_; }
    void setChartType(int code);
    bool is3d() const;

    // The legend is drawn when both ShowLegend and LegendVisible are set. Location codes:
    // 0 to 2 above the plot, 3 on its left, 4 on its right, 5 to 7 below it.
    bool ShowLegend() const { return showLegend_; }
    void setShowLegend(bool show);
    bool LegendVisible() const { return legendVisible_; }
    void setLegendVisible(bool visible);
    int LegendLocation() const { return legendLocation_; }
    void setLegendLocation(int code);
    double LegendFontSize() const { return legendFontSize_; }
    void setLegendFontSize(double points);

    // True: each row of the data grid is a series, its columns the points. False: the columns
    // are the series and the rows their points.
    bool SeriesInRows() const { return seriesInRows_; }
    void setSeriesInRows(bool inRows);

    // The data grid. A new control holds 5 rows ("R1" to "R5") by 4 columns ("C1" to "C4").
    // Counts below 1 raise AppError 380; growing keeps the cells that were there and adds
    // cells of 0 labelled "R<n>"/"C<n>"; shrinking drops the rows or columns at the end.
    int RowCount() const { return int(values_.size()); }
    void setRowCount(int rows);
    int ColumnCount() const { return columnCount_; }
    void setColumnCount(int columns);
    // The current cell (1-based) that Data, RowLabel and ColumnLabel address; out of the
    // grid raises AppError 380.
    int Row() const { return row_; }
    void setRow(int row);
    int Column() const { return column_; }
    void setColumn(int column);
    // The current cell's number as text in the user's locale. Setting it reads a number in
    // the user's locale or with a decimal point; any other text raises AppError 13.
    QString Data() const;
    void setData(const QString& text);
    QString RowLabel() const;
    void setRowLabel(const QString& label);
    QString ColumnLabel() const;
    void setColumnLabel(const QString& label);
    // Direct access to a cell (1-based), for callers that hold numbers.
    double Value(int row, int column) const;
    void SetValue(int row, int column, double value);

    // Series and the points of each, by the grid's dimensions and SeriesInRows.
    int SeriesCount() const;
    int PointCount() const;
    // Name of series i: its row's or column's label.
    QString SeriesName(int series) const;

    // All data points of series i (1-based, also a series the grid does not have yet) get a
    // solid fill of that colour, each component 0 to 255 (out of range raises AppError 380).
    void SetSeriesFill(int series, int red, int green, int blue);
    // The colour series i is drawn in: its fill, or the default colour of its index.
    QColor SeriesColor(int series) const;
    void SetSeriesDataPointLabel(int series, const DataPointLabel& label);
    DataPointLabel SeriesDataPointLabel(int series) const;
    // The text the label of point p (1-based) of series i shows; empty without a label.
    QString DataPointLabelText(int series, int point) const;

    // The depth of the three-dimensional types: where the back of each bar lies from its
    // front, in pixels (right and up are positive x and negative y).
    QPointF DepthOffset() const { return depth_; }
    void setDepthOffset(QPointF offset);

    // The chart as a picture `scale` times the control's size in pixels, with a resolution
    // that gives it the control's size on paper (dots per metre scaled alike).
    QImage Picture(double scale = 3.0);
    // Copies the picture to the clipboard, where the chart page takes it from.
    void EditCopy();
    // The chart as vectors (SVG) and the size it reports, in hundredths of a millimetre.
    QByteArray VectorPicture(QSizeF* sizeHimetric = nullptr);

    // Where point p of series i is drawn, in the control's coordinates: the middle of its bar,
    // the point of its line, inside its area or step, or the middle of its pie slice.
    QPointF SeriesPoint(int series, int point);

    // The Qt chart underneath, laid out for the current settings (for tests and printing).
    QChart* chart();

signals:
    // The user clicked series `series` (1-based); `mouseFlags` holds the shift codes
    // (1 Shift, 2 Ctrl, 4 Alt) at the moment of the click.
    void SeriesSelected(int series, int mouseFlags);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class ChartView;
    friend class DepthCue;

    enum class Kind { Bars, Lines, Areas, Steps, Pie };
    Kind kind() const;

    void changed();
    void ensureBuilt();
    void rebuild();
    void buildBars();
    void buildLines();
    void buildAreas(); // areas and steps
    void buildPies();
    void addAxes(double lo, double hi);
    void applyLegend();
    double pointValue(int series, int point) const; // 0-based
    QString categoryName(int point) const;          // 0-based
    QStringList categoryNames() const;
    void checkCell(int row, int column) const;
    // Bar rectangle and area polygon of a series in chart coordinates (0-based indexes).
    QRectF barRect(int series, int point) const;
    QPolygonF areaOutline(int series) const;
    QPolygonF lineOf(int series) const;
    void seriesClicked(int series) { pendingSeries_ = series; }
    QString labelText(const DataPointLabel& label, int series, int point) const;

    // The data grid: values_[row][column], 0-based.
    std::vector<std::vector<double>> values_;
    int columnCount_ = 0;
    QStringList rowLabels_, columnLabels_;
    int row_ = 1, column_ = 1;

    int chartType_ = Bar2d;
    bool showLegend_ = false;
    bool legendVisible_ = true;
    int legendLocation_ = 4;
    double legendFontSize_ = 8;
    bool seriesInRows_ = false;
    QMap<int, QColor> fills_;
    QMap<int, DataPointLabel> labels_;
    QPointF depth_;

    ChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    DepthCue* cue_ = nullptr;
    std::vector<QAbstractSeries*> series_; // what is drawn, in the order it was added
    bool dirty_ = true;
    bool rebuildQueued_ = false;
    int pendingSeries_ = 0;
};

} // namespace pdv::chart
