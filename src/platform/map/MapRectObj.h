#pragma once

namespace pdv::map {

// A point in map units.
struct MapPointObj {
    double X = 0;
    double Y = 0;
};

// A rectangle in map units. The four edges go round clockwise from the west:
//   Edge1 = left (smallest X), Edge2 = top (largest Y),
//   Edge3 = right (largest X), Edge4 = bottom (smallest Y).
// A rectangle is a plain value: every read of a map's extent hands out a copy of its own.
class MapRectObj {
public:
    MapRectObj() = default;
    MapRectObj(double edge1, double edge2, double edge3, double edge4)
        : e1_(edge1), e2_(edge2), e3_(edge3), e4_(edge4) {}

    double Edge1() const { return e1_; }
    double Edge2() const { return e2_; }
    double Edge3() const { return e3_; }
    double Edge4() const { return e4_; }
    void setEdge1(double v) { e1_ = v; }
    void setEdge2(double v) { e2_ = v; }
    void setEdge3(double v) { e3_ = v; }
    void setEdge4(double v) { e4_ = v; }

    double Width() const { return e3_ - e1_; }
    double Height() const { return e2_ - e4_; }
    MapPointObj Midpoint() const { return {(e1_ + e3_) / 2, (e2_ + e4_) / 2}; }

    // Scales width and height by the factor about the centre. A rectangle has no negative
    // size: a negative factor scales by its magnitude (the mirrored rectangle covers the
    // same ground), so -2 doubles the rectangle like 2.
    void ScaleBy(double factor);

    // The same rectangle with edges swapped where needed so that Width and Height are >= 0.
    MapRectObj normalized() const;
    bool contains(double x, double y) const { return x >= e1_ && x <= e3_ && y >= e4_ && y <= e2_; }

    bool operator==(const MapRectObj&) const = default;

private:
    double e1_ = 0, e2_ = 0, e3_ = 0, e4_ = 0;
};

} // namespace pdv::map
