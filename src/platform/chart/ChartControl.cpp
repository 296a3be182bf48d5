#include "platform/chart/ChartControl.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QBuffer>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/chart/ChartView.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/Clipboard.h"

namespace pdv::chart {
namespace {

AppError invalidValue() {
    return AppError(err::InvalidPropertyValue, QStringLiteral("Valore di proprietà non valido."));
}

QColor defaultColor(int series) {
    static const QColor palette[] = {
        {0, 112, 192},  {230, 97, 0},    {76, 153, 0},    {204, 0, 0},
        {128, 64, 160}, {0, 153, 153},   {204, 153, 0},   {153, 51, 102},
        {96, 96, 96},   {0, 51, 153},    {255, 153, 51},  {102, 204, 102},
        {255, 102, 102}, {178, 132, 212}, {102, 204, 204}, {255, 204, 51},
    };
    constexpr int n = int(sizeof(palette) / sizeof(palette[0]));
    return palette[((series - 1) % n + n) % n];
}

QLocale ungrouped() {
    QLocale l = UserLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// Plain digits with every decimal the number has, the exponent only for magnitudes that
// plain digits cannot hold sensibly.
QString numberText(double value, const QLocale& loc) {
    const double m = std::fabs(value);
    const bool plain = value == 0 || (m >= 1e-4 && m < 1e15);
    return loc.toString(value == 0 ? 0.0 : value, plain ? 'f' : 'g',
                        QLocale::FloatingPointShortest);
}

double readNumber(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    double v = ungrouped().toDouble(t, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(t, &ok);
    }
    if (!ok || !std::isfinite(v))
        throw AppError(13, QStringLiteral("Tipo non corrispondente: \"%1\".").arg(text));
    return v;
}

// Category and set names must differ for the axis to keep them all: equal names get
// invisible zero-width spaces, an empty name a blank.
QStringList distinct(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) {
        QString name = n.isEmpty() ? QStringLiteral(" ") : n;
        while (out.contains(name))
            name += QChar(0x200B);
        out << name;
    }
    return out;
}

int decimalsOf(const QString& percentFormat) {
    const int dot = std::max(percentFormat.indexOf('.'), percentFormat.indexOf(','));
    if (dot < 0)
        return 0;
    int n = 0;
    for (int i = dot + 1; i < percentFormat.size() && percentFormat[i] == '0'; ++i)
        ++n;
    return n;
}

constexpr double kBarWidth = 0.7;

} // namespace

// --- the control -------------------------------------------------------------------------

ChartControl::ChartControl(QWidget* parent) : QWidget(parent) {
    // The design data every new control starts with.
    columnCount_ = 4;
    for (int r = 1; r <= 5; ++r) {
        rowLabels_ << QStringLiteral("R%1").arg(r);
        values_.push_back({double(r * 2 + 1), double(10 - r), double(r * 3 % 7 + 2), double(r + 4)});
    }
    for (int c = 1; c <= 4; ++c)
        columnLabels_ << QStringLiteral("C%1").arg(c);

    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(UserLocale());
    chart_->setBackgroundRoundness(0);
    chart_->setBackgroundBrush(Qt::white);
    chart_->setMargins(QMargins(6, 6, 6, 6));
    view_ = new ChartView(this, chart_);
    cue_ = new DepthCue(this);
    cue_->setParentItem(chart_);
    setDepthOffset(QPointF(12, -9));
    resize(400, 300);
}

ChartControl::~ChartControl() = default;

void ChartControl::resizeEvent(QResizeEvent*) {
    view_->setGeometry(rect());
}

ChartControl::Kind ChartControl::kind() const {
    switch (chartType_) {
    case Bar3d: case Bar2d: return Kind::Bars;
    case Line3d: case Line2d: return Kind::Lines;
    case Area3d: case Area2d: return Kind::Areas;
    case Step3d: case Step2d: return Kind::Steps;
    default: return Kind::Pie;
    }
}

bool ChartControl::is3d() const {
    return chartType_ == Bar3d || chartType_ == Line3d || chartType_ == Area3d ||
           chartType_ == Step3d;
}

void ChartControl::setChartType(int code) {
    if (!(code >= Bar3d && code <= Step2d) && code != Pie2d)
        throw invalidValue();
    chartType_ = code;
    changed();
}

void ChartControl::setShowLegend(bool show) {
    showLegend_ = show;
    changed();
}

void ChartControl::setLegendVisible(bool visible) {
    legendVisible_ = visible;
    changed();
}

void ChartControl::setLegendLocation(int code) {
    if (code < 0 || code > 7)
        throw invalidValue();
    legendLocation_ = code;
    changed();
}

void ChartControl::setLegendFontSize(double points) {
    if (!(points > 0) || points > 500)
        throw invalidValue();
    legendFontSize_ = points;
    changed();
}

void ChartControl::setSeriesInRows(bool inRows) {
    seriesInRows_ = inRows;
    changed();
}

// --- the data grid -----------------------------------------------------------------------

void ChartControl::setRowCount(int rows) {
    if (rows < 1)
        throw invalidValue();
    while (int(values_.size()) > rows) {
        values_.pop_back();
        rowLabels_.removeLast();
    }
    while (int(values_.size()) < rows) {
        values_.emplace_back(columnCount_, 0.0);
        rowLabels_ << QStringLiteral("R%1").arg(values_.size());
    }
    row_ = std::min(row_, rows);
    changed();
}

void ChartControl::setColumnCount(int columns) {
    if (columns < 1)
        throw invalidValue();
    for (auto& r : values_)
        r.resize(columns, 0.0);
    while (columnLabels_.size() > columns)
        columnLabels_.removeLast();
    while (columnLabels_.size() < columns)
        columnLabels_ << QStringLiteral("C%1").arg(columnLabels_.size() + 1);
    columnCount_ = columns;
    column_ = std::min(column_, columns);
    changed();
}

void ChartControl::checkCell(int row, int column) const {
    if (row < 1 || row > RowCount() || column < 1 || column > columnCount_)
        throw invalidValue();
}

void ChartControl::setRow(int row) {
    checkCell(row, 1);
    row_ = row;
}

void ChartControl::setColumn(int column) {
    checkCell(1, column);
    column_ = column;
}

QString ChartControl::Data() const {
    return numberText(values_[row_ - 1][column_ - 1], ungrouped());
}

void ChartControl::setData(const QString& text) {
    values_[row_ - 1][column_ - 1] = readNumber(text);
    changed();
}

QString ChartControl::RowLabel() const {
    return rowLabels_[row_ - 1];
}

void ChartControl::setRowLabel(const QString& label) {
    rowLabels_[row_ - 1] = label;
    changed();
}

QString ChartControl::ColumnLabel() const {
    return columnLabels_[column_ - 1];
}

void ChartControl::setColumnLabel(const QString& label) {
    columnLabels_[column_ - 1] = label;
    changed();
}

double ChartControl::Value(int row, int column) const {
    checkCell(row, column);
    return values_[row - 1][column - 1];
}

void ChartControl::SetValue(int row, int column, double value) {
    checkCell(row, column);
    if (!std::isfinite(value))
        throw invalidValue();
    values_[row - 1][column - 1] = value;
    changed();
}

int ChartControl::SeriesCount() const {
    return seriesInRows_ ? RowCount() : columnCount_;
}

int ChartControl::PointCount() const {
    return seriesInRows_ ? columnCount_ : RowCount();
}

QString ChartControl::SeriesName(int series) const {
    if (series < 1 || series > SeriesCount())
        return QString();
    return seriesInRows_ ? rowLabels_[series - 1] : columnLabels_[series - 1];
}

double ChartControl::pointValue(int series, int point) const {
    return seriesInRows_ ? values_[series][point] : values_[point][series];
}

QString ChartControl::categoryName(int point) const {
    return seriesInRows_ ? columnLabels_[point] : rowLabels_[point];
}

QStringList ChartControl::categoryNames() const {
    QStringList names;
    for (int p = 0; p < PointCount(); ++p)
        names << categoryName(p);
    return names;
}

// --- series styling ----------------------------------------------------------------------

void ChartControl::SetSeriesFill(int series, int red, int green, int blue) {
    const auto inByte = [](int v) { return v >= 0 && v <= 255; };
    if (series < 1 || !inByte(red) || !inByte(green) || !inByte(blue))
        throw invalidValue();
    fills_[series] = QColor(red, green, blue);
    changed();
}

QColor ChartControl::SeriesColor(int series) const {
    return fills_.value(series, defaultColor(series));
}

void ChartControl::SetSeriesDataPointLabel(int series, const DataPointLabel& label) {
    if (series < 1 || !(label.fontSize > 0))
        throw invalidValue();
    labels_[series] = label;
    changed();
}

DataPointLabel ChartControl::SeriesDataPointLabel(int series) const {
    return labels_.value(series);
}

QString ChartControl::labelText(const DataPointLabel& label, int series, int point) const {
    if (label.locationType == 0)
        return QString();
    QStringList parts;
    const double v = pointValue(series, point);
    if (label.component & 1) {
        QLocale loc = UserLocale();
        loc.setNumberOptions(label.valueFormat.contains(',') ? QLocale::NumberOptions()
                                                             : QLocale::OmitGroupSeparator);
        parts << numberText(v, loc);
    }
    if (label.component & 2) {
        // The share of the point among the points of its pie: the same point of every series.
        double total = 0;
        for (int s = 0; s < SeriesCount(); ++s)
            total += std::fabs(pointValue(s, point));
        const double share = total > 0 ? std::fabs(v) / total * 100 : 0;
        parts << UserLocale().toString(share, 'f', decimalsOf(label.percentFormat)) + '%';
    }
    if (label.component & 4)
        parts << SeriesName(series + 1);
    if (label.component & 8)
        parts << categoryName(point);
    return parts.join(' ');
}

QString ChartControl::DataPointLabelText(int series, int point) const {
    if (series < 1 || series > SeriesCount() || point < 1 || point > PointCount())
        return QString();
    return labelText(labels_.value(series), series - 1, point - 1);
}

void ChartControl::setDepthOffset(QPointF offset) {
    depth_ = QPointF(std::clamp(offset.x(), -40.0, 40.0), std::clamp(offset.y(), -40.0, 40.0));
    cue_->update();
}

// --- building the Qt chart ---------------------------------------------------------------

void ChartControl::changed() {
    dirty_ = true;
    view_->viewport()->update();
    if (rebuildQueued_)
        return;
    rebuildQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] {
            rebuildQueued_ = false;
            ensureBuilt();
        },
        Qt::QueuedConnection);
}

