#include "platform/legend/LegendControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "platform/legend/LegendSettings.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapColor.h"
#include "platform/map/MapRenderer.h"
#include "platform/map/PainterCanvas.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppPath.h"

namespace pdv::legend {

namespace {
// Layout in pixels.
constexpr int kPad = 4;
constexpr int kRow = 20;
constexpr int kClassRow = 17;
constexpr int kBox = 13;
constexpr int kSwatchW = 22, kSwatchH = 12;
constexpr int kCaptionX = kPad + kBox + 6 + kSwatchW + 6;
constexpr int kClassX = kPad + kBox + 10;

QString kindNote(map::ShapeKind kind) {
    switch (kind) {
    case map::ShapeKind::Point:
        return QStringLiteral("punti");
    case map::ShapeKind::Line:
        return QStringLiteral("linee");
    default:
        return QStringLiteral("poligoni");
    }
}

QString number(double v) {
    QLocale loc = UserLocale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(v, 'g', 12);
}

} // namespace

LegendControl::LegendControl(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // paintEvent fills the whole of it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void LegendControl::AttachMap(map::MapControl* map) {
    map_ = map;
    build(QString(), nullptr);
}

void LegendControl::RebuildEntries(const QString& layer, const map::RendererRef& renderer,
                                   const QString& databasePath, const QString& /*reserved*/,
                                   const QString& programFolder) {
    databasePath_ = databasePath;
    programFolder_ = programFolder;
    build(layer, renderer);
    emit LegendRebuilt();
}

void LegendControl::build(const QString& layer, const map::RendererRef& renderer) {
    entries_.clear();
    active_ = -1;
    const QHash<QString, QString> aliases = LegendSettings::readAliases(databasePath_);
    // The named layer may come as a caption: its alias before the bracketed note.
    QString named = layer;
    if (const int cut = named.indexOf(QStringLiteral(" (")); cut >= 0)
        named = named.left(cut);
    named = named.trimmed();

    const int n = map_ ? map_->Layers().Count() : 0;
    for (int i = 0; i < n; ++i) {
        const map::LayerObj& l = map_->Layers(i);
        Entry e;
        e.layer = l.Name();
        e.visible = l.Visible();
        e.symbol = l.Symbol();
        e.kind = l.geometry() ? l.geometry()->kind : map::ShapeKind::Polygon;
        const QString alias = aliases.value(e.layer.toUpper());
        const QString shown = alias.isEmpty() ? e.layer.toUpper() : alias;
        map::RendererRef r = l.Renderer();
        if (renderer && !named.isEmpty() &&
            (named.compare(e.layer, Qt::CaseInsensitive) == 0 ||
             named.compare(shown, Qt::CaseInsensitive) == 0))
            r = renderer;

        QString note = kindNote(e.kind);
        if (r && r->classCount() > 0) {
            const QStringList rows = LegendSettings::split(
                LegendSettings::readLayerKey(programFolder_, e.layer,
                                             QStringLiteral("CLASSIFICAZIONE")),
                '|');
            const QStringList campo = LegendSettings::split(
                LegendSettings::readLayerKey(programFolder_, e.layer, QStringLiteral("CAMPO")),
                '^');
            const QString caption = campo.value(3).trimmed();
            if (!caption.isEmpty() && caption != QLatin1String("0"))
                note = caption;
            for (int k = 0; k < r->classCount(); ++k) {
                ClassRow row;
                // Stored rows: eight items joined by "^"; item 0 is the class label.
                row.label = LegendSettings::split(rows.value(k) + '^', '^').value(0).trimmed();
                if (r->kind() == map::Renderer::Kind::Breaks) {
                    const auto& br = static_cast<const map::BreaksRenderer&>(*r);
                    row.symbol = br.ClassSymbol(k);
                    if (row.label.isEmpty())
                        row.label = k == 0 ? QStringLiteral("< ") + number(br.BreakValue(0))
                                           : number(br.BreakValue(k - 1)) + QStringLiteral(" - ") +
                                                 number(br.BreakValue(k));
                } else {
                    const auto& vr = static_cast<const map::ValuesRenderer&>(*r);
                    row.symbol = vr.ValueSymbol(k);
                    if (row.label.isEmpty())
                        row.label = vr.ValueItem(k);
                }
                e.classes.push_back(row);
            }
        }
        e.caption = shown + QStringLiteral(" (") + note + QStringLiteral(")");
        entries_.push_back(std::move(e));
    }
    layout();
    viewport()->update();
}

void LegendControl::layout() {
    int y = kPad;
    for (Entry& e : entries_) {
        e.top = y;
        e.height = kRow + int(e.classes.size()) * kClassRow;
        y += e.height + 2;
    }
    const int content = y + kPad;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

void LegendControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layout();
}

QString LegendControl::EntryCaption(int index) const {
    return index >= 0 && index < entryCount() ? entries_[size_t(index)].caption : QString();
}

bool LegendControl::EntryVisible(int index) const {
    return index >= 0 && index < entryCount() && entries_[size_t(index)].visible;
}

void LegendControl::setEntryVisible(int index, bool visible) {
    if (index < 0 || index >= entryCount())
        return;
    entries_[size_t(index)].visible = visible;
    viewport()->update();
}

void LegendControl::setEntryActive(int index, bool active) {
    if (active && index >= 0 && index < entryCount())
        active_ = index;
    else if (!active && index == active_)
        active_ = -1;
    viewport()->update();
}

QRect LegendControl::checkBoxRect(int index) const {
    if (index < 0 || index >= entryCount())
        return {};
    const int y = entries_[size_t(index)].top - verticalScrollBar()->value();
    return QRect(kPad, y + (kRow - kBox) / 2, kBox, kBox);
}

QRect LegendControl::captionRect(int index) const {
    if (index < 0 || index >= entryCount())
        return {};
    const int y = entries_[size_t(index)].top - verticalScrollBar()->value();
    return QRect(kCaptionX, y, std::max(10, viewport()->width() - kCaptionX - kPad), kRow);
}

QStringList LegendControl::classLabels(int index) const {
    QStringList out;
    if (index >= 0 && index < entryCount())
        for (const auto& c : entries_[size_t(index)].classes)
            out << c.label;
    return out;
}

int LegendControl::entryAt(const QPoint& pos) const {
    const int y = pos.y() + verticalScrollBar()->value();
    for (int i = 0; i < entryCount(); ++i) {
        const Entry& e = entries_[size_t(i)];
        if (y >= e.top && y < e.top + e.height)
            return i;
    }
    return -1;
}

void LegendControl::drawSwatch(QPainter& p, const QRect& box, const map::SymbolObj& symbol,
                               map::ShapeKind kind) const {
    map::PainterCanvas canvas(p);
    canvas.setStyle(map::MapRenderer::resolve(symbol, kind, 1));
    switch (kind) {
    case map::ShapeKind::Polygon: {
        const QPoint ring[5] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft(),
                                box.topLeft()};
        const int count = 5;
        canvas.polygon(ring, &count, 1);
        break;
    }
    case map::ShapeKind::Line: {
        const QPoint line[2] = {QPoint(box.left(), box.center().y()),
                                QPoint(box.right(), box.center().y())};
        canvas.polyline(line, 2);
        break;
    }
    case map::ShapeKind::Point:
        canvas.marker(box.center());
        break;
    }
}

