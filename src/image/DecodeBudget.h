#pragma once
// One memory budget shared by pictures decoded at the same time (the
// workers of a batch). A reader reserves what its picture will cost (the
// record and its decoder's own buffers) once it knows, before it decodes;
// the reservation lasts until the job that made it ends.
//
// Waiting never deadlocks: only a job that holds nothing yet waits, and it
// waits only while another job holds something, so a picture larger than
// the whole budget still runs once it is alone. Outside a job (the window,
// a single file) nothing is reserved and nothing waits.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ombrel {

class DecodeBudget {
public:
    explicit DecodeBudget(int64_t bytes) : bytes_(bytes) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // Takes `bytes` from the budget. `holding`: the caller's job holds a
    // reservation already and never waits (it could be waiting for itself);
    // otherwise it waits, in its turn, while the bytes do not fit and
    // anything is held.
    void reserve(int64_t bytes, bool holding);
    void release(int64_t bytes);

    // For tests and progress: what is held now, the most held at once, and
    // how many jobs wait.
    int64_t reserved() const;
    int64_t peak() const;
    int waiting() const;

private:
    const int64_t bytes_;
    int64_t reserved_ = 0;
    int64_t peak_ = 0;
    int waiting_ = 0;
    uint64_t nextTurn_ = 0;
    uint64_t servedTurn_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
};

// One job's draw on a budget, in the thread that runs the job: while it
// lives, reserveForDecoding in this thread reserves from `budget`; when it
// goes, everything the job reserved is given back, on every way out.
class DecodeBudgetJob {
public:
    explicit DecodeBudgetJob(DecodeBudget& budget);
    ~DecodeBudgetJob();
    DecodeBudgetJob(const DecodeBudgetJob&) = delete;
    DecodeBudgetJob& operator=(const DecodeBudgetJob&) = delete;

    void reserve(int64_t bytes);
    int64_t reserved() const { return reserved_; }

private:
    DecodeBudget& budget_;
    DecodeBudgetJob* outer_;
    int64_t reserved_ = 0;
};

// What a reader calls before it decodes a picture that will cost `bytes`:
// reserved from the budget of this thread's job, waiting while it is spent;
// nothing without a job.
void reserveForDecoding(int64_t bytes);

}  // namespace ombrel
