#include "platform/win/Colors.h"

#include <array>

namespace pdv::win {
namespace {

// The classic Windows defaults of the system colours, as 0xRRGGBB.
constexpr std::array<unsigned, 25> kSystemColors = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop
    0x99B4D1, // 2 active caption
    0xBFCDDB, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window background
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xF4F7FC, // 11 inactive border
    0xABABAB, // 12 application workspace
    0x3399FF, // 13 highlight
    0xFFFFFF, // 14 highlighted text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x434E54, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tool-tip text
    0xFFFFE1, // 24 tool-tip background
};

} // namespace

bool IsSystemColor(int color) {
    return (static_cast<unsigned>(color) & 0xFF000000u) == 0x80000000u;
}

QColor ColorToQColor(int color) {
    const auto u = static_cast<unsigned>(color);
    if (IsSystemColor(color)) {
        const unsigned index = u & 0xFFu;
        const unsigned rgb = index < kSystemColors.size() ? kSystemColors[index] : 0u;
        return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    // Palette-relative and palette-index flags in the high byte do not change the RGB part.
    return QColor::fromRgb(u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF);
}

int ColorFromQColor(const QColor& color) {
    const QColor c = color.toRgb();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace pdv::win
