#include "platform/map/Renderer.h"

#include <QHash>
#include <array>

#include "platform/map/MapError.h"

namespace pdv::map {

long DefaultClassColor(int index) {
    // Red in the lowest byte: &HBBGGRR.
    static constexpr std::array<long, 12> kCycle = {
        0x3C9FE8, 0x4FB04F, 0xC2823A, 0x3A3AD6, 0xB05FA0, 0x30C0C0,
        0x9E9E2A, 0x7A5FD0, 0x2A86E0, 0x8FD08F, 0xD0A06F, 0x6F6FE8,
    };
    return kCycle[size_t(index < 0 ? 0 : index) % kCycle.size()];
}

void Renderer::setSymbolType(int type) {
    symbolType_ = type;
    for (auto& s : symbols_)
        s.SymbolType = type;
}

SymbolObj& Renderer::symbolAt(int index) {
    if (index < 0 || index >= int(symbols_.size()))
        throw SubscriptError(index);
    return symbols_[size_t(index)];
}

const SymbolObj& Renderer::symbolAt(int index) const {
    if (index < 0 || index >= int(symbols_.size()))
        throw SubscriptError(index);
    return symbols_[size_t(index)];
}

void Renderer::resizeClasses(int count) {
    if (count < 0)
        throw InvalidValueError(QString::number(count));
    const int old = int(symbols_.size());
    symbols_.resize(size_t(count));
    for (int i = old; i < count; ++i) {
        SymbolObj& s = symbols_[size_t(i)];
        s.SymbolType = symbolType_;
        s.Color = DefaultClassColor(i);
        s.Size = symbolType_ == 0 ? 6 : 1;
    }
}

size_t Renderer::fingerprint() const {
    size_t h = qHash(field_.toUpper()) ^ (size_t(symbolType_) << 3) ^ size_t(kind());
    for (const auto& s : symbols_) {
        h = h * 31 + size_t(s.Color);
        h = h * 31 + size_t(s.Style);
        h = h * 31 + size_t(s.Size);
        h = h * 31 + size_t(s.Outline);
        h = h * 31 + size_t(s.OutlineColor);
    }
    return h;
}

} // namespace pdv::map
