#pragma once

#include <cstddef>
#include <functional>

namespace pdv::base {

// Runs `part(0)` to `part(parts - 1)`, each once, on at most `threads` threads: the calling
// one and Qt's global thread pool. Returns when every part has run. The calling thread takes
// parts as the pool's threads do, so it never waits on a pool that is busy with other work,
// nor deadlocks when it is itself one of the pool's threads. An exception a part throws is
// thrown again here, the first one, once every part has ended.
void RunInParts(std::size_t parts, std::size_t threads,
                const std::function<void(std::size_t)>& part);

// The units of work (rows, mostly) worth a thread: some thousands of rows of plain work take
// a thread some tenths of a millisecond, about ten times what waking it costs.
inline constexpr std::size_t kWorkAThread = 2000;

// The threads worth giving `parts` parts of `work` units each: a thread woken for less than
// kWorkAThread costs more than it saves.
std::size_t ThreadsWorth(std::size_t parts, std::size_t work);

// The parts worth splitting `work` units into, one for each thread it is worth and Qt's
// pool has: at least one.
std::size_t PartsWorth(std::size_t work);

} // namespace pdv::base
