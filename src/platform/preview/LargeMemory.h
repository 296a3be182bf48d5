#pragma once

#include <QImage>
#include <algorithm>
#include <cstddef>
#include <new>

namespace pdv::preview {

// Memory for buffers of a megabyte and more that are written through at once: the image of
// a page, the texts of a report. The system hands fresh memory over a page of 4 KB at a
// time, each at the cost of a fault; where it can, these buffers take it 2 MB at a time.
// Smaller requests are ordinary heap memory.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* memory, std::size_t bytes);
// Makes `bytes` of that memory ready on a thread of its own, for the first large buffer of
// the program to take: the first page of a preview then does not wait for fresh memory.
// Requests of that size or less take their part of it.
void PrepareLarge(std::size_t bytes);
// How many bytes a request of `bytes` really gets: a large one fills its last 2 MB.
std::size_t LargeCapacity(std::size_t bytes);

// An allocator of that memory for containers; elements are left uninitialised until
// written, as the buffers are written anyway.
template <class T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    template <class U> bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
};

// The elements a buffer of T may hold once it is let grow to `wanted`, filling what the
// memory taken for it holds.
template <class T> std::size_t LargeElements(std::size_t wanted) {
    return LargeCapacity(wanted * sizeof(T)) / sizeof(T);
}

// The capacity a growing buffer of T that holds `capacity` takes next: twice as much, and
// from 16 KB on at once all that a huge page holds (the buffer is likely to grow on).
template <class T> std::size_t LargeGrowth(std::size_t capacity) {
    std::size_t wanted = std::max<std::size_t>(256, 2 * capacity);
    if (wanted * sizeof(T) >= (std::size_t(16) << 10))
        wanted = std::max(wanted, (std::size_t(1) << 20) / sizeof(T));
    return LargeElements<T>(wanted);
}

// An image of `width` x `height` in that memory (its pixels not yet set).
QImage LargeImage(int width, int height, QImage::Format format);

} // namespace pdv::preview
