#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <thread>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "files/InterruptCleanup.h"
#include "files/TrackedSlots.h"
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

// The tables are made at compile time (a slot is a constant expression), so
// that no code writes their pages at start: a slot left partly
// uninitialised would make the whole table dynamically initialised.
TEST(InterruptCleanup, TheTablesNeedNoCodeAtStart) {
    static constexpr TrackedSlot slot;
    static constexpr NoticeSlot notice;
    EXPECT_FALSE(slot.claimed.load());
    EXPECT_EQ(notice.count.load(), nullptr);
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

bool holdsATemporaryFile(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(".ombrel-", 0) == 0) return true;
    return false;
}

// The kernel hands a signal to any thread that does not hold it off, also
// while another thread is between creating its temporary file and listing
// it. Many saves on many threads, interrupted at a random moment, again and
// again: no run may leave a temporary file.
TEST(InterruptCleanup, SavesOnManyThreadsLeaveNothingWhenInterruptedAnywhere) {
    constexpr int kRuns = 60;
    constexpr int kThreads = 12;
    std::mt19937 random(20);
    std::uniform_int_distribution<int> delayMicroseconds(500, 20000);
    int left = 0;
    for (int run = 0; run < kRuns; ++run) {
        test::TempDir dir;
        const std::string folder = dir.path().string();
        const int signal = std::vector<int>{SIGINT, SIGTERM, SIGHUP}[run % 3];
        const pid_t child = ::fork();
        if (child == 0) {
            removeTrackedFilesOnInterrupt();
            std::vector<std::thread> savers;
            for (int t = 0; t < kThreads; ++t)
                savers.emplace_back([&folder, t] {
                    const std::string path = folder + "/photo" + std::to_string(t) + ".jpg";
                    for (;;) replaceFileSafely(path.c_str(), [](std::FILE* out) { return std::fputc('x', out) != EOF; });
                });
            for (std::thread& saver : savers) saver.join();
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << run;
        if (holdsATemporaryFile(dir.path())) ++left;
    }
    EXPECT_EQ(left, 0) << "of " << kRuns << " runs";
}

// The reader of a pipe gone early (| head -c 10) ends the process with
// SIGPIPE: its files go too.
TEST(InterruptCleanup, ABrokenPipeRemovesTheTrackedFiles) {
    test::TempDir dir;
    const std::string tracked = dir.write("tracked.jpg", {3});
    const int ended = signalThatEnded([&] {
        std::signal(SIGPIPE, SIG_DFL);
        removeTrackedFilesOnInterrupt();
        TrackedFile entry(tracked);
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(1);
        ::close(ends[0]);
        (void)!::write(ends[1], "x", 1);
    });
    EXPECT_EQ(ended, SIGPIPE);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{});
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
