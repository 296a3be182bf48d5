#include "platform/win/WindowPixels.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace pdv::win {

void PrepareWindowPixels(QWidget& window) {
    if (!window.isWindow())
        return;
    QBackingStore* store = window.backingStore();
    if (!store)
        return;
    // The pixels are made at the window's size when it is first painted; made now, they
    // are the same memory that painting then fills.
    if (store->size() != window.size())
        store->resize(window.size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(device);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(image->constBits());
    const std::uintptr_t start = first & ~(page - 1);
    const std::uintptr_t end = (first + std::uintptr_t(image->sizeInBytes()) + page - 1) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

} // namespace pdv::win
