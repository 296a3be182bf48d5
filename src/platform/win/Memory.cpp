#include "platform/win/Memory.h"

#include <malloc.h>

namespace pdv::win {

void KeepFreedMemory() {
    // Blocks up to 32 MB come from the heap and go back to it, not to the system; up to
    // 256 MB of free heap is kept, and the heap grows 64 MB at a time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
}

} // namespace pdv::win
