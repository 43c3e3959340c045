#include "files/GroupCommit.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "files/FolderSyncsDeferred.h"

namespace ombrel {
namespace {

// How many files of a group are synced at once. On ext4 under other
// programs' builds, 40 files took a median 40 ms one after another, 9 ms
// four at once, 6 ms eight at once and no less sixteen at once.
constexpr size_t kSyncsAtOnce = 8;

}  // namespace

GroupCommit::GroupCommit(size_t capacity, std::atomic<int64_t>* settledCount)
    : capacity_(capacity > 0 ? capacity : 1), settledCount_(settledCount) {
    try {
        committer_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to spare (a limit on processes or memory): each file is
        // committed by the worker that hands it, as a group of one.
    }
}

GroupCommit::~GroupCommit() { finish(); }

void GroupCommit::hand(std::unique_ptr<WrittenReplacement> written, int64_t bytes, PlaceMode mode,
                       Settled settled) {
    Handed file{std::move(written), bytes, mode, std::move(settled)};
    if (!committer_.joinable()) {
        std::vector<Handed> group;
        group.push_back(std::move(file));
        commit(group, nullptr);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    settled_.wait(lock, [this] { return unsettled_ < capacity_; });
    ++unsettled_;
    pending_.push_back(std::move(file));
    lock.unlock();
    handed_.notify_one();
}

void GroupCommit::finish() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        finishing_ = true;
    }
    handed_.notify_one();
    if (committer_.joinable()) committer_.join();
}

void GroupCommit::run() {
    // Started with the first group of more than one file, by the committer:
    // started with it, the crew's threads took the address space's lock
    // against the main thread starting a batch's workers, and the last
    // worker started no sooner for a plan made 4 ms faster. A group never
    // holds more than the capacity.
    std::optional<SyncCrew> crew;
    for (;;) {
        std::vector<Handed> group;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            handed_.wait(lock, [this] { return !pending_.empty() || finishing_; });
            if (pending_.empty()) return;  // finishing, and every file settled
            group.swap(pending_);
        }
        if (group.size() > 1 && !crew) crew.emplace(static_cast<int>(std::min(kSyncsAtOnce, capacity_)) - 1);
        commit(group, crew ? &*crew : nullptr);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            unsettled_ -= group.size();
        }
        settled_.notify_all();
    }
}

void GroupCommit::commit(std::vector<Handed>& group, SyncCrew* crew) {
    std::vector<int> syncError(group.size(), 0);
    const auto sync = [&group, &syncError](size_t i) {
        if (!group[i].written->sync()) syncError[i] = errno != 0 ? errno : EIO;
    };
    if (crew != nullptr)
        crew->run(group.size(), sync);
    else
        for (size_t i = 0; i < group.size(); ++i) sync(i);
    if (beforePlacing) beforePlacing();
    for (size_t i = 0; i < group.size(); ++i) {
        Handed& file = group[i];
        ReplaceOutcome outcome{ReplaceStatus::kDone, 0, file.bytes};
        if (syncError[i] != 0) {
            outcome = {ReplaceStatus::kFailed, syncError[i], 0};
            // Counted as the renames are: the file is done with, unnamed.
            if (settledCount_ != nullptr) settledCount_->fetch_add(1);
        } else if (!file.written->putInPlace(file.mode, settledCount_)) {
            const int error = errno;
            outcome = {error == EEXIST && file.mode == PlaceMode::kKeepExisting ? ReplaceStatus::kNameTaken
                                                                                 : ReplaceStatus::kFailed,
                       error, 0};
        } else {
            // As a safe replace's: noted for the batch's end (files/FolderSyncsDeferred.h).
            syncFolderAfterRename(file.written->folder());
        }
        // A file that did not take its name is removed before it is told.
        file.written.reset();
        file.settled(outcome);
    }
}

}  // namespace ombrel
