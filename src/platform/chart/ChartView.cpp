#include "platform/chart/ChartView.h"

#include <QAbstractSeries>
#include <QChart>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "platform/chart/ChartControl.h"
#include "platform/win/ControlUnits.h"

namespace pdv::chart {

ChartView::ChartView(ChartControl* owner, QChart* chart)
    : QChartView(chart, owner), owner_(owner) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
}

void ChartView::paintEvent(QPaintEvent* event) {
    owner_->ensureBuilt();
    QChartView::paintEvent(event);
}

void ChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier) &&
        owner_->is3d()) {
        turning_ = true;
        turnStart_ = event->position();
        depthAtStart_ = owner_->DepthOffset();
        event->accept();
        return;
    }
    owner_->ensureBuilt();
    owner_->pendingSeries_ = 0;
    QChartView::mousePressEvent(event);
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
    if (turning_) {
        owner_->setDepthOffset(depthAtStart_ + (event->position() - turnStart_) / 3);
        event->accept();
        return;
    }
    QChartView::mouseMoveEvent(event);
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
    if (turning_) {
        turning_ = false;
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
    const int series = owner_->pendingSeries_;
    owner_->pendingSeries_ = 0;
    if (series > 0)
        emit owner_->SeriesSelected(series, win::ShiftCode(event->modifiers()));
}

// --- depth faces -------------------------------------------------------------------------

DepthCue::DepthCue(ChartControl* owner) : owner_(owner) {
    // Above the plot's grid and axes, below every series.
    setZValue(3.5);
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF DepthCue::boundingRect() const {
    return owner_->chart_->rect();
}

namespace {

// The faces of a prism whose front is `front`, pushed back by `d`: only those that face the
// viewer, each in its own shade, so that no face covers another.
void drawBox(QPainter& p, const QRectF& front, QPointF d, const QColor& c) {
    const QPointF tl = front.topLeft(), tr = front.topRight(), bl = front.bottomLeft(),
                  br = front.bottomRight();
    p.setPen(QPen(c.darker(200), 0.8));
    if (d.x() > 0) {
        p.setBrush(c.darker(170));
        p.drawPolygon(QPolygonF({tr, tr + d, br + d, br}));
    } else if (d.x() < 0) {
        p.setBrush(c.darker(170));
        p.drawPolygon(QPolygonF({tl, tl + d, bl + d, bl}));
    }
    if (d.y() < 0) {
        p.setBrush(c.darker(125));
        p.drawPolygon(QPolygonF({tl, tl + d, tr + d, tr}));
    } else if (d.y() > 0) {
        p.setBrush(c.darker(125));
        p.drawPolygon(QPolygonF({bl, bl + d, br + d, br}));
    }
}

// The back of a shape and the band that joins its edges to it, in one shade.
void drawExtrusion(QPainter& p, const QPolygonF& front, QPointF d, const QColor& c, bool closed) {
    const QColor shade = c.darker(160);
    p.setPen(QPen(shade.darker(130), 0.8));
    p.setBrush(shade);
    if (closed)
        p.drawPolygon(front.translated(d));
    const int n = int(front.size());
    const int edges = closed ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        const QPointF a = front[i], b = front[(i + 1) % n];
        p.drawPolygon(QPolygonF({a, b, b + d, a + d}));
    }
    if (!closed && n == 1) {
        p.setPen(QPen(shade, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(front[0], front[0] + d);
    }
}

} // namespace

void DepthCue::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    ChartControl& c = *owner_;
    if (!c.is3d() || c.dirty_ || c.series_.empty())
        return;
    const QPointF d = c.depth_;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(c.chart_->rect());
    switch (c.kind()) {
    case ChartControl::Kind::Bars:
        for (int p = 0; p < c.PointCount(); ++p)
            for (int s = 0; s < c.SeriesCount(); ++s)
                drawBox(*painter, c.barRect(s, p), d, c.SeriesColor(s + 1));
        break;
    case ChartControl::Kind::Lines:
        for (int s = c.SeriesCount() - 1; s >= 0; --s) {
            QPolygonF line;
            for (int p = 0; p < c.PointCount(); ++p)
                line << c.chart_->mapToPosition(QPointF(p, c.pointValue(s, p)),
                                                c.series_[size_t(s)]);
            drawExtrusion(*painter, line, d, c.SeriesColor(s + 1), false);
        }
        break;
    case ChartControl::Kind::Areas:
    case ChartControl::Kind::Steps:
        for (int s = c.SeriesCount() - 1; s >= 0; --s)
            drawExtrusion(*painter, c.areaOutline(s), d, c.SeriesColor(s + 1), true);
        break;
    case ChartControl::Kind::Pie:
        break;
    }
    painter->restore();
}

} // namespace pdv::chart
