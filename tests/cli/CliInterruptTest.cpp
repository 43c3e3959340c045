// ombrel-cli ended by a signal at any moment leaves no file of its own
// behind: no temporary file of a batch's workers, no copy of standard input.

#include <gtest/gtest.h>

#ifndef _WIN32  // signals are POSIX; Ctrl+C on Windows is not sent to a process without a console
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Waits for the child; the signal that ended it, or 0 when it exited.
int endingSignal(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class CliInterruptTest : public CliTest {
protected:
    CliInterruptTest() {
        fs::create_directory(dir.path() / "tmp");
        fs::create_directory(dir.path() / "in");
    }

    // The environment that puts the copy of standard input into tmp/.
    std::vector<std::string> privateTemporaryFolder() const { return {"TMPDIR=" + dir.file("tmp")}; }

    // Runs the command `runs` times, each after `prepare`, sends it a
    // signal at a random moment inside the time of a whole run (a run that
    // ended before its moment makes the next ones earlier) and calls
    // `check` with the run's number once it ended. How many runs the signal
    // ended.
    template <typename Prepare, typename Check>
    int runEndedAnywhere(const std::vector<std::string>& args, int runs, Prepare prepare, Check check) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(endingSignal(startCli(dir.path().string(), args)), 0);
        int64_t latest =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        int interrupted = 0;
        for (int run = 0; run < runs; ++run) {
            prepare();
            const int signal = kSignals[run % 3];
            const pid_t child = startCli(dir.path().string(), args);
            EXPECT_GT(child, 0);
            if (child <= 0) break;
            ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int64_t>(0, latest)(random)));
            ::kill(child, signal);
            const int ended = endingSignal(child);
            EXPECT_TRUE(ended == signal || ended == 0) << strsignal(ended);
            if (ended == signal)
                ++interrupted;
            else
                latest = std::max<int64_t>(latest / 2, 1000);
            check(run);
        }
        return interrupted;
    }

    std::mt19937 random{20};
};

// Fifteen workers, each between creating a temporary file and listing it
// at some moment: the signal, which any of the threads may take, must find
// every file listed. Many runs, each ended at a random moment of its work.
TEST_F(CliInterruptTest, ABatchEndedAnywhereLeavesNoTemporaryFile) {
    for (int i = 0; i < 90; ++i) bmp("in/p" + std::to_string(i) + ".bmp", 24, 16);
    const std::vector<std::string> args = {"-q", "-j", "15", "--size", "8x8", "-d", "out", "in"};
    constexpr int kRuns = 40;
    int left = 0;
    const int interrupted = runEndedAnywhere(
        args, kRuns, [&] { fs::remove_all(dir.path() / "out"); },
        [&](int) {
            if (fs::exists(dir.path() / "out") && holdsATemporaryFile(dir.path() / "out")) ++left;
        });
    EXPECT_EQ(left, 0) << "runs of " << kRuns << " left a temporary file";
    EXPECT_GT(interrupted, 0);  // the moments fell inside the runs
}

// Standard input is copied into a file only once it is read to its end, and
// the file is listed as it is made: a signal while the picture comes in, or
// at any moment after, leaves nothing in the temporary folder.
TEST_F(CliInterruptTest, StandardInputEndedAnywhereLeavesNoCopy) {
    const std::vector<uint8_t> picture = test::readFileBytes(bmp("photo.bmp", 600, 800));
    std::uniform_int_distribution<int> pause(0, 30000);
    constexpr int kRuns = 30;
    for (int run = 0; run < kRuns; ++run) {
        const int signal = kSignals[run % 3];
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);  // the command holds no end but its own
        StartedStreams streams;
        streams.in = ends[0];
        const pid_t child = startCli(dir.path().string(), {"-q", "-o", "out.jpg", "-"}, streams, privateTemporaryFolder());
        ASSERT_GT(child, 0);
        ::close(ends[0]);
        // Half the picture, a pause while the command waits for the rest,
        // then, in every other run, the rest and a pause while it works.
        const size_t half = picture.size() / 2;
        ASSERT_EQ(::write(ends[1], picture.data(), half), static_cast<ssize_t>(half));
        ::usleep(static_cast<useconds_t>(pause(random)));
        if (run % 2 == 1) {
            ASSERT_EQ(::write(ends[1], picture.data() + half, picture.size() - half),
                      static_cast<ssize_t>(picture.size() - half));
            ::close(ends[1]);
            ::usleep(static_cast<useconds_t>(pause(random)));
        }
        ::kill(child, signal);
        if (run % 2 == 0) ::close(ends[1]);
        const int ended = endingSignal(child);
        EXPECT_TRUE(ended == signal || ended == 0) << strsignal(ended);
        EXPECT_EQ(test::filesIn(dir.path() / "tmp"), std::vector<std::string>{}) << "run " << run;
    }
}

