#include "classification/ColorRamps.h"

#include <algorithm>

#include "platform/map/BreaksRenderer.h"

namespace pdv::classify {
namespace {

constexpr long rgb(int r, int g, int b) {
    return long(r) | (long(g) << 8) | (long(b) << 16);
}

void reverse(QStringList& list) {
    std::reverse(list.begin(), list.end());
}

} // namespace

HiddenLists HiddenLists::defaults(int count, int symbolType) {
    HiddenLists l;
    for (int i = 0; i < count; ++i) {
        l.stili << QStringLiteral("0");
        l.outcolor << QStringLiteral("0");
        l.outline << QStringLiteral("1");
        if (symbolType == 0)
            l.dimensione << QStringLiteral("4");
        else if (symbolType == 1)
            l.dimensione << QStringLiteral("1");
    }
    return l;
}

const std::vector<ColorRampDef>& ColorRamps::all() {
    static const std::vector<ColorRampDef> ramps = {
        {QStringLiteral("Rosso monocromatico"), rgb(255, 223, 223), rgb(255, 0, 0)},
        {QStringLiteral("Giallo monocromatico"), rgb(254, 250, 225), rgb(134, 113, 0)},
        {QStringLiteral("Blu monocromatico"), rgb(223, 223, 255), rgb(0, 0, 255)},
        {QStringLiteral("Verde monocromatico"), rgb(223, 243, 223), rgb(0, 156, 0)},
        {QStringLiteral("Marrone monocromatico"), rgb(254, 238, 225), rgb(134, 60, 0)},
        {QStringLiteral("Ciano monocromatico"), rgb(225, 254, 254), rgb(0, 154, 154)},
        {QStringLiteral("Viola monocromatico"), rgb(250, 215, 254), rgb(92, 0, 99)},
        {QStringLiteral("Da giallo a blu"), rgb(255, 255, 0), rgb(13, 0, 130)},
    };
    return ramps;
}

QStringList ColorRamps::names() {
    QStringList n;
    for (const ColorRampDef& r : all())
        n << r.name;
    return n;
}

const ColorRampDef* ColorRamps::find(const QString& name) {
    for (const ColorRampDef& r : all())
        if (r.name == name)
            return &r;
    return nullptr;
}

std::vector<long> ColorRamps::interpolate(long start, long end, int count) {
    return map::GradedColors(start, end, count);
}

std::vector<long> ColorRamps::spread(const std::vector<long>& classColors) {
    if (classColors.empty())
        return {};
    return interpolate(classColors.front(), classColors.back(), int(classColors.size()));
}

void ColorRamps::invert(std::vector<long>& classColors, int count) {
    const size_t n = std::min(classColors.size(), size_t(std::max(count, 0)));
    std::reverse(classColors.begin(), classColors.begin() + std::ptrdiff_t(n));
}

void ColorRamps::invert(HiddenLists& lists) {
    reverse(lists.stili);
    reverse(lists.outline);
    reverse(lists.dimensione);
    reverse(lists.outcolor);
}

} // namespace pdv::classify
