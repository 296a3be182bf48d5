#include "platform/win/Memory.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace pdv::win {

void KeepFreedMemory() {
    // Blocks up to 32 MB come from the heap and go back to it, not to the system; up to
    // 256 MB of free heap is kept, and the heap grows 64 MB at a time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    // The heap grows here, once, by those 64 MB, which the program then lives in; fresh
    // memory in them is asked for in huge pages where the system gives them. A window or a
    // table that needs fresh memory then takes a fault for 2 MB at a time instead of one for
    // every 4 KB, each of which costs more than filling its page.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    void* first = std::malloc(std::size_t(1) << 20);
    if (!first)
        return;
    const std::uintptr_t from =
        (reinterpret_cast<std::uintptr_t>(first) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHuge - 1);
    std::free(first);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

} // namespace pdv::win
