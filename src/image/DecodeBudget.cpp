/*
 * Keeps a running total of reserved bytes under a mutex, with numbered turns for jobs that must
 * wait. reserveForDecoding finds the thread's job through a thread-local pointer; the job passes
 * the request on, adds it to its own total, and returns that total in its destructor.
 */
#include "image/DecodeBudget.h"

#include <algorithm>

namespace ombrel {
namespace {

thread_local DecodeBudgetJob* currentJob = nullptr;

}  // namespace

void DecodeBudget::reserve(int64_t bytes, bool holding) {
    if (bytes <= 0) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!holding) {
        // In turn, so that a large picture waiting for room is not passed
        // for ever by small ones that fit.
        const uint64_t turn = nextTurn_++;
        ++waiting_;
        // With a budget of 100 and 70 held, a request for 40 waits until 60 or less is held, even
        // at its turn.
        released_.wait(lock, [&] { return turn == servedTurn_ && (reserved_ == 0 || reserved_ + bytes <= bytes_); });
        --waiting_;
        ++servedTurn_;
        // The next turn may fit as well; it tests only once this lock is released, so it sees
        // reserved_ already raised.
        released_.notify_all();
    }
    reserved_ += bytes;
    peak_ = std::max(peak_, reserved_);
}

void DecodeBudget::release(int64_t bytes) {
    if (bytes <= 0) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        reserved_ -= bytes;
    }
    released_.notify_all();
}

int64_t DecodeBudget::reserved() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return reserved_;
}

int64_t DecodeBudget::peak() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
}

int DecodeBudget::waiting() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

DecodeBudgetJob::DecodeBudgetJob(DecodeBudget& budget) : budget_(budget), outer_(currentJob) { currentJob = this; }

DecodeBudgetJob::~DecodeBudgetJob() {
    budget_.release(reserved_);
    currentJob = outer_;
}

void DecodeBudgetJob::reserve(int64_t bytes) {
    if (bytes <= 0) return;
    budget_.reserve(bytes, reserved_ > 0);
    reserved_ += bytes;
}

void reserveForDecoding(int64_t bytes) {
    if (currentJob) currentJob->reserve(bytes);
}

}  // namespace ombrel
