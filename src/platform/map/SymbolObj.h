#pragma once

namespace pdv::map {

// How a feature is drawn. A plain value type; layers and renderer classes hand out
// references to their own symbol so that callers change it in place.
//   SymbolType: 0 point, 1 line, 2 polygon.
//   Style: markers 0 circle, 1 square, 2 triangle, 3 cross;
//          lines 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot;
//          fills 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal,
//          5 downward diagonal, 6 cross, 7 diagonal cross.
//   Size: marker diameter or line width in pixels of the screen.
//   Color, OutlineColor: colour integers (see MapColor.h), kept exactly as set.
struct SymbolObj {
    int SymbolType = 2;
    long Color = 0;
    int Style = 0;
    int Size = 1;
    bool Outline = true;
    long OutlineColor = 0;

    bool operator==(const SymbolObj&) const = default;
};

} // namespace pdv::map
