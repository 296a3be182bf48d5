#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace fennic {

// A colour as containers pass it: &H80000000 + n names system colour n (the colour the user's
// desktop scheme gives that element); &H02000000 + RGB is an RGB colour relative to the
// palette, drawn as that RGB; any other value is an RGB colour with red in the lowest byte.
using OleColor = quint32;

inline constexpr OleColor SystemColorFlag = 0x80000000u;
inline constexpr int SystemColorCount = 31; // system colours 0 (scroll bar) to 30 (menu bar)

constexpr OleColor SystemColor(int index) {
    return SystemColorFlag | OleColor(index);
}

// True for the values a colour property accepts: plain RGB, palette-relative RGB and the
// system colours that exist. A palette index (high byte 1) has no meaning without a palette.
constexpr bool IsValidOleColor(OleColor c) {
    const OleColor high = c >> 24;
    if (high == 0x80)
        return (c & 0x00FFFFFFu) < OleColor(SystemColorCount);
    return high == 0x00 || high == 0x02;
}

// The drawable colour of a valid value; system colours come from the palette, so they follow
// the scheme the user runs with.
inline QColor ResolveOleColor(OleColor c, const QPalette& palette) {
    if ((c >> 24) != 0x80)
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    struct Entry {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    static constexpr Entry table[SystemColorCount] = {
        {QPalette::Active, QPalette::Mid},             // 0 scroll bar
        {QPalette::Active, QPalette::Dark},            // 1 desktop
        {QPalette::Active, QPalette::Highlight},       // 2 active caption
        {QPalette::Inactive, QPalette::Mid},           // 3 inactive caption
        {QPalette::Active, QPalette::Window},          // 4 menu background
        {QPalette::Active, QPalette::Base},            // 5 window background
        {QPalette::Active, QPalette::Shadow},          // 6 window frame
        {QPalette::Active, QPalette::WindowText},      // 7 menu text
        {QPalette::Active, QPalette::Text},            // 8 window text
        {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
        {QPalette::Active, QPalette::Button},          // 10 active border
        {QPalette::Inactive, QPalette::Button},        // 11 inactive border
        {QPalette::Active, QPalette::Dark},            // 12 application workspace
        {QPalette::Active, QPalette::Highlight},       // 13 highlight
        {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
        {QPalette::Active, QPalette::Button},          // 15 button face
        {QPalette::Active, QPalette::Dark},            // 16 button shadow
        {QPalette::Disabled, QPalette::Text},          // 17 grey text
        {QPalette::Active, QPalette::ButtonText},      // 18 button text
        {QPalette::Inactive, QPalette::WindowText},    // 19 inactive caption text
        {QPalette::Active, QPalette::Light},           // 20 button highlight
        {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
        {QPalette::Active, QPalette::Midlight},        // 22 3-D light
        {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
        {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
        {QPalette::Active, QPalette::Window},          // 25 (unassigned)
        {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
        {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
        {QPalette::Inactive, QPalette::Highlight},     // 28 inactive caption gradient
        {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
        {QPalette::Active, QPalette::Window},          // 30 menu bar
    };
    const OleColor index = c & 0x00FFFFFFu;
    if (index >= OleColor(SystemColorCount))
        return QColor(Qt::black);
    return palette.color(table[index].group, table[index].role);
}

} // namespace fennic
