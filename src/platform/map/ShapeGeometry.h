#pragma once

#include <QStringList>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/map/MapRectObj.h"

namespace pdv::map {

enum class ShapeKind { Point = 0, Line = 1, Polygon = 2 };

struct Box {
    double xmin = std::numeric_limits<double>::max();
    double ymin = std::numeric_limits<double>::max();
    double xmax = std::numeric_limits<double>::lowest();
    double ymax = std::numeric_limits<double>::lowest();

    bool isEmpty() const { return xmin > xmax; }
    void add(double x, double y) {
        if (x < xmin)
            xmin = x;
        if (x > xmax)
            xmax = x;
        if (y < ymin)
            ymin = y;
        if (y > ymax)
            ymax = y;
    }
    void add(const Box& b) {
        if (!b.isEmpty()) {
            add(b.xmin, b.ymin);
            add(b.xmax, b.ymax);
        }
    }
    bool intersects(const Box& b) const {
        return !(b.xmin > xmax || b.xmax < xmin || b.ymin > ymax || b.ymax < ymin);
    }
    MapRectObj rect() const {
        return isEmpty() ? MapRectObj() : MapRectObj(xmin, ymax, xmax, ymin);
    }
};

// A layer's geometry in flat arrays, read once: vertices of all shapes one after another,
// parts (rings, line parts, points of a multipoint) as ranges of vertices, shapes as ranges
// of parts, and one bounding box per shape. Shape i is record i of the attribute table; a
// null shape has no parts and an empty box.
struct LayerGeometry {
    ShapeKind kind = ShapeKind::Polygon;
    std::vector<double> xy;                // x0, y0, x1, y1, ...
    std::vector<std::uint32_t> partStart;  // first vertex of each part, then the vertex count
    std::vector<std::uint32_t> shapeStart; // first part of each shape, then the part count
    std::vector<Box> boxes;                // one per shape
    Box extent;
    QStringList fieldNames; // of the attribute table, in table order

    LayerGeometry() {
        partStart.push_back(0);
        shapeStart.push_back(0);
    }

    int shapeCount() const { return int(boxes.size()); }
    std::uint32_t firstPart(int shape) const { return shapeStart[size_t(shape)]; }
    std::uint32_t endPart(int shape) const { return shapeStart[size_t(shape) + 1]; }
    std::uint32_t firstVertex(std::uint32_t part) const { return partStart[part]; }
    std::uint32_t endVertex(std::uint32_t part) const { return partStart[part + 1]; }
    double x(std::uint32_t v) const { return xy[2 * size_t(v)]; }
    double y(std::uint32_t v) const { return xy[2 * size_t(v) + 1]; }

    // Building.
    void beginShape() {}
    void addPart(const double* xyPairs, std::uint32_t count);
    void endShape();

    size_t memoryBytes() const;

    // Hit tests. A point is inside a polygon shape by the even-odd rule over all its rings,
    // so holes are outside. Distances are in map units.
    bool containsPoint(int shape, double px, double py) const;
    double distanceTo(int shape, double px, double py) const;

    // A point for the shape's label: inside a polygon (the middle of the widest span of the
    // horizontal line through the middle of its box), half-way along a line's longest part,
    // the first point of a point shape.
    MapPointObj labelPoint(int shape) const;
};

} // namespace pdv::map
