#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/map/AttributeTable.h"
#include "platform/map/FoundShape.h"
#include "platform/map/MapRectObj.h"
#include "platform/map/Renderer.h"
#include "platform/map/ShapeGeometry.h"
#include "platform/map/StringList.h"
#include "platform/map/SymbolObj.h"

namespace pdv::map {

class LayerObserver {
public:
    virtual void layerChanged() = 0;

protected:
    ~LayerObserver() = default;
};

// A map layer drawn from a shapefile. Created empty; setting File reads the geometry, and the
// attribute table is read through the data-access engine the first time a value is needed.
class LayerObj {
public:
    LayerObj() = default;
    LayerObj(const LayerObj&) = delete;
    LayerObj& operator=(const LayerObj&) = delete;

    // The layer's name: the base name of its shapefile and of its attribute table.
    QString Name() const { return name_; }

    // The shapefile, with or without ".shp". Setting it reads the geometry and sets the
    // symbol's SymbolType; throws AppError 53 (missing) or 321 (not a readable shapefile).
    QString File() const { return file_; }
    void setFile(const QString& path);

    bool Visible() const { return visible_; }
    void setVisible(bool visible);

    // The layer's own symbol, changed in place.
    SymbolObj& Symbol();
    const SymbolObj& Symbol() const { return symbol_; }

    // The renderer shared with whoever built it; null means the layer draws with Symbol.
    RendererRef Renderer() const { return renderer_; }
    void setRenderer(RendererRef renderer);

    // Field names of the attribute table in table order.
    StringList Fields() const;

    MapRectObj Extent() const;

    // The first feature whose record satisfies `expression`, a condition run as the WHERE
    // clause of the data-access engine (LABEL = 'Rocca d''Arce', POP2011 > 1000). Nothing
    // when no record does, and for an empty condition. Throws the engine's error for a
    // faulty condition.
    std::optional<FoundShape> Find(const QString& expression);
    // The next feature of the last Find, or nothing.
    std::optional<FoundShape> FindNext();

    // The values of the feature at `point`, in field order (Count 0: nothing there).
    // Polygons: the point lies inside. Lines and points: within `tolerance` map units,
    // the nearest one.
    StringList Identify(const MapPointObj& point, double tolerance);
    // The shape hit at `point`, -1 for none (the rule of Identify).
    int hitTest(const MapPointObj& point, double tolerance) const;

    // Labels: the field written at each feature, with the font face, the text height in map
    // units, the angle in degrees (anticlockwise) and the colour. Height and rotation are
    // also taken as text, in the user's locale or with a point. A field the table lacks
    // draws nothing.
    QString LabelField() const;
    void setLabelField(const QString& field);
    // The label field as the table names it, or empty when the table lacks it (a layer whose
    // labels were taken off names a field that no table has): what the drawing writes.
    QString labelFieldDrawn() const;
    QString LabelFont() const { return labelFont_; }
    void setLabelFont(const QString& face);
    double LabelHeight() const { return labelHeight_; }
    void setLabelHeight(double height);
    void setLabelHeight(const QString& height);
    double LabelRotation() const { return labelRotation_; }
    void setLabelRotation(double degrees);
    void setLabelRotation(const QString& degrees);
    long LabelColor() const { return labelColor_; }
    void setLabelColor(long color);

    // For the drawing.
    bool isValid() const { return geometry_ != nullptr; }
    const std::shared_ptr<const LayerGeometry>& geometry() const { return geometry_; }
    // The attribute table, read on first use; throws the engine's error.
    const AttributeTable& attributes();
    // The same, or null when it cannot be read (the drawing then goes on without values).
    const AttributeTable* attributesOrNull();
    // Drops the attribute table read so far: the next use reads the file again.
    void forgetAttributes();
    const std::vector<MapPointObj>& labelPoints();
    size_t fingerprint() const;

    void setObserver(LayerObserver* observer) { observer_ = observer; }
    LayerObserver* observer() const { return observer_; }

private:
    void changed();
    QString folder() const;

    QString name_;
    QString file_;
    QString shpPath_;
    bool visible_ = true;
    SymbolObj symbol_;
    RendererRef renderer_;
    std::shared_ptr<const LayerGeometry> geometry_;
    QStringList fieldNames_; // of the attribute table, in table order
    std::shared_ptr<AttributeTable> attributes_;
    bool attributesFailed_ = false;
    std::vector<MapPointObj> labelPoints_;
    std::vector<int> found_;
    size_t foundNext_ = 0;

    QString labelField_;
    QString labelFont_ = QStringLiteral("Arial");
    double labelHeight_ = 0;
    double labelRotation_ = 0;
    long labelColor_ = 0;

    LayerObserver* observer_ = nullptr;
};

} // namespace pdv::map
