#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "platform/base/InParts.h"

using pdv::base::RunInParts;
using pdv::base::ThreadsWorth;

namespace {

TEST(InParts, EveryPartRunsOnceAndAFailureReachesTheCallerAfterAllRan) {
    for (const std::size_t threads : {std::size_t(1), std::size_t(3), std::size_t(64)}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(100);
        RunInParts(runs.size(), threads, [&](std::size_t p) { ++runs[p]; });
        for (const auto& r : runs)
            EXPECT_EQ(r.load(), 1);

        std::vector<std::atomic<int>> again(40);
        EXPECT_THROW(RunInParts(again.size(), threads,
                                [&](std::size_t p) {
                                    ++again[p];
                                    if (p == 7 || p == 30)
                                        throw std::runtime_error("parte fallita");
                                }),
                     std::runtime_error);
        for (const auto& r : again)
            EXPECT_EQ(r.load(), 1);
    }
    RunInParts(0, 8, [](std::size_t) { FAIL() << "no part to run"; });
}

// Parts asked for from the pool's own threads, every one of them busy so, all end: the
// asking thread takes the parts no other thread is free for.
TEST(InParts, ThePoolsOwnThreadsAskingForPartsDoNotWaitOnEachOther) {
    QThreadPool* pool = QThreadPool::globalInstance();
    const int askers = std::max(2, pool->maxThreadCount());
    std::atomic<int> partsRun{0};
    for (int i = 0; i < askers; ++i)
        pool->start([&] { RunInParts(50, 50, [&](std::size_t) { ++partsRun; }); });
    ASSERT_TRUE(pool->waitForDone(30000));
    EXPECT_EQ(partsRun.load(), askers * 50);
}

TEST(InParts, AThreadIsGivenOnlyToSomeThousandsOfRows) {
    struct Case {
        std::size_t parts, work, threads;
    };
    for (const Case& c : {Case{12, 100, 1}, Case{12, 7904, 12}, Case{5, 1000, 2}, Case{1, 50000, 1},
                          Case{0, 10, 1}}) {
        SCOPED_TRACE(testing::Message() << c.parts << " parts of " << c.work);
        EXPECT_EQ(ThreadsWorth(c.parts, c.work), c.threads);
    }
}

} // namespace
