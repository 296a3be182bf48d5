#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pdv::base {

// True when `bytes` holds only ASCII, which every code page here writes alike and which reads
// as Latin-1 as it stands. Eight bytes at a time: texts of whole tables pass here.
inline bool IsAscii(const char* bytes, std::ptrdiff_t length) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::ptrdiff_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & kHighBits)
            return false;
    }
    unsigned char seen = 0;
    for (; i < length; ++i)
        seen |= static_cast<unsigned char>(bytes[i]);
    return seen < 0x80;
}

} // namespace pdv::base