// "-o -" into a reader that goes early (| head -c 10): the command dies of
// SIGPIPE, as any in a pipeline, and its copy of standard input goes too.
TEST_F(CliInterruptTest, AReaderGoneEarlyLeavesNoCopyOfStandardInput) {
    const std::string input = bmp("photo.bmp", 400, 300);
    for (const size_t readFirst : {size_t{0}, size_t{10}}) {
        const int in = ::open(input.c_str(), O_RDONLY);
        ASSERT_GE(in, 0);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);  // the command holds no end but its own
        // Quality 100 of 1200 x 900 is larger than a pipe holds: the write
        // meets the closed end, also after the first bytes were read.
        StartedStreams streams;
        streams.in = in;
        streams.out = ends[1];
        const pid_t child = startCli(dir.path().string(), {"--size", "1200x900", "--quality", "100", "-o", "-", "-"},
                                     streams, privateTemporaryFolder());
        ASSERT_GT(child, 0);
        ::close(in);
        ::close(ends[1]);
        char first[10];
        for (size_t got = 0; got < readFirst;) {
            const ssize_t n = ::read(ends[0], first + got, readFirst - got);
            ASSERT_GT(n, 0);
            got += static_cast<size_t>(n);
        }
        ::close(ends[0]);
        EXPECT_EQ(endingSignal(child), SIGPIPE) << readFirst;
        EXPECT_EQ(test::filesIn(dir.path() / "tmp"), std::vector<std::string>{}) << readFirst;
    }
}

// One large JPEG, decoded by two decoders on two threads, ended at any
// moment: no temporary file beside the destination, and the destination,
// where there is one (the signal came after its rename), whole.
TEST_F(CliInterruptTest, AJpegDecodedOnTwoThreadsEndedAnywhereLeavesNoFile) {
    jpeg("photo.jpg", 2400, 1800);
    const std::vector<std::string> args = {"-q", "--size", "300x400", "-o", "out.jpg", "photo.jpg"};
    ASSERT_EQ(endingSignal(startCli(dir.path().string(), args)), 0);
    const std::vector<uint8_t> whole = test::readFileBytes(dir.file("out.jpg"));
    const int interrupted = runEndedAnywhere(
        args, 30, [&] { fs::remove(dir.path() / "out.jpg"); },
        [&](int run) {
            EXPECT_FALSE(holdsATemporaryFile(dir.path())) << "run " << run;
            if (fs::exists(dir.path() / "out.jpg")) {
                EXPECT_EQ(test::readFileBytes(dir.file("out.jpg")), whole) << "run " << run;
            }
        });
    EXPECT_GT(interrupted, 0);  // the moments fell inside the runs
}

// Interrupted, a batch says how far it came before it dies of the signal:
// exactly the files whose JPEGs are there (a name and its count come together).
TEST_F(CliInterruptTest, AnInterruptedBatchSaysHowFarItCame) {
    for (int i = 0; i < 60; ++i) bmp("in/p" + std::to_string(i) + ".bmp", 400, 300);
    for (const std::string& locale : {std::string("LANG=en_US.UTF-8"), std::string("LANG=zh_CN.UTF-8")}) {
        fs::remove_all(dir.path() / "out");
        const int err = ::open(dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(err, 0);
        StartedStreams streams;
        streams.err = err;
        const pid_t child = startCli(dir.path().string(), {"-j", "2", "-d", "out", "in"}, streams,
                                     {"LC_ALL=", "LC_MESSAGES=", locale});
        ::close(err);
        ASSERT_GT(child, 0);
        // Once some are done, and well before all are.
        for (int wait = 0; wait < 2000; ++wait) {
            if (fs::exists(dir.path() / "out" / "p3.jpg")) break;
            ::usleep(1000);
        }
        ::kill(child, SIGINT);
        ASSERT_EQ(endingSignal(child), SIGINT) << "the batch ended before the signal";
        size_t written = 0;
        for (const auto& e : fs::directory_iterator(dir.path() / "out")) written += e.path().extension() == ".jpg";
        const std::string shown = readText(dir.file("err.txt"));
        const std::regex line(locale == "LANG=en_US.UTF-8" ? "ombrel-cli: interrupted after ([0-9]+) of 60 files\n"
                                                            : "ombrel-cli: 已中断：60 个文件中已处理 ([0-9]+) 个\n");
        std::smatch found;
        ASSERT_TRUE(std::regex_match(shown, found, line)) << shown;
        const size_t done = std::stoul(found[1]);
        // A JPEG takes its name and is counted under one hold of the
        // signals: the count is the names in place, exactly.
        EXPECT_EQ(done, written) << shown;
    }
}

}  // namespace
}  // namespace ombrel
#endif
