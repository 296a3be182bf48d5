#pragma once

#include <Qt>

namespace pdv::map {

// The brush pattern of a polygon's fill style (SymbolObj::Style): 0 solid, 1 transparent (no
// brush), 2 horizontal, 3 vertical, 4 upward diagonal (rising from left to right), 5 downward
// diagonal, 6 cross, 7 diagonal cross. Any other code fills solid, as the map draws it, so
// that a symbol editor's preview never shows less than the map.
inline Qt::BrushStyle FillPattern(int style) {
    switch (style) {
    case 1:
        return Qt::NoBrush;
    case 2:
        return Qt::HorPattern;
    case 3:
        return Qt::VerPattern;
    case 4:
        return Qt::BDiagPattern;
    case 5:
        return Qt::FDiagPattern;
    case 6:
        return Qt::CrossPattern;
    case 7:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// The pen of a line's style (SymbolObj::Style of a line): 0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot; any other code draws solid.
inline Qt::PenStyle LinePattern(int style) {
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

// The marker of a point's style (SymbolObj::Style of a point); any other code draws a circle.
constexpr int kSquareMarker = 1;
constexpr int kTriangleMarker = 2;
constexpr int kCrossMarker = 3;

} // namespace pdv::map
