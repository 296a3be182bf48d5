#pragma once

#include <cstdint>

// Record types and constants of the Enhanced Metafile format that the map picture uses.
namespace pdv::map::emf {

enum Record : std::uint32_t {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_POLYPOLYLINE = 7,
    EMR_POLYPOLYGON = 8,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_SETBKCOLOR = 25,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SAVEDC = 33,
    EMR_RESTOREDC = 34,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_POLYPOLYLINE16 = 90,
    EMR_POLYPOLYGON16 = 91,
    EMR_EXTCREATEPEN = 95,
};

inline constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
inline constexpr std::uint32_t kVersion = 0x00010000;

inline constexpr std::uint32_t MM_TEXT = 1;
inline constexpr std::uint32_t TRANSPARENT = 1;
inline constexpr std::uint32_t ALTERNATE = 1;
inline constexpr std::uint32_t TA_BASELINE = 24;
inline constexpr std::uint32_t GM_COMPATIBLE = 1;

inline constexpr std::uint32_t BS_SOLID = 0;
inline constexpr std::uint32_t BS_NULL = 1;
inline constexpr std::uint32_t BS_HATCHED = 2;

inline constexpr std::uint32_t HS_HORIZONTAL = 0;
inline constexpr std::uint32_t HS_VERTICAL = 1;
inline constexpr std::uint32_t HS_FDIAGONAL = 2; // falling from left to right
inline constexpr std::uint32_t HS_BDIAGONAL = 3; // rising from left to right
inline constexpr std::uint32_t HS_CROSS = 4;
inline constexpr std::uint32_t HS_DIAGCROSS = 5;

inline constexpr std::uint32_t PS_SOLID = 0;
inline constexpr std::uint32_t PS_DASH = 1;
inline constexpr std::uint32_t PS_DOT = 2;
inline constexpr std::uint32_t PS_DASHDOT = 3;
inline constexpr std::uint32_t PS_DASHDOTDOT = 4;
inline constexpr std::uint32_t PS_NULL = 5;
inline constexpr std::uint32_t PS_STYLE_MASK = 0x0000000F;
inline constexpr std::uint32_t PS_ENDCAP_ROUND = 0x00000000;
inline constexpr std::uint32_t PS_ENDCAP_FLAT = 0x00000200;
inline constexpr std::uint32_t PS_JOIN_ROUND = 0x00000000;
inline constexpr std::uint32_t PS_GEOMETRIC = 0x00010000;

// Stock objects for EMR_SELECTOBJECT.
inline constexpr std::uint32_t WHITE_BRUSH = 0x80000000;
inline constexpr std::uint32_t NULL_BRUSH = 0x80000005;
inline constexpr std::uint32_t NULL_PEN = 0x80000008;

inline constexpr std::uint32_t kHeaderSize = 108; // with both header extensions
inline constexpr std::uint32_t kLogFontSize = 92;

} // namespace pdv::map::emf
