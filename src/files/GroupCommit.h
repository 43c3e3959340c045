#pragma once
// A batch's outputs made durable together. Synced one by one, each worker
// waiting for its own file, the syncs of 15 workers queue behind each other
// and every worker sleeps through the others' flushes. Here a worker hands
// its written file (files/SafeFileReplace.h, WrittenReplacement) to one
// committer thread and goes on with its next picture; the committer takes
// every file handed so far, syncs them together, then gives each its name,
// and only then says what became of it. A group starts as soon as the sync
// of the one before returns, so a file takes its name at most one sync
// after it is written, and a name never holds a half-written file.
//
// The group is made durable by an fsync of each file, several at once: the
// committer and a few threads of its own (files/SyncCrew.h), so that the
// file system commits them together. One syncfs of the file system a group,
// which also waits for every other program's writes there, took longer and
// varied more on a machine building other things meanwhile.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "files/ReplaceOutcome.h"
#include "files/SafeFileReplace.h"
#include "files/SyncCrew.h"

namespace ombrel {

class GroupCommit {
public:
    // What became of one file handed: kDone with its size, or why it did
    // not take its name (kNameTaken: kKeepExisting met a file there, which
    // stays). Called on the committer's thread, one file at a time.
    using Settled = std::function<void(const ReplaceOutcome&)>;

    // `capacity`: files handed and not settled at most; a hand-off waits
    // for room, so the files open and listed for an interrupt stay few.
    // `settledCount`, when given, counts each file as its rename is tried,
    // under the same hold of interrupts (WrittenReplacement::putInPlace).
    GroupCommit(size_t capacity, std::atomic<int64_t>* settledCount = nullptr);
    // Settles every file handed (finish).
    ~GroupCommit();
    GroupCommit(const GroupCommit&) = delete;
    GroupCommit& operator=(const GroupCommit&) = delete;

    // `written` (its size `bytes`) takes its name with the next group. When
    // the system started no committer thread, it is settled at once, here.
    void hand(std::unique_ptr<WrittenReplacement> written, int64_t bytes, PlaceMode mode, Settled settled);

    // Returns once every file handed is settled; the committer then ends.
    void finish();

    // A seam for the tests, set before the first hand-off: called with
    // each group synced, before its renames.
    std::function<void()> beforePlacing;

private:
    struct Handed {
        std::unique_ptr<WrittenReplacement> written;
        int64_t bytes = 0;
        PlaceMode mode = PlaceMode::kReplace;
        Settled settled;
    };

    void run();
    // `crew`: the threads that sync with the caller, or none.
    void commit(std::vector<Handed>& group, SyncCrew* crew);

    const size_t capacity_;
    std::atomic<int64_t>* settledCount_;
    std::mutex mutex_;
    std::condition_variable handed_;   // a file came, or the end
    std::condition_variable settled_;  // room came
    std::vector<Handed> pending_;      // under mutex_
    size_t unsettled_ = 0;             // handed and not settled, under mutex_
    bool finishing_ = false;           // under mutex_
    std::thread committer_;
};

}  // namespace ombrel
