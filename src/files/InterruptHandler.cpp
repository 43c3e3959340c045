// The handler of files/InterruptCleanup.h on POSIX: SIGINT, SIGTERM, SIGHUP.

#include <pthread.h>
#include <unistd.h>

#include "files/InterruptCleanup.h"
#include "files/TrackedSlots.h"

namespace ombrel {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeTrackedFiles(int signal) {
    for (TrackedSlot& slot : trackedSlots)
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

InterruptsHeld::InterruptsHeld() {
    const sigset_t set = interruptingSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

InterruptsHeld::~InterruptsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ombrel
