// ombrel-cli takes sizes and ranges as forms and people write them (the
// spellings it refuses are among the usage errors of CliFitTest), and
// never writes JPEG bytes to a terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/JpegFixtures.h"

namespace ombrel {
namespace {

class CliSpellingTest : public CliTest {
protected:
    // The bytes of the JPEG the options write for the photo.
    std::vector<uint8_t> written(std::vector<std::string> options, const std::string& input) {
        std::filesystem::remove(dir.file("out.jpg"));
        options.insert(options.end(), {"-o", "out.jpg", input});
        const Outcome o = run(options);
        EXPECT_EQ(o.status, 0) << o.err;
        return test::readFileBytes(dir.file("out.jpg"));
    }
};

TEST_F(CliSpellingTest, EverySpellingOfASizeGivesTheSameFile) {
    const std::string input = jpeg("photo.jpg", 90, 120);
    const std::vector<uint8_t> expected = written({"--size", "30x40"}, input);
    ASSERT_FALSE(expected.empty());
    for (const char* size : {"30X40", "30*40", "30×40", "30 × 40", " 30x40 "})
        EXPECT_EQ(written({"--size", size}, input), expected) << size;
}

TEST_F(CliSpellingTest, EverySpellingOfARangeGivesTheSameFile) {
    const std::string input = dir.write("photo.jpg", test::busy(300, 400, 3, 5).encode());
    const std::vector<uint8_t> range = written({"--size", "150x200", "--kb", "5-9"}, input);
    ASSERT_FALSE(range.empty());
    for (const char* kb : {"5KB-9KB", "5kb-9kb", "5~9", "5–9", "5 - 9", "5 KB ~ 9 KB", "5k-9K", "5-9kb"})
        EXPECT_EQ(written({"--size", "150x200", "--kb", kb}, input), range) << kb;
    const std::vector<uint8_t> most = written({"--size", "150x200", "--kb", "9"}, input);
    for (const char* kb : {"9k", "9KB", "9 Kb"}) EXPECT_EQ(written({"--size", "150x200", "--kb", kb}, input), most) << kb;
    // A minimum only: at least that many bytes, whatever the quality.
    const std::vector<uint8_t> least = written({"--size", "150x200", "--kb", "60-"}, input);
    EXPECT_GE(least.size(), 60u * 1024);
    EXPECT_EQ(written({"--size", "150x200", "--kb", "60KB-"}, input), least);
}

#ifndef _WIN32  // script(1) gives the command a terminal
TEST_F(CliSpellingTest, JpegBytesAreNeverWrittenToATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    const std::string input = jpeg("photo.jpg", 40, 30);
    auto onATerminal = [&](const std::string& redirect) {
        const std::string command = "cd " + quoted(dir.path().string()) + " && LANG=en_US.UTF-8 script -qec " +
                                    ombrel::quoted(ombrel::quoted(OMBREL_CLI_PATH) + " -o - photo.jpg" + redirect) +
                                    " /dev/null >" + quoted(dir.file("terminal.txt"));
        const int raw = std::system(command.c_str());
        return std::make_pair(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(dir.file("terminal.txt")));
    };
    const auto [status, shown] = onATerminal("");
    EXPECT_EQ(status, 2);
    EXPECT_NE(shown.find("ombrel-cli: -o -: standard output is a terminal, and JPEG bytes would garble it; "
                         "redirect it (> photo.jpg) or name a file"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("\xFF\xD8"), std::string::npos);
    // Redirected, the bytes go where they were sent.
    const auto [redirectedStatus, redirectedShown] = onATerminal(" > piped.jpg");
    EXPECT_EQ(redirectedStatus, 0) << redirectedShown;
    const std::vector<uint8_t> piped = test::readFileBytes(dir.file("piped.jpg"));
    ASSERT_GE(piped.size(), 2u);
    EXPECT_EQ(piped[0], 0xFF);
    EXPECT_EQ(piped[1], 0xD8);
}
#endif

}  // namespace
}  // namespace ombrel
