// A batch's JPEGs take their names by one group commit: what a run tells
// and writes is what it always was, a JPEG of the run before is replaced,
// and a file another program puts at a name the plan found free, between
// the plan and the rename, is kept and that picture told as failed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ombrel {
namespace {

namespace fs = std::filesystem;

class CliBatchCommitTest : public CliTest {
protected:
    CliBatchCommitTest() { fs::create_directories(dir.path() / "in" / "sub"); }

    static std::vector<std::string> sortedLines(const std::string& text) {
        std::vector<std::string> lines;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static std::string summaryCounts(const std::string& out) {
        const std::string::size_type in = out.find(", in ");
        return in == std::string::npos ? out : out.substr(0, in);
    }

    // The JPEG a run on the one file writes, with the same options.
    std::vector<uint8_t> alone(const std::string& input) {
        const Outcome o = run({"--size", "20x30", "-o", "alone.jpg", input});
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<uint8_t> bytes = test::readFileBytes(dir.file("alone.jpg"));
        fs::remove(dir.file("alone.jpg"));
        return bytes;
    }
};

// On one worker and on several: new names and names the run before wrote
// (replaced, as a save replaces), a clash and a damaged file mixed in; the
// lines, the counts and the files are the same whichever way.
TEST_F(CliBatchCommitTest, NamesOldAndNewClashesAndFailuresAreToldAsBefore) {
    for (int i = 0; i < 6; ++i) jpeg("in/p" + std::to_string(i) + ".jpg", 40 + i, 30);
    bmp("in/sub/p1.bmp", 30, 20);  // -r: its JPEG is out/sub/p1.jpg, no clash
    dir.write("in/p6.jpg", std::vector<uint8_t>(60, 'Z'));
    bmp("in/p2.bmp", 20, 20);  // named first: in/p2.jpg's JPEG name is its already
    const std::vector<uint8_t> first = alone(dir.file("in/p0.jpg"));
    for (const char* jobs : {"1", "4"}) {
        const std::string out = std::string("out") + jobs;
        fs::create_directories(dir.path() / out);
        dir.write(out + "/p0.jpg", {'o', 'l', 'd'});  // the run before's
        dir.write(out + "/p3.jpg", {'o', 'l', 'd'});
        const Outcome o = run({"-r", "-j", jobs, "--size", "20x30", "-d", out, "in"});
        EXPECT_EQ(o.status, 1) << jobs;
        EXPECT_EQ(summaryCounts(o.out), "7 of 9 files converted into " + out + ", 2 failed") << jobs;
        EXPECT_EQ(sortedLines(o.err),
                  (std::vector<std::string>{
                      "ombrel-cli: " + test::nativeSeparators("in/p2.jpg") + ": not converted: its JPEG " +
                          test::nativeSeparators(out + "/p2.jpg") + " is the JPEG of " +
                          test::nativeSeparators("in/p2.bmp") + " already",
                      "ombrel-cli: " + test::nativeSeparators("in/p6.jpg") + ": not a JPEG file"}))
            << jobs << ":\n" << o.err;
        EXPECT_EQ(test::filesIn(dir.path() / out),
                  (std::vector<std::string>{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "sub"}))
            << jobs;
        EXPECT_EQ(test::filesIn(dir.path() / out / "sub"), std::vector<std::string>{"p1.jpg"}) << jobs;
        EXPECT_EQ(test::readFileBytes(dir.file(out + "/p0.jpg")), first) << jobs;
        EXPECT_GT(fs::file_size(dir.path() / out / "p3.jpg"), 3u) << jobs;
    }
}

#ifndef _WIN32
// The batch in this process, its standard streams into files, with a seam
// in its group commit.
Outcome runBatchHere(const std::vector<std::string>& args, const std::function<void()>& beforePlacing,
                     const test::TempDir& dir) {
    std::vector<std::string> words{"ombrel-cli"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    const cli::ParseResult parsed = cli::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_FALSE(parsed.error);
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(1), savedErr = ::dup(2);
    const int out = ::open(dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open(dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    Outcome outcome;
    outcome.status = cli::runBatch(parsed.options, beforePlacing);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    for (const int fd : {out, err, savedOut, savedErr}) ::close(fd);
    outcome.out = readText(dir.file("out.txt"));
    outcome.err = readText(dir.file("err.txt"));
    fs::remove(dir.file("out.txt"));
    fs::remove(dir.file("err.txt"));
    return outcome;
}

// Between the plan and the renames another program writes a.jpg, which
// was there at the plan (the batch replaces it, as it meant to), and
// b.jpg, which was not: b.jpg is kept, its picture told as failed by the
// file's name, and no new file of the batch is left beside it.
TEST_F(CliBatchCommitTest, AFileAtANameThePlanFoundFreeIsKept) {
    const char* oldLang = std::getenv("LANG");
    const std::string savedLang = oldLang != nullptr ? oldLang : "";
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    jpeg("in/a.jpg", 40, 30);
    jpeg("in/b.jpg", 30, 40);
    const std::vector<uint8_t> ours = alone(dir.file("in/a.jpg"));
    fs::create_directories(dir.path() / "out");
    dir.write("out/a.jpg", {'o', 'l', 'd'});
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    for (const char* jobs : {"1", "2"}) {
        fs::remove(dir.path() / "out" / "b.jpg");
        bool placed = false;  // before the first group's renames, once
        const Outcome o = runBatchHere({"-j", jobs, "--size", "20x30", "-d", dir.file("out"), dir.file("in")},
                                       [&] {
                                           if (placed) return;
                                           placed = true;
                                           dir.write("out/a.jpg", theirs);
                                           dir.write("out/b.jpg", theirs);
                                       },
                                       dir);
        EXPECT_EQ(o.status, 1) << jobs;
        EXPECT_EQ(o.err, "ombrel-cli: " + dir.file("out/b.jpg") +
                             ": not written: another file took this name while it was being written, and that file is "
                             "kept as it was\n")
            << jobs;
        EXPECT_EQ(summaryCounts(o.out), "1 of 2 files converted into " + dir.file("out") + ", 1 failed") << jobs;
        EXPECT_EQ(test::readFileBytes(dir.file("out/b.jpg")), theirs) << jobs;
        EXPECT_EQ(test::readFileBytes(dir.file("out/a.jpg")), ours) << jobs;
        EXPECT_EQ(test::filesIn(dir.path() / "out"), (std::vector<std::string>{"a.jpg", "b.jpg"})) << jobs;
    }
    if (oldLang != nullptr)
        ::setenv("LANG", savedLang.c_str(), 1);
    else
        ::unsetenv("LANG");
}
#endif

}  // namespace
}  // namespace ombrel
