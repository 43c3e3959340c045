// A job's tasks shared out over a few threads: each runs once, all before
// the call returns, whatever the number of threads, and a task's exception
// comes back to the caller; a task on a thread of its own runs once, done
// when joined, on a thread kept for the tasks after it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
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

// A task on a thread of its own: done when joined (or when its handle
// goes), once each; a thread freed by a join runs the next task started,
// so tasks one after another need no new thread.
TEST(TaskThread, RunsEachTaskOnceOnAThreadKeptForTheNext) {
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id first;
    TaskThread thread;
    EXPECT_FALSE(thread.joinable());
    int runs = 0;
    ASSERT_TRUE(thread.start([&] {
        first = std::this_thread::get_id();
        ++runs;
    }));
    EXPECT_TRUE(thread.joinable());
    thread.join();
    EXPECT_FALSE(thread.joinable());
    EXPECT_EQ(runs, 1);
    EXPECT_NE(first, caller);
    std::set<std::thread::id> seen;
    for (int i = 0; i < 20; ++i) {
        TaskThread next;
        std::thread::id id;
        ASSERT_TRUE(next.start([&] { id = std::this_thread::get_id(); }));
        next.join();
        seen.insert(id);
    }
    // Others' threads may be kept too, but never 20.
    EXPECT_LT(seen.size(), size_t{20});
    // A start before the join waits for the task before it; the handle's
    // end waits for its last.
    std::atomic<int> order{0};
    int firstDone = 0, secondDone = 0;
    {
        TaskThread twice;
        ASSERT_TRUE(twice.start([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            firstDone = ++order;
        }));
        ASSERT_TRUE(twice.start([&] { secondDone = ++order; }));
    }
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 2);
}

// Threads busy at once are as many as the tasks started; each is kept.
TEST(TaskThread, TasksStartedTogetherRunTogether) {
    constexpr int kTasks = 5;
    std::mutex mutex;
    std::condition_variable allThere;
    int there = 0;
    std::set<std::thread::id> seen;
    std::vector<TaskThread> threads(kTasks);
    for (TaskThread& thread : threads)
        ASSERT_TRUE(thread.start([&] {
            std::unique_lock<std::mutex> lock(mutex);
            seen.insert(std::this_thread::get_id());
            ++there;
            allThere.notify_all();
            // Each waits for all: they run at once, or this never ends.
            allThere.wait(lock, [&] { return there == kTasks; });
        }));
    for (TaskThread& thread : threads) thread.join();
    EXPECT_EQ(there, kTasks);
    EXPECT_EQ(seen.size(), size_t{kTasks});
}

TEST(JobThreads, AFewAtMost) {
    EXPECT_GE(jobThreads(), 1);
    EXPECT_LE(jobThreads(), kMostJobThreads);
}

}  // namespace
}  // namespace ombrel
