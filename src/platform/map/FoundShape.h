#pragma once

#include <memory>

#include "platform/map/MapRectObj.h"
#include "platform/map/ShapeGeometry.h"

namespace pdv::map {

// A feature found by a layer's Find or FindNext. It keeps the layer's geometry alive, so it
// stays usable after the layer left the map.
class FoundShape {
public:
    FoundShape(std::shared_ptr<const LayerGeometry> geometry, int shape)
        : geometry_(std::move(geometry)), shape_(shape) {}

    // The feature's bounding rectangle, a copy that may be scaled freely (0 x 0 for a point).
    MapRectObj ShapeExtent() const { return geometry_->boxes[size_t(shape_)].rect(); }

    int shapeIndex() const { return shape_; }
    const LayerGeometry& geometry() const { return *geometry_; }

private:
    std::shared_ptr<const LayerGeometry> geometry_;
    int shape_;
};

} // namespace pdv::map
