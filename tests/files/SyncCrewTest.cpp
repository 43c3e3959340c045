// The crew that syncs a group's files: each task of a run once, the run
// over only when every task is, the tasks at once on the crew's threads,
// and run after run with the same threads.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "files/SyncCrew.h"

namespace ombrel {
namespace {

TEST(SyncCrew, RunsEachTaskOnceAndReturnsWhenAllAreDone) {
    for (const int helpers : {0, 1, 7}) {
        SyncCrew crew(helpers);
        EXPECT_EQ(crew.helpers(), static_cast<size_t>(helpers));
        for (const size_t count : {0u, 1u, 2u, 5u, 40u, 3u}) {
            std::mutex lock;
            std::vector<int> calls(count, 0);
            size_t returned = 0;
            crew.run(count, [&](size_t i) {
                const std::lock_guard<std::mutex> held(lock);
                ++calls[i];
                ++returned;
            });
            EXPECT_EQ(returned, count) << helpers << " helpers, " << count << " tasks";
            EXPECT_EQ(calls, std::vector<int>(count, 1)) << helpers << " helpers, " << count << " tasks";
        }
    }
}

// With three helpers, four tasks that each wait for all four to begin all
// get there; one after another, the first would wait in vain.
TEST(SyncCrew, RunsTheTasksAtOnce) {
    SyncCrew crew(3);
    for (int round = 0; round < 3; ++round) {
        std::mutex lock;
        std::condition_variable changed;
        int begun = 0;
        int gaveUp = 0;
        crew.run(4, [&](size_t) {
            std::unique_lock<std::mutex> held(lock);
            ++begun;
            changed.notify_all();
            // The time bounds a hang; it measures nothing.
            if (!changed.wait_for(held, std::chrono::seconds(10), [&] { return begun == 4; })) ++gaveUp;
        });
        EXPECT_EQ(begun, 4) << round;
        EXPECT_EQ(gaveUp, 0) << round;
    }
}

}  // namespace
}  // namespace ombrel
