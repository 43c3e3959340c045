#pragma once
// Files that must not outlive an interrupted run: a temporary file of the
// safe replace, a scratch file. While such a file exists its path is held in
// a fixed table; a process that asks for it (ombrel-cli) removes every file
// in the table when SIGINT, SIGTERM, SIGHUP or SIGPIPE ends it, and then
// dies of that signal as it would have without the handler.
//
// The handler runs at any point of the program and on any thread, so it
// only reads the table and a count (lock-free atomics and fixed buffers) and
// calls nanosleep, unlink, sigaction and raise, which are
// async-signal-safe. Entries cost nothing where no handler is installed
// (the window).
//
// On Windows, Ctrl+C, Ctrl+Break and closing the console window take the
// place of the signals; the system runs the handler on a thread of its own,
// which removes the files and lets the process end as it would have.

#include <atomic>
#include <csignal>
#include <cstdint>
#include <string>

namespace ombrel {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal
// the process was started with ignored (nohup, a background job), which
// stays ignored.
void removeTrackedFilesOnInterrupt();

// One entry of the table: the file at `path` is removed on an interrupt
// while the entry lives. With the table full (400 files at once) a file is
// not tracked.
class TrackedFile {
public:
    TrackedFile() = default;
    explicit TrackedFile(const std::string& path) { track(path); }
    ~TrackedFile() { release(); }
    TrackedFile(const TrackedFile&) = delete;
    TrackedFile& operator=(const TrackedFile&) = delete;

    void track(const std::string& path);
    void release();

private:
    int slot_ = -1;
};

// A line the handler writes to standard error, once the files are gone,
// while the object lives: `before`, the number `count` holds at that
// moment, and `after` ("interrupted after " 12 " of 40 files\n"), so that
// the user learns how far the work went. One at a time; texts too long for
// the handler's fixed buffers (1 KiB each) are cut.
class InterruptNotice {
public:
    InterruptNotice(const std::string& before, const std::atomic<int64_t>& count, const std::string& after);
    ~InterruptNotice();
    InterruptNotice(const InterruptNotice&) = delete;
    InterruptNotice& operator=(const InterruptNotice&) = delete;
};

// Holds the signals off while it lives, so that a file and its entry come
// and go together: a signal that arrives meanwhile is handled when the
// object goes, and a handler already running on another thread waits for
// every such object to go before it removes the files. So what is done
// while one lives must be short and take no lock, a memory allocation
// included, where other threads run: the thread the handler interrupted may
// hold it. Once the handler has begun, a new one waits for the process to
// end.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
#ifndef _WIN32
    sigset_t previous_;
#endif
};

}  // namespace ombrel
