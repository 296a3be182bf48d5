#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace pdv::classify {

// A colour ramp of the legend editor: its name as the ramp list shows it, the colour of the
// first class and the colour of the last. Colours are integers with red in the low byte.
struct ColorRampDef {
    QString name;
    long start = 0;
    long end = 0;
};

// The hidden per-class lists of the legend editor (`lstStili`, `lstDimensione`,
// `lstOutcolor`, `lstOutline`), as plain lists of their entries.
struct HiddenLists {
    QStringList stili;
    QStringList dimensione;
    QStringList outcolor;
    QStringList outline;

    // `count` default entries each: style "0", outline colour "0", outline "1", and a size of
    // "4" for a point layer (symbol type 0), "1" for a line layer (1), none for polygons.
    static HiddenLists defaults(int count, int symbolType);
    bool operator==(const HiddenLists&) const = default;
};

// The ramps, their colours and the arithmetic the editor colours its classes with.
class ColorRamps {
public:
    // The eight ramps in the order of the ramp list.
    static const std::vector<ColorRampDef>& all();
    static QStringList names();
    // The ramp of that name, compared exactly; nullptr when there is none.
    static const ColorRampDef* find(const QString& name);

    // `count` colours graded per channel from `start` (first) to `end` (last), as the
    // class-breaks renderer grades its classes (map::GradedColors); one class takes `start`.
    static std::vector<long> interpolate(long start, long end, int count);

    // The even spread: the colours between the first and the last of `classColors` graded
    // anew between those two, so hand-picked end colours are kept and spread.
    static std::vector<long> spread(const std::vector<long>& classColors);

    // Puts the colours of the first `count` classes in reverse order (the rest, if any, stay);
    // `count` beyond the list is taken as the whole list.
    static void invert(std::vector<long>& classColors, int count);
    // Reverses every hidden list, each on its own.
    static void invert(HiddenLists& lists);
};

} // namespace pdv::classify
