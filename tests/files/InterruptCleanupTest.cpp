#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/InterruptCleanup.h"
#include "files/SafeFileReplace.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// Runs `body` in a child that has the handler installed; returns the
// signal that ended the child, or 0 when it exited.
int signalThatEnded(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        removeTrackedFilesOnInterrupt();
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// A signal in the middle of a save removes the half-written file; the old
// file stays, and the process still dies of the signal.
TEST(InterruptCleanup, AnInterruptedSaveLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        test::TempDir dir;
        const std::string path = dir.write("photo.jpg", {'o', 'l', 'd'});
        const int ended = signalThatEnded([&] {
            replaceFileSafely(path.c_str(), [signal](std::FILE* out) {
                std::fputs("partial", out);
                std::fflush(out);
                ::raise(signal);
                return true;
            });
        });
        EXPECT_EQ(ended, signal);
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"}) << strsignal(signal);
        EXPECT_EQ(test::readFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
}

TEST(InterruptCleanup, OnlyFilesStillTrackedAreRemoved) {
    test::TempDir dir;
    const std::string kept = dir.write("kept.jpg", {1});
    const std::string released = dir.write("released.jpg", {2});
    const std::string tracked = dir.write("tracked.jpg", {3});
    const int ended = signalThatEnded([&] {
        TrackedFile once(released);
        once.release();
        TrackedFile entry(tracked);
        ::raise(SIGTERM);
    });
    EXPECT_EQ(ended, SIGTERM);
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"kept.jpg", "released.jpg"}));
}

// A signal the process was started with ignored (nohup) stays ignored.
TEST(InterruptCleanup, AnIgnoredSignalStaysIgnored) {
    test::TempDir dir;
    const std::string tracked = dir.write("tracked.jpg", {3});
    const int ended = signalThatEnded([&] {
        std::signal(SIGHUP, SIG_IGN);
        removeTrackedFilesOnInterrupt();
        TrackedFile entry(tracked);
        ::raise(SIGHUP);
    });
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"tracked.jpg"});
}

}  // namespace
}  // namespace ombrel
