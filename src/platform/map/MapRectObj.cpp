#include "platform/map/MapRectObj.h"

#include <algorithm>
#include <cmath>

namespace pdv::map {

void MapRectObj::ScaleBy(double factor) {
    const double f = std::fabs(factor);
    const MapPointObj c = Midpoint();
    const double hw = Width() / 2 * f, hh = Height() / 2 * f;
    e1_ = c.X - hw;
    e3_ = c.X + hw;
    e2_ = c.Y + hh;
    e4_ = c.Y - hh;
}

MapRectObj MapRectObj::normalized() const {
    return MapRectObj(std::min(e1_, e3_), std::max(e2_, e4_), std::max(e1_, e3_),
                      std::min(e2_, e4_));
}

} // namespace pdv::map
