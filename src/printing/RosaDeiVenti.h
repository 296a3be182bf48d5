#pragma once

#include <QImage>

namespace pdv {

// The north arrow of the map page: a black eight-pointed compass rose with the letters N,
// E, S and O (west) around it, 257 x 277 pixels, transparent around the rose so that the
// map shows through.
QImage RosaDeiVenti();

// Draws the rose on a thread of its own, at start-up, so that the first map page finds it
// ready: its antialiased points and letters are a good part of opening the first preview.
void PreparaRosaDeiVenti();

} // namespace pdv
