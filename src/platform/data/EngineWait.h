#pragma once

#include <QtGlobal>
#include <functional>

namespace pdv::data {

// What the engine does while the user waits for it: a statement that runs, an Access file
// that its reader process reads. The engine calls the installed watcher again and again
// (about every 50 ms of work) with the time since the work began; the watcher keeps the
// windows painted and the wait pointer up, and answers true once the user asked to stop.
// `cancellable` is false where stopping would leave work half done (a write): the watcher
// then only keeps the windows painted.
using EngineWatcher = std::function<bool(qint64 elapsedMs, bool cancellable)>;

// Installed once by the program at start-up; none in tests, where nobody waits at a screen.
void SetEngineWatcher(EngineWatcher watcher);

// Calls the watcher; false when none is installed. Never re-entered: a call made while the
// watcher runs (a repaint that runs a statement) answers false at once, and so does a call
// from any thread but the one of the windows.
bool EngineWatch(qint64 elapsedMs, bool cancellable);

} // namespace pdv::data
