#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <vector>

#include "platform/map/MapControl.h"
#include "platform/map/Renderer.h"
#include "platform/map/SymbolObj.h"
#include "platform/win/ControlUnits.h"

namespace pdv::legend {

// The legend control (MapLegend1): one entry per layer of the attached map, in layer order,
// each with a check box, a caption (the layer's alias and a bracketed note), its symbol and,
// for a layer drawn by a renderer, one swatch and label per class. One entry may be active.
// Events are Qt signals, emitted synchronously: a check box sets the layer's Visible before
// VisibilityChanged; a click changes the active entry before ItemClick.
class LegendControl : public QAbstractScrollArea, public win::TwipsPlacement<LegendControl> {
    Q_OBJECT
public:
    explicit LegendControl(QWidget* parent = nullptr);

    // Binds the map and lists its layers as they stand (captions by layer name until the
    // next rebuild gives a database).
    void AttachMap(map::MapControl* map);

    // Rebuilds the entries from the attached map. `layer` (a name, or a caption with its
    // bracketed note) names the layer to show with `renderer` when one is given; other layers
    // show their own renderer or symbol. Captions come from ALIASTEMI of `databasePath`, class
    // labels from CLASSIFICAZIONE of each layer's settings file under `programFolder`.
    // `reserved` is not used. LegendRebuilt follows.
    void RebuildEntries(const QString& layer, const map::RendererRef& renderer,
                        const QString& databasePath, const QString& reserved,
                        const QString& programFolder);

    int entryCount() const { return int(entries_.size()); }
    // The alias followed by " (" note ")"; empty for an index out of range.
    QString EntryCaption(int index) const;
    // The active entry, -1 for none.
    int ActiveEntry() const { return active_; }
    // The entry's check box. Setting it changes the box only.
    bool EntryVisible(int index) const;
    void setEntryVisible(int index, bool visible);
    bool EntryActive(int index) const { return index >= 0 && index == active_; }
    // True makes the entry the active one; False on the active entry leaves none active.
    void setEntryActive(int index, bool active);
    // False makes the legend ignore clicks (the mouse still reports its moves).
    bool InputEnabled() const { return inputEnabled_; }
    void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }

    // Container properties (Left, Top, Width, Height, Visible) come with TwipsPlacement.

    // Where an entry's check box and caption row lie in the viewport (for tests and hit tests).
    QRect checkBoxRect(int index) const;
    QRect captionRect(int index) const;
    QStringList classLabels(int index) const;

signals:
    void DblClick(int index);
    // index, button (1 left, 2 right, 4 middle), shift (1 Shift, 2 Ctrl, 4 Alt), x, y in twips.
    void ItemClick(int index, int button, int shift, double x, double y);
    void MouseMove(int index, int button, int shift, double x, double y);
    void VisibilityChanged(int index, bool shown);
    void LegendRebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct ClassRow {
        map::SymbolObj symbol;
        QString label;
    };
    struct Entry {
        QString layer;
        QString caption;
        bool visible = true;
        map::SymbolObj symbol;
        map::ShapeKind kind = map::ShapeKind::Polygon;
        std::vector<ClassRow> classes;
        int top = 0; // content y of the caption row
        int height = 0;
    };

    void build(const QString& layer, const map::RendererRef& renderer);
    void layout();
    int entryAt(const QPoint& viewportPos) const;
    void toggle(int index);
    void drawSwatch(QPainter& p, const QRect& box, const map::SymbolObj& symbol,
                    map::ShapeKind kind) const;

    QPointer<map::MapControl> map_;
    std::vector<Entry> entries_;
    int active_ = -1;
    bool inputEnabled_ = true;
    QString databasePath_, programFolder_;
};

} // namespace pdv::legend
