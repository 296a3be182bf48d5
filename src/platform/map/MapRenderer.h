#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "platform/map/LayerObj.h"
#include "platform/map/MapCanvas.h"

namespace pdv::map {

// Map units to device units: the map point (left, top) at device (0, 0), `unitsPerPixel`
// map units to one device unit, y growing downwards. `pixelScale` is the number of device
// units to one pixel of the screen: pen widths, marker sizes and hatch spacing grow with it,
// so a picture at a higher resolution looks like the screen.
struct ViewTransform {
    double left = 0;
    double top = 0;
    double unitsPerPixel = 1;
    int width = 1;
    int height = 1;
    double pixelScale = 1;

    double toDeviceX(double x) const { return (x - left) / unitsPerPixel; }
    double toDeviceY(double y) const { return (top - y) / unitsPerPixel; }
    double toMapX(double px) const { return left + px * unitsPerPixel; }
    double toMapY(double py) const { return top - py * unitsPerPixel; }
    Box visibleBox() const {
        Box b;
        b.add(left, top - height * unitsPerPixel);
        b.add(left + width * unitsPerPixel, top);
        return b;
    }
};

// Draws layers on a canvas: each visible layer from the bottom (the last position) up, each
// feature with its layer's renderer class or symbol, culled by the view, thinned to the
// device grid; then the labels of every labelled layer over all of them.
class MapRenderer {
public:
    static void render(MapCanvas& canvas, const std::vector<std::shared_ptr<LayerObj>>& layers,
                       const ViewTransform& view, const QColor& background);

    // One feature in the given style (the blink).
    static void renderShape(MapCanvas& canvas, const LayerGeometry& geometry, int shape,
                            const ViewTransform& view, const DrawStyle& style);

    // The same into a 32-bit image, the labels over the features. A drawing of many vertices
    // is shared out in horizontal bands of about equal work over Qt's thread pool (the caller
    // takes bands too); the picture is the same whatever the bands.
    // A band for about every `verticesABand` vertices in view, as many as the threads allow: a
    // thread woken for fewer saves less time than it costs. The municipalities of Italy (84,000)
    // take four bands, which cut the wait from about 1.7 ms to 1 ms for about 1 ms more of CPU;
    // a drawing of fewer than twice as many is done on the calling thread.
    static constexpr double kVerticesABand = 20000;
    static void renderImage(QImage& image, const std::vector<std::shared_ptr<LayerObj>>& layers,
                            const ViewTransform& view, const QColor& background,
                            double verticesABand = kVerticesABand);

    static DrawStyle resolve(const SymbolObj& symbol, ShapeKind kind, double pixelScale);

    // What a layer's features are drawn with, worked out once per drawing (it may read the
    // attribute table); drawing a plan reads nothing else.
    struct LayerPlan {
        std::shared_ptr<const LayerGeometry> geometry;
        DrawStyle base;
        std::vector<int> classOf; // per feature, -1 for the base style; empty: all base
        std::vector<DrawStyle> classStyles;
    };
    static LayerPlan plan(LayerObj& layer, double pixelScale);
    static void drawPlan(MapCanvas& canvas, const LayerPlan& plan, const ViewTransform& view);
    // Only the features that reach rows [firstRow, endRow) of the view.
    static void drawPlan(MapCanvas& canvas, const LayerPlan& plan, const ViewTransform& view,
                         int firstRow, int endRow);

    static void renderLayer(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view);
    static void renderLabels(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view);
};

} // namespace pdv::map
