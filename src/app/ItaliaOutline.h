#pragma once

#include <QPainterPath>
#include <QRectF>

namespace pdv::app {

// The regions of Italy from the shipped regions layer, as one path fitted into `target`
// (aspect kept, north up). Empty when the layer cannot be read.
QPainterPath ItaliaOutline(const QRectF& target);

} // namespace pdv::app
