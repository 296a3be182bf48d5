#include "platform/data/EngineWait.h"

namespace pdv::data {
namespace {

EngineWatcher& watcher() {
    static EngineWatcher w;
    return w;
}

bool inWatcher = false;

} // namespace

void SetEngineWatcher(EngineWatcher w) {
    watcher() = std::move(w);
}

bool EngineWatch(qint64 elapsedMs, bool cancellable) {
    if (inWatcher || !watcher())
        return false;
    inWatcher = true;
    struct Reset {
        ~Reset() { inWatcher = false; }
    } reset;
    return watcher()(elapsedMs, cancellable);
}

} // namespace pdv::data
