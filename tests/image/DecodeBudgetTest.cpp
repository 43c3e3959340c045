// The memory budget a batch's workers share: who waits, who never does, and
// that every reservation comes back. Waiting is observed through the
// budget's counters, never by time.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "image/DecodeBudget.h"

namespace ombrel {
namespace {

// Until `count` jobs wait on the budget (a thread that has not reached its
// wait yet is simply not counted yet).
void untilWaiting(const DecodeBudget& budget, int count) {
    while (budget.waiting() < count) std::this_thread::yield();
}

TEST(DecodeBudget, AJobThatDoesNotFitWaitsUntilTheHolderEnds) {
    DecodeBudget budget(100);
    auto holder = std::make_unique<DecodeBudgetJob>(budget);
    holder->reserve(60);
    std::atomic<bool> reserved{false};
    std::thread second([&] {
        DecodeBudgetJob job(budget);
        job.reserve(50);
        reserved = true;
        EXPECT_EQ(budget.reserved(), 50);
    });
    untilWaiting(budget, 1);
    EXPECT_FALSE(reserved);
    EXPECT_EQ(budget.reserved(), 60);
    holder.reset();  // its job ends: its 60 come back
    second.join();
    EXPECT_TRUE(reserved);
    EXPECT_EQ(budget.reserved(), 0);
    EXPECT_EQ(budget.peak(), 60);
}

TEST(DecodeBudget, APictureLargerThanTheBudgetRunsAlone) {
    DecodeBudget budget(100);
    {
        DecodeBudgetJob job(budget);
        job.reserve(500);
        EXPECT_EQ(budget.reserved(), 500);
        // A job holding its reservation never waits for more: it would
        // wait for itself.
        job.reserve(30);
        EXPECT_EQ(job.reserved(), 530);
    }
    EXPECT_EQ(budget.reserved(), 0);
    EXPECT_EQ(budget.waiting(), 0);
}

TEST(DecodeBudget, JobsAreServedInTurn) {
    // A large picture waiting for room is not passed by a small one that
    // would fit beside what is held. Each job holds its reservation until
    // the test lets it go, in the order the jobs got in; the two never fit
    // together.
    DecodeBudget budget(100);
    auto holder = std::make_unique<DecodeBudgetJob>(budget);
    holder->reserve(60);
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<size_t> letGo{0};
    auto worker = [&](const char* name, int64_t bytes) {
        DecodeBudgetJob job(budget);
        job.reserve(bytes);
        size_t place = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            place = order.size();
            order.push_back(name);
        }
        while (letGo <= place) std::this_thread::yield();
    };
    auto entered = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        return order.size();
    };
    std::thread large(worker, "large", 80);
    untilWaiting(budget, 1);
    std::thread small(worker, "small", 30);
    // Waiting behind the large one, or (were it let pass) in already.
    while (budget.waiting() < 2 && entered() == 0) std::this_thread::yield();
    holder.reset();
    for (size_t n = 1; n <= 2; ++n) {
        while (entered() < n) std::this_thread::yield();
        letGo = n;
    }
    large.join();
    small.join();
    EXPECT_EQ(order, (std::vector<std::string>{"large", "small"}));
    EXPECT_EQ(budget.reserved(), 0);
}

TEST(DecodeBudget, EveryReservationComesBackOnEveryWayOut) {
    DecodeBudget budget(100);
    try {
        DecodeBudgetJob job(budget);
        reserveForDecoding(40);  // through the thread's job, as readers reserve
        EXPECT_EQ(budget.reserved(), 40);
        throw std::runtime_error("a job that fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(budget.reserved(), 0);
    // Outside a job nothing is reserved and nothing waits.
    reserveForDecoding(int64_t{1} << 40);
    EXPECT_EQ(budget.reserved(), 0);
    EXPECT_EQ(budget.peak(), 40);
}

TEST(DecodeBudget, ManyJobsNeverHoldMoreThanTheBudgetAndAllFinish) {
    DecodeBudget budget(1000);
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&budget, w] {
            for (int i = 0; i < 200; ++i) {
                DecodeBudgetJob job(budget);
                job.reserve(100 + 50 * ((w + i) % 7));  // 100 to 400
            }
        });
    for (std::thread& worker : workers) worker.join();
    EXPECT_LE(budget.peak(), 1000);
    EXPECT_GE(budget.peak(), 100);
    EXPECT_EQ(budget.reserved(), 0);
}

}  // namespace
}  // namespace ombrel