void LegendControl::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    const int scroll = verticalScrollBar()->value();
    for (int i = 0; i < entryCount(); ++i) {
        const Entry& e = entries_[size_t(i)];
        const int y = e.top - scroll;
        if (y > viewport()->height() || y + e.height < 0)
            continue;
        const QRect cap = captionRect(i);
        if (i == active_) {
            const int w = p.fontMetrics().horizontalAdvance(e.caption) + 6;
            p.fillRect(QRect(cap.left() - 3, cap.top() + 1, std::min(w, cap.width() + 3), kRow - 2),
                       palette().highlight());
        }
        // Check box.
        const QRect box = checkBoxRect(i);
        p.setPen(palette().text().color());
        p.setBrush(palette().base());
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (e.visible) {
            QPen tick(palette().text().color(), 2);
            p.setPen(tick);
            p.drawLine(box.left() + 3, box.center().y(), box.center().x() - 1, box.bottom() - 3);
            p.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 3, box.top() + 3);
        }
        if (e.classes.empty())
            drawSwatch(p, QRect(kPad + kBox + 6, y + (kRow - kSwatchH) / 2, kSwatchW, kSwatchH),
                       e.symbol, e.kind);
        p.setPen(i == active_ ? palette().highlightedText().color() : palette().text().color());
        p.drawText(cap, Qt::AlignVCenter | Qt::AlignLeft, e.caption);
        p.setPen(palette().text().color());
        for (size_t k = 0; k < e.classes.size(); ++k) {
            const int cy = y + kRow + int(k) * kClassRow;
            drawSwatch(p, QRect(kClassX, cy + (kClassRow - kSwatchH) / 2, kSwatchW, kSwatchH),
                       e.classes[k].symbol, e.kind);
            p.setPen(palette().text().color());
            p.drawText(QRect(kClassX + kSwatchW + 6, cy, viewport()->width(), kClassRow),
                       Qt::AlignVCenter | Qt::AlignLeft, e.classes[k].label);
        }
    }
}

void LegendControl::toggle(int index) {
    Entry& e = entries_[size_t(index)];
    e.visible = !e.visible;
    if (map_ && index < map_->Layers().Count())
        map_->Layers(index).setVisible(e.visible);
    viewport()->update();
    emit VisibilityChanged(index, e.visible);
}

void LegendControl::mousePressEvent(QMouseEvent* event) {
    if (!inputEnabled_)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = entryAt(pos);
    if (index >= 0 && checkBoxRect(index).adjusted(-2, -2, 2, 2).contains(pos)) {
        toggle(index);
        return;
    }
    active_ = index;
    viewport()->update();
    const double t = twipsPerPixel();
    emit ItemClick(index, win::MouseButtonCode(event->button()), win::ShiftCode(event->modifiers()),
                   event->position().x() * t, event->position().y() * t);
}

void LegendControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!inputEnabled_)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = entryAt(pos);
    if (index >= 0 && checkBoxRect(index).adjusted(-2, -2, 2, 2).contains(pos)) {
        toggle(index);
        return;
    }
    if (index >= 0)
        emit DblClick(index);
}

void LegendControl::mouseMoveEvent(QMouseEvent* event) {
    const double t = twipsPerPixel();
    emit MouseMove(entryAt(event->position().toPoint()), win::MouseButtonCode(event->buttons()),
                   win::ShiftCode(event->modifiers()), event->position().x() * t,
                   event->position().y() * t);
}

} // namespace pdv::legend