void ChartControl::ensureBuilt() {
    // The Qt chart takes the view's size only from a resize event, which a hidden control
    // has not had yet; the picture and the positions need it now.
    if (view_->geometry() != rect())
        view_->setGeometry(rect());
    const QSize size = this->size();
    if (chart_->size() != QSizeF(size)) {
        chart_->resize(size);
        view_->setSceneRect(QRectF(QPointF(0, 0), size));
    }
    if (dirty_)
        rebuild();
    if (QGraphicsLayout* l = chart_->layout())
        l->activate();
    QCoreApplication::sendPostedEvents(chart_, QEvent::LayoutRequest);
}

void ChartControl::rebuild() {
    dirty_ = false;
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);
        delete axis;
    }
    series_.clear();
    switch (kind()) {
    case Kind::Bars: buildBars(); break;
    case Kind::Lines: buildLines(); break;
    case Kind::Areas:
    case Kind::Steps: buildAreas(); break;
    case Kind::Pie: buildPies(); break;
    }
    applyLegend();
    cue_->update();
}

void ChartControl::addAxes(double lo, double hi) {
    auto* x = new QBarCategoryAxis;
    x->append(distinct(categoryNames()));
    x->setGridLineVisible(false);
    auto* y = new QValueAxis;
    lo = std::min(lo, 0.0);
    hi = std::max(hi, 0.0);
    if (lo == hi)
        hi = lo + 1;
    y->setRange(lo, hi);
    y->applyNiceNumbers();
    // As many decimals as the ticks need, no more.
    const double step = (y->max() - y->min()) / std::max(1, y->tickCount() - 1);
    const int decimals = step > 0 ? std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 6) : 0;
    y->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    x->setLabelsFont(font);
    y->setLabelsFont(font);
    // Names that do not fit side by side are written slanting rather than cut short.
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& n : categoryNames())
        widest = std::max(widest, metrics.horizontalAdvance(n));
    const int room = (width() - 80) / std::max(1, PointCount());
    if (widest > room)
        x->setLabelsAngle(-90);
    chart_->addAxis(x, Qt::AlignBottom);
    chart_->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : series_) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void ChartControl::buildBars() {
    auto* bars = new QBarSeries;
    bars->setBarWidth(kBarWidth);
    double lo = 0, hi = 0;
    const QStringList names = [&] {
        QStringList n;
        for (int s = 1; s <= SeriesCount(); ++s)
            n << SeriesName(s);
        return n;
    }();
    for (int s = 0; s < SeriesCount(); ++s) {
        auto* set = new QBarSet(names[s]);
        for (int p = 0; p < PointCount(); ++p) {
            const double v = pointValue(s, p);
            *set << v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const QColor c = SeriesColor(s + 1);
        set->setColor(c);
        set->setBorderColor(c.darker(150));
        bars->append(set);
    }
    connect(bars, &QAbstractBarSeries::clicked, this,
            [this, bars](int, QBarSet* set) { seriesClicked(int(bars->barSets().indexOf(set)) + 1); });
    chart_->addSeries(bars);
    series_.push_back(bars);
    addAxes(lo, hi);
}

void ChartControl::buildLines() {
    double lo = 0, hi = 0;
    for (int s = 0; s < SeriesCount(); ++s) {
        auto* line = new QLineSeries;
        line->setName(SeriesName(s + 1));
        for (int p = 0; p < PointCount(); ++p) {
            const double v = pointValue(s, p);
            line->append(p, v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const QColor c = SeriesColor(s + 1);
        QPen pen(c, 2.5);
        line->setPen(pen);
        line->setColor(c);
        // A single point makes no line: its marker shows it.
        line->setPointsVisible(true);
        line->setMarkerSize(7);
        connect(line, &QXYSeries::clicked, this, [this, s](const QPointF&) { seriesClicked(s + 1); });
        chart_->addSeries(line);
        series_.push_back(line);
    }
    addAxes(lo, hi);
}

QPolygonF ChartControl::lineOf(int series) const {
    // The upper edge of an area or a step series, in values: areas join the points, steps
    // hold each value across its whole category; a single point of an area spans its category.
    QPolygonF line;
    const int n = PointCount();
    const bool steps = kind() == Kind::Steps || n == 1;
    for (int p = 0; p < n; ++p) {
        const double v = pointValue(series, p);
        if (steps) {
            line << QPointF(p - 0.5, v) << QPointF(p + 0.5, v);
        } else {
            line << QPointF(p, v);
        }
    }
    return line;
}

void ChartControl::buildAreas() {
    double lo = 0, hi = 0;
    for (int s = 0; s < SeriesCount(); ++s) {
        auto* area = new QAreaSeries;
        auto* upper = new QLineSeries(area);
        auto* lower = new QLineSeries(area);
        const QPolygonF line = lineOf(s);
        for (const QPointF& pt : line) {
            upper->append(pt);
            lo = std::min(lo, pt.y());
            hi = std::max(hi, pt.y());
        }
        lower->append(line.first().x(), 0);
        lower->append(line.last().x(), 0);
        area->setUpperSeries(upper);
        area->setLowerSeries(lower);
        area->setName(SeriesName(s + 1));
        const QColor c = SeriesColor(s + 1);
        area->setColor(c);
        area->setBorderColor(c.darker(150));
        connect(area, &QAreaSeries::clicked, this, [this, s](const QPointF&) { seriesClicked(s + 1); });
        chart_->addSeries(area);
        series_.push_back(area);
    }
    addAxes(lo, hi);
}

void ChartControl::buildPies() {
    // One pie per point, its slices the series; side by side when there are several.
    const int pies = PointCount();
    for (int p = 0; p < pies; ++p) {
        auto* pie = new QPieSeries;
        pie->setPieSize(std::min(0.7, 1.4 / pies));
        pie->setHorizontalPosition((p + 0.5) / pies);
        for (int s = 0; s < SeriesCount(); ++s) {
            auto* slice = new QPieSlice(SeriesName(s + 1), std::fabs(pointValue(s, p)));
            const QColor c = SeriesColor(s + 1);
            slice->setColor(c);
            // White between slices; a whole pie has no seam.
            slice->setBorderColor(SeriesCount() > 1 ? QColor(Qt::white) : c);
            const DataPointLabel label = labels_.value(s + 1);
            const QString text = labelText(label, s, p);
            if (!text.isEmpty()) {
                QFont f(label.fontName);
                f.setPointSizeF(label.fontSize);
                f.setBold(label.fontStyle & 1);
                f.setItalic(label.fontStyle & 2);
                f.setUnderline(label.fontStyle & 4);
                slice->setLabelFont(f);
                slice->setLabelColor(Qt::black);
                slice->setLabelArmLengthFactor(0.12);
                slice->setLabelPosition(QPieSlice::LabelOutside);
                slice->setLabelVisible(true);
            }
            pie->append(slice);
            // The legend names the series; the slice shows its label text.
            slice->setLabel(text.isEmpty() ? SeriesName(s + 1) : text);
        }
        connect(pie, &QPieSeries::clicked, this,
                [this, pie](QPieSlice* slice) { seriesClicked(int(pie->slices().indexOf(slice)) + 1); });
        chart_->addSeries(pie);
        series_.push_back(pie);
    }
}

void ChartControl::applyLegend() {
    QLegend* legend = chart_->legend();
    legend->setVisible(showLegend_ && legendVisible_);
    static const Qt::Alignment places[] = {Qt::AlignTop,  Qt::AlignTop,    Qt::AlignTop,
                                           Qt::AlignLeft, Qt::AlignRight,  Qt::AlignBottom,
                                           Qt::AlignBottom, Qt::AlignBottom};
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(legendFontSize_);
    legend->setFont(f);
    // A row of entries that would be cut short above or below the plot stands beside it.
    Qt::Alignment place = places[legendLocation_];
    if (place == Qt::AlignTop || place == Qt::AlignBottom) {
        const QFontMetrics metrics(f);
        int row = 0;
        for (int s = 1; s <= SeriesCount(); ++s)
            row += metrics.horizontalAdvance(SeriesName(s)) + metrics.height() + 16;
        if (row > width() - 20)
            place = Qt::AlignRight;
    }
    legend->setAlignment(place);
    // Several pies share their series: the legend lists them once. A pie's markers carry the
    // slices' label texts; they name the series instead.
    for (size_t i = 0; i < series_.size(); ++i) {
        const QList<QLegendMarker*> markers = legend->markers(series_[i]);
        for (int m = 0; m < markers.size(); ++m) {
            if (kind() == Kind::Pie) {
                markers[m]->setVisible(i == 0);
                markers[m]->setLabel(SeriesName(m + 1));
            }
        }
    }
}

// --- geometry ----------------------------------------------------------------------------

QRectF ChartControl::barRect(int series, int point) const {
    // Qt Charts lays the bars of one category side by side across kBarWidth of it.
    const int sets = std::max(1, SeriesCount());
    const double w = kBarWidth / sets;
    const double left = point - kBarWidth / 2 + series * w;
    const QPointF a = chart_->mapToPosition(QPointF(left, pointValue(series, point)), series_[0]);
    const QPointF b = chart_->mapToPosition(QPointF(left + w, 0), series_[0]);
    return QRectF(a, b).normalized();
}

QPolygonF ChartControl::areaOutline(int series) const {
    QAbstractSeries* s = series_[size_t(series)];
    QPolygonF outline;
    const QPolygonF line = lineOf(series);
    for (const QPointF& pt : line)
        outline << chart_->mapToPosition(pt, s);
    outline << chart_->mapToPosition(QPointF(line.last().x(), 0), s)
            << chart_->mapToPosition(QPointF(line.first().x(), 0), s);
    return outline;
}

QPointF ChartControl::SeriesPoint(int series, int point) {
    ensureBuilt();
    if (series < 1 || series > SeriesCount() || point < 1 || point > PointCount() ||
        series_.empty())
        return QPointF(-1, -1);
    const int s = series - 1, p = point - 1;
    QPointF at;
    switch (kind()) {
    case Kind::Bars:
        at = barRect(s, p).center();
        break;
    case Kind::Lines:
        at = chart_->mapToPosition(QPointF(p, pointValue(s, p)), series_[size_t(s)]);
        break;
    case Kind::Areas:
    case Kind::Steps:
        at = chart_->mapToPosition(QPointF(p, pointValue(s, p) / 2), series_[size_t(s)]);
        break;
    case Kind::Pie: {
        auto* pie = static_cast<QPieSeries*>(series_[size_t(p)]);
        const QPieSlice* slice = pie->slices().value(s);
        const QRectF plot = chart_->plotArea();
        const QPointF centre(plot.left() + plot.width() * pie->horizontalPosition(),
                             plot.top() + plot.height() * pie->verticalPosition());
        const double radius = std::min(plot.width(), plot.height()) / 2 * pie->pieSize();
        const double angle = (slice->startAngle() + slice->angleSpan() / 2) * M_PI / 180;
        at = centre + QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.6;
        break;
    }
    }
    // The view fills the control without a frame and shows the scene at its own size, so
    // scene coordinates are the control's.
    return chart_->mapToScene(at);
}

QChart* ChartControl::chart() {
    ensureBuilt();
    return chart_;
}

// --- picture -----------------------------------------------------------------------------

QImage ChartControl::Picture(double scale) {
    ensureBuilt();
    scale = std::clamp(scale, 0.25, 8.0);
    const QSize px = size();
    QImage image((QSizeF(px) * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    image.setDotsPerMeterX(int(std::lround(dpi * scale / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi * scale / 0.0254)));
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    chart_->scene()->render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(px)));
    return image;
}

QByteArray ChartControl::VectorPicture(QSizeF* sizeHimetric) {
    ensureBuilt();
    const QSize px = size().expandedTo(QSize(1, 1));
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(px);
    generator.setViewBox(QRect(QPoint(0, 0), px));
    generator.setResolution(int(std::lround(dpi)));
    {
        QPainter painter(&generator);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        chart_->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(px)),
                                QRectF(QPointF(0, 0), QSizeF(px)));
    }
    if (sizeHimetric)
        *sizeHimetric = QSizeF(px) * (2540.0 / dpi);
    return svg;
}

// Other programs read the bitmap; the chart page places the vectors at the chart's size.
void ChartControl::EditCopy() {
    win::ClipboardPictureData picture;
    picture.svg = VectorPicture(&picture.sizeHimetric);
    picture.bitmap = Picture();
    win::SetClipboardPicture(picture);
}

} // namespace pdv::chart
