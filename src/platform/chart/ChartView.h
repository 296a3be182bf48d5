#pragma once

#include <QChartView>
#include <QGraphicsItem>
#include <QPointF>

namespace pdv::chart {

class ChartControl;

// The view inside the chart control. A click on a series is told once the mouse is released,
// so that whatever the handler opens (a colour dialog) finds the chart no longer holding the
// mouse. Ctrl and a drag with the left button turn the depth of a three-dimensional chart.
class ChartView : public QChartView {
public:
    ChartView(ChartControl* owner, QChart* chart);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ChartControl* owner_;
    bool turning_ = false;
    QPointF turnStart_;
    QPointF depthAtStart_;
};

// The depth faces of the three-dimensional types, drawn above the grid and below the series:
// the side and top of each bar, a ribbon behind each line, the back of each area or step.
class DepthCue : public QGraphicsItem {
public:
    explicit DepthCue(ChartControl* owner);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;

private:
    ChartControl* owner_;
};

} // namespace pdv::chart
