#pragma once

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

    static DrawStyle resolve(const SymbolObj& symbol, ShapeKind kind, double pixelScale);

    static void renderLayer(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view);
    static void renderLabels(MapCanvas& canvas, LayerObj& layer, const ViewTransform& view);
};

} // namespace pdv::map
