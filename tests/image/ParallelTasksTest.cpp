// A job's tasks shared out over a few threads: each runs once, all before
// the call returns, whatever the number of threads, and a task's exception
// comes back to the caller.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "image/ParallelTasks.h"

namespace ombrel {
namespace {

TEST(RunTasks, RunsEveryTaskOnceBeforeItReturns) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{50}}) {
        for (const int threads : {0, 1, 2, 4, 9}) {
            SCOPED_TRACE(std::to_string(count) + " tasks, " + std::to_string(threads) + " threads");
            std::vector<std::atomic<int>> runs(count);
            runTasks(count, threads, [&](size_t task) { ++runs.at(task); });
            for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
        }
    }
}

TEST(RunTasks, UsesNoMoreThreadsThanAskedAndTheCallerIsOne) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const int threads : {1, 3}) {
        std::mutex mutex;
        std::set<std::thread::id> seen;
        runTasks(40, threads, [&](size_t) {
            const std::lock_guard<std::mutex> lock(mutex);
            seen.insert(std::this_thread::get_id());
        });
        EXPECT_LE(int(seen.size()), threads);
        if (threads == 1) {
            EXPECT_EQ(seen, std::set<std::thread::id>{caller});
        }
    }
}

TEST(RunTasks, AFailedTaskIsThrownAfterTheOthersRan) {
    std::atomic<int> runs{0};
    EXPECT_THROW(runTasks(8, 3,
                          [&](size_t task) {
                              ++runs;
                              if (task == 2) throw std::runtime_error("task 2");
                          }),
                 std::runtime_error);
    EXPECT_EQ(runs.load(), 8);
}

TEST(JobThreads, AFewAtMost) {
    EXPECT_GE(jobThreads(), 1);
    EXPECT_LE(jobThreads(), kMostJobThreads);
}

}  // namespace
}  // namespace ombrel
