#include "platform/preview/LargeMemory.h"

#include "platform/win/InAnticipo.h"

#include <cstdint>
#include <cstdlib>
#include <future>
#include <mutex>
#include <sys/mman.h>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace pdv::preview {
namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;
// From this size on a buffer is worth memory of its own, taken in huge pages.
constexpr std::size_t kLargeFrom = std::size_t(1) << 20;

std::size_t roundUp(std::size_t n, std::size_t to) {
    return (n + to - 1) / to * to;
}

void* mapLarge(std::size_t size) {
    // A mapping one huge page larger, cut down to a huge page's boundary at both ends.
    void* raw = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = roundUp(start, kHuge);
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::size_t tail = start + size + kHuge - (aligned + size); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + size), tail);
    void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    madvise(p, size, MADV_HUGEPAGE); // where the system does not give them, small pages
#endif
    return p;
}

// The memory of the large buffer freed last, kept for the next of its size or less: paging
// through a preview paints page after page into images of one size, which then take memory
// already at hand instead of fresh pages.
struct Kept {
    std::mutex lock;
    void* memory = nullptr;
    std::size_t size = 0;
};

Kept& kept() {
    static Kept* const k = new Kept; // outlives the images freed as the program ends
    return *k;
}

std::future<void>& prepared() {
    static std::future<void> f;
    return f;
}

} // namespace

std::size_t LargeCapacity(std::size_t bytes) {
    return bytes < kLargeFrom ? bytes : roundUp(bytes, kHuge);
}

void* AllocateLarge(std::size_t bytes) {
    if (bytes < kLargeFrom) {
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    const std::size_t size = roundUp(bytes, kHuge);
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.memory && k.size == size) {
            k.size = 0;
            return std::exchange(k.memory, nullptr);
        }
        if (k.memory && k.size > size) {
            // The head serves; the rest stays kept, on a huge page's boundary as the whole.
            void* head = k.memory;
            k.memory = static_cast<char*>(head) + size;
            k.size -= size;
            return head;
        }
    }
    return mapLarge(size);
}

void PrepareLarge(std::size_t bytes) {
    if (bytes < kLargeFrom)
        return;
    const std::size_t size = roundUp(bytes, kHuge);
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (k.memory)
            return;
    }
    win::AvviaInAnticipo<&prepared>([size] {
        void* p = mapLarge(size);
        // The system hands memory over, zeroed, at its first touch: touched here, the
        // first page image of the program is painted into memory already at hand.
        madvise(p, size, MADV_POPULATE_WRITE);
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        if (!k.memory) {
            k.memory = p;
            k.size = size;
            return;
        }
        munmap(p, size);
    });
}

void FreeLarge(void* memory, std::size_t bytes) {
    if (!memory)
        return;
    if (bytes < kLargeFrom) {
        std::free(memory);
        return;
    }
    std::size_t size = roundUp(bytes, kHuge);
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> hold(k.lock);
        std::swap(memory, k.memory);
        std::swap(size, k.size);
    }
    if (memory)
        munmap(memory, size);
}

QImage LargeImage(int width, int height, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype line = ((qsizetype(width) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(line) * std::size_t(height);
    if (width <= 0 || height <= 0 || bytes < kLargeFrom)
        return QImage(width, height, format);
    void* pixels = AllocateLarge(bytes);
    struct Owned {
        void* pixels;
        std::size_t bytes;
    };
    auto* owned = new Owned{pixels, bytes};
    return QImage(
        static_cast<uchar*>(pixels), width, height, line, format,
        [](void* info) {
            auto* o = static_cast<Owned*>(info);
            FreeLarge(o->pixels, o->bytes);
            delete o;
        },
        owned);
}

} // namespace pdv::preview
