// The handler of files/InterruptCleanup.h on POSIX: SIGINT, SIGTERM, SIGHUP,
// SIGPIPE.

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "files/InterruptCleanup.h"
#include "files/TrackedSlots.h"

namespace ombrel {
namespace {

// SIGPIPE too: with "-o -" into "| head -c 10" the reader goes early, and
// the copy of standard input must go with the process.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// A thread holds the signals off only for itself, and the kernel gives a
// signal to any thread that does not: the handler may run while another
// thread is between creating a file and making its entry. So the threads
// inside an InterruptsHeld are counted, and the handler, once it has
// begun, waits for the count to fall to zero; a thread that comes to an
// InterruptsHeld after that waits for the end instead of starting a change.
// With sequentially consistent operations on both sides, either the thread
// sees `ending` or the handler sees the thread counted.
std::atomic<int> changing{0};
std::atomic<bool> ending{false};
thread_local int heldDepth = 0;  // InterruptsHeld objects alive in this thread

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the count");

// Sleeps until the process ends: the signals are held off here or being
// handled, so nothing but the end comes.
[[noreturn]] void waitForTheEnd() {
    for (;;) ::pause();
}

void removeTrackedFiles(int signal) {
    // Two signals on two threads at once: the first removes the files and
    // ends the process; the second must not end it before.
    if (ending.exchange(true)) waitForTheEnd();
    // The threads counted are not this one (it does not hold the signals
    // off) and take no lock while counted, so they come out soon.
    while (changing.load() != 0) {
        const timespec pauseAWhile{0, 100000};  // 0.1 ms
        ::nanosleep(&pauseAWhile, nullptr);
    }
    for (TrackedSlot& slot : trackedSlots)
        if (slot.armed.load(std::memory_order_acquire)) ::unlink(slot.path);
    // Not for a reader gone early: nobody is there to read it.
    if (signal != SIGPIPE) {
        static char notice[2 * sizeof interruptNotice.before + 32];
        if (const size_t length = interruptNoticeText(notice); length > 0) {
            const ssize_t written = ::write(STDERR_FILENO, notice, length);
            (void)written;  // nothing more can be done about a lost line
        }
    }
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
    if (heldDepth++ > 0) return;  // counted already
    changing.fetch_add(1);
    if (ending.load()) {
        // The files are being removed: make or remove none now.
        changing.fetch_sub(1);
        waitForTheEnd();
    }
}

InterruptsHeld::~InterruptsHeld() {
    if (--heldDepth == 0) changing.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace ombrel
