#include "platform/map/BreaksRenderer.h"

#include <cmath>
#include <cstring>

#include "platform/map/MapColor.h"
#include "platform/map/MapError.h"

namespace pdv::map {

void BreaksRenderer::setBreakCount(int count) {
    resizeClasses(count);
    breaks_.resize(size_t(count), 0.0);
}

double BreaksRenderer::BreakValue(int index) const {
    if (index < 0 || index >= int(breaks_.size()))
        throw SubscriptError(index);
    return breaks_[size_t(index)];
}

void BreaksRenderer::setBreakValue(int index, double value) {
    if (index < 0 || index >= int(breaks_.size()))
        throw SubscriptError(index);
    breaks_[size_t(index)] = value;
}

std::vector<long> GradedColors(long start, long end, int count) {
    std::vector<long> colors;
    if (count <= 0)
        return colors;
    colors.reserve(size_t(count));
    const QColor a = ToQColor(start), b = ToQColor(end);
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? 0.0 : double(i) / double(count - 1);
        auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
        colors.push_back(FromQColor(
            QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()))));
    }
    return colors;
}

void BreaksRenderer::InterpolateColors(long startColor, long endColor) {
    const std::vector<long> colors = GradedColors(startColor, endColor, BreakCount());
    for (size_t i = 0; i < colors.size(); ++i)
        ClassSymbol(int(i)).Color = colors[i];
}

int BreaksRenderer::classOf(double value) const {
    if (std::isnan(value) || breaks_.empty())
        return -1;
    for (size_t i = 0; i < breaks_.size(); ++i)
        if (breaks_[i] > value)
            return int(i);
    return int(breaks_.size()) - 1;
}

size_t BreaksRenderer::fingerprint() const {
    size_t h = Renderer::fingerprint();
    for (double b : breaks_) {
        std::uint64_t bits;
        std::memcpy(&bits, &b, sizeof bits);
        h = h * 131 + size_t(bits);
    }
    return h;
}

} // namespace pdv::map
