#pragma once

#include <QImage>

namespace pdv {

// The north arrow of the map page: a black eight-pointed compass rose with the letters N,
// E, S and O (west) around it, 257 x 277 pixels, transparent around the rose so that the
// map shows through.
QImage RosaDeiVenti();

} // namespace pdv
