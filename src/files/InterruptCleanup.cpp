#include "files/InterruptCleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace ombrel {
namespace {

struct Slot {
    std::atomic<bool> claimed{false};  // taken by a TrackedFile
    std::atomic<bool> armed{false};    // path is complete: remove it on an interrupt
    char path[PATH_MAX];
};

constexpr int kSlots = 16;
Slot slots[kSlots];

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads these flags");

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTrackedFiles(int signal) {
    for (Slot& slot : slots)
        if (slot.armed.load(std::memory_order_acquire)) ::unlink(slot.path);
    // The signal is blocked while its handler runs: raised again with the
    // default action, it ends the process as soon as the handler returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

sigset_t interruptingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void removeTrackedFilesOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = removeTrackedFiles;
    // While one of them is handled, the others wait: the files go once.
    action.sa_mask = interruptingSignals();
    for (int s : kSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

void TrackedFile::track(const std::string& path) {
    release();
    if (path.empty() || path.size() >= PATH_MAX) return;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].claimed.exchange(true, std::memory_order_acquire)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].armed.store(true, std::memory_order_release);
        slot_ = i;
        return;
    }
}

void TrackedFile::release() {
    if (slot_ < 0) return;
    slots[slot_].armed.store(false, std::memory_order_release);
    slots[slot_].claimed.store(false, std::memory_order_release);
    slot_ = -1;
}

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = interruptingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ombrel
