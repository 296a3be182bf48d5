#include "platform/data/EngineWait.h"

#include <QCoreApplication>
#include <QThread>

namespace pdv::data {
namespace {

EngineWatcher& watcher() {
    static EngineWatcher w;
    return w;
}

bool inWatcher = false;

// Only the thread of the windows waits with the user: work on another thread (the map's)
// is never reported, and never stopped by the user.
bool onWindowsThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

void SetEngineWatcher(EngineWatcher w) {
    watcher() = std::move(w);
}

bool EngineWatch(qint64 elapsedMs, bool cancellable) {
    if (!onWindowsThread() || inWatcher || !watcher())
        return false;
    inWatcher = true;
    struct Reset {
        ~Reset() { inWatcher = false; }
    } reset;
    return watcher()(elapsedMs, cancellable);
}

} // namespace pdv::data
