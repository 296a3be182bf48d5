#include "platform/base/InParts.h"

#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace pdv::base {

void RunInParts(std::size_t parts, std::size_t threads,
                const std::function<void(std::size_t)>& part) {
    if (parts == 0)
        return;
    QThreadPool* pool = QThreadPool::globalInstance();
    const std::size_t helpers =
        std::min({parts, threads, std::size_t(std::max(1, pool->maxThreadCount())) + 1}) - 1;
    // Shared with the pool's tasks, which may start only after every part is taken, and
    // after this returns: they then take nothing and touch only this.
    struct Shared {
        std::atomic<std::size_t> next{0};
        std::size_t parts = 0;
        const std::function<void(std::size_t)>* part = nullptr;
        QSemaphore done;
        std::mutex errorMutex;
        std::exception_ptr error;
    };
    auto shared = std::make_shared<Shared>();
    shared->parts = parts;
    shared->part = &part;
    const auto take = [](Shared& s) {
        for (std::size_t p; (p = s.next.fetch_add(1)) < s.parts;) {
            try {
                (*s.part)(p);
            } catch (...) {
                std::lock_guard lock(s.errorMutex);
                if (!s.error)
                    s.error = std::current_exception();
            }
            s.done.release();
        }
    };
    for (std::size_t h = 0; h < helpers; ++h)
        pool->start([shared, take] { take(*shared); });
    // Without helpers this thread runs every part, a failure kept as theirs is.
    take(*shared);
    shared->done.acquire(int(parts));
    if (shared->error)
        std::rethrow_exception(shared->error);
}

std::size_t PartsWorth(std::size_t work) {
    return std::clamp<std::size_t>(
        work / kWorkAThread, 1,
        std::size_t(std::max(1, QThreadPool::globalInstance()->maxThreadCount())));
}

std::size_t ThreadsWorth(std::size_t parts, std::size_t work) {
    if (parts == 0 || work >= kWorkAThread)
        return std::max<std::size_t>(parts, 1);
    return std::clamp<std::size_t>(parts * work / kWorkAThread, 1, parts);
}

} // namespace pdv::base
