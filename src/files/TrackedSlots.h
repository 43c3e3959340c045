#pragma once
// The table of files to remove on an interrupt (files/InterruptCleanup.h),
// shared by the entries that fill it and the platform's handler that reads
// it. A handler may run at any point of the program, so the table is fixed
// in size and read through lock-free atomics only.

#include <atomic>

namespace ombrel {

struct TrackedSlot {
    std::atomic<bool> claimed{false};  // taken by a TrackedFile
    std::atomic<bool> armed{false};    // path is complete: remove it on an interrupt
    // UTF-8. Initialised, so that the table is initialised at compile time,
    // in zero pages that nothing writes at start: left uninitialised, the
    // table is set up by code that touches all its pages at every start.
    char path[4096]{};
};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads these flags");

// Enough for a batch on its most threads (ombrel-cli -j 256), each writing
// one file at a time, the 128 written files its group commit holds at most
// (cli/BatchRun.cpp), and a few more. Pages of slots never used are never
// touched until an interrupt reads them.
constexpr int kTrackedSlots = 400;
extern TrackedSlot trackedSlots[kTrackedSlots];

// The line of an InterruptNotice, armed while it lives.
struct NoticeSlot {
    std::atomic<const std::atomic<int64_t>*> count{nullptr};  // set: the notice is armed
    char before[1024]{};
    char after[1024]{};
};
extern NoticeSlot interruptNotice;

static_assert(std::atomic<const std::atomic<int64_t>*>::is_always_lock_free, "the signal handler reads it");
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler reads the count");

// The notice's text with the count in decimal, built in `out` (at least
// 2100 bytes) without allocating, as a signal handler must; its length, 0
// when no notice is armed.
size_t interruptNoticeText(char* out);

}  // namespace ombrel
