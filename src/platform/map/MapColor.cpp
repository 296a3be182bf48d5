#include "platform/map/MapColor.h"

#include <array>
#include <cstdint>

namespace pdv::map {

namespace {

// The standard desktop colours by system-colour index (red, green, blue).
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application workspace
    0x3399FF, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x434E54, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3D dark shadow
    0xE3E3E3, // 22 3D light
    0x000000, // 23 tool-tip text
    0xFFFFE1, // 24 tool-tip background
    0xB5B5B5, // 25 (unused)
    0x0066CC, // 26 hot-tracked item
    0xB9D1EA, // 27 active caption gradient
    0xD7E4F2, // 28 inactive caption gradient
    0x3399FF, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};

std::uint32_t bits(long value) {
    return static_cast<std::uint32_t>(value & 0xFFFFFFFFL);
}

} // namespace

bool IsSystemColor(long value) {
    return (bits(value) & 0x80000000u) != 0;
}

QColor ToQColor(long value) {
    const std::uint32_t v = bits(value);
    if (v & 0x80000000u) {
        const std::uint32_t index = v & 0xFFu;
        const std::uint32_t rgb = index < kSystemColors.size() ? kSystemColors[index] : 0;
        return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

long FromQColor(const QColor& color) {
    return long(color.red()) | (long(color.green()) << 8) | (long(color.blue()) << 16);
}

} // namespace pdv::map
