#include "platform/map/MapColor.h"

#include <cstdint>

#include "platform/win/Colors.h"

namespace pdv::map {

namespace {
// The map keeps colours as the wider integer it was given; the mapping is the program's one.
int bits(long value) {
    return static_cast<int>(static_cast<std::uint32_t>(value & 0xFFFFFFFFL));
}
} // namespace

bool IsSystemColor(long value) {
    return win::IsSystemColor(bits(value));
}

QColor ToQColor(long value) {
    return win::ColorToQColor(bits(value));
}

long FromQColor(const QColor& color) {
    return win::ColorFromQColor(color);
}

} // namespace pdv::map
