#pragma once
// A few threads, kept while a group commit lives (files/GroupCommit.h), that
// sync the files of one group at once. Synced one after another from one
// thread, each new file waits for a journal commit and a disk flush of its
// own: 40 files of 40 KB on ext4 took 16 to 77 ms (median 40 ms, 12 runs,
// while other programs built). Synced by eight threads at once, the file
// system commits them together and the flushes merge: 5 to 13 ms (median
// 6 ms). A group's renames wait for its last sync and a batch's end for
// its last group, so one after another the syncs were the last 30 to 40 ms
// of a batch of 200 photos on 15 cores, with every worker done.
//
// The threads sleep between groups; one the system will not start leaves
// its share to the others, and with none the caller syncs every file.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ombrel {

class SyncCrew {
public:
    // Starts up to `helpers` threads (none for 0 or less).
    explicit SyncCrew(int helpers);
    // Ends and joins them.
    ~SyncCrew();
    SyncCrew(const SyncCrew&) = delete;
    SyncCrew& operator=(const SyncCrew&) = delete;

    // Calls task(i) once for each i below `count`, on the calling thread
    // and on the crew's at once, and returns when every call has returned.
    // One run at a time; the task must not throw.
    void run(size_t count, const std::function<void(size_t)>& task);

    // The threads that started.
    size_t helpers() const { return threads_.size(); }

private:
    void serve();
    // Runs tasks of the current run while some are left; called with the
    // lock held, and holds it again on return.
    void takeTasks(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable begun_;     // a run has tasks to take, or the end
    std::condition_variable finished_;  // the run's last task returned
    const std::function<void(size_t)>* task_ = nullptr;  // under mutex_, like the counts
    size_t count_ = 0;
    size_t next_ = 0;
    size_t done_ = 0;
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace ombrel
