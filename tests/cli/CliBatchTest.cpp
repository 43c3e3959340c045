// ombrel-cli -d: a batch of files and folders; and '-', standard input.
// Its JPEGs take their names by one group commit (files/GroupCommit.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "CliFixture.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "support/BuiltKinds.h"
#include "support/ExifBlock.h"
#include "support/JpegFixtures.h"
#include "support/KindFiles.h"
#include "support/WindowsSpellings.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

constexpr PictureKind kLosslessKind = OMBREL_WITH_PNG ? PictureKind::kPng : PictureKind::kBmp;

class CliBatchTest : public CliTest {
protected:
    CliBatchTest() {
        fs::create_directories(dir.path() / "in" / "sub");
        // A build without PNG reads the same picture as a BMP by its content.
        png = test::losslessFile(test::gradientImage(50, 40, false), kLosslessKind);
    }

    // The JPEG that a run on the one file writes, with the same options.
    std::vector<uint8_t> alone(const std::string& input, std::vector<std::string> options) {
        options.insert(options.end(), {"-o", "alone.jpg", input});
        const Outcome o = run(options);
        EXPECT_EQ(o.status, 0) << input << ": " << o.err;
        std::vector<uint8_t> bytes = test::readFileBytes(dir.file("alone.jpg"));
        fs::remove(dir.file("alone.jpg"));
        return bytes;
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::vector<std::string> lines;
        for (size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
        }
        return lines;
    }

    // The summary line without its time and rate.
    static std::string summaryCounts(const std::string& out) {
        const std::string::size_type in = out.find(", in ");
        return in == std::string::npos ? out : out.substr(0, in);
    }

    std::vector<uint8_t> png;
};

// Each file's JPEG in the folder, made new, the same bytes as a run on that
// file alone gives; one summary line; nothing on stderr off a terminal.
TEST_F(CliBatchTest, EachInputsJpegGoesIntoTheFolder) {
    jpeg("in/a.jpg", 90, 70);
    dir.write("in/b.png", png);
    bmp("in/c.bmp", 33, 21, 8);
    dir.write("in/notes.txt", {'h', 'i'});
    const std::vector<std::string> options = {"--size", "31x41", "--method", "3", "--quality", "60", "--dpi", "300"};
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-d", "new/out", "in", "in/sub"});
    const Outcome o = run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(summaryCounts(o.out), "3 of 3 files converted into new/out, 0 failed");
    EXPECT_TRUE(std::regex_match(o.out, std::regex(".*, in [0-9]+\\.[0-9] s( \\([0-9]+\\.[0-9] files/s\\))?\n"))) << o.out;
    EXPECT_EQ(test::filesIn(dir.path() / "new" / "out"), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}));
    for (const char* name : {"a.jpg", "b.png", "c.bmp"}) {
        const std::string jpegName = fs::path(name).stem().string() + ".jpg";
        EXPECT_EQ(test::readFileBytes(dir.file("new/out/" + jpegName)), alone(dir.file(std::string("in/") + name), options))
            << name;
    }
}

// -r: the subfolders' pictures too, in subfolders of the same names.
TEST_F(CliBatchTest, RecursiveKeepsTheSubfolders) {
    dir.write("in/top.png", png);
    dir.write("in/sub/below.png", png);
    Outcome o = run({"-q", "-d", "flat", "in"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");  // quiet: no summary
    EXPECT_EQ(test::filesIn(dir.path() / "flat"), (std::vector<std::string>{"top.jpg"}));

    o = run({"-r", "-d", "tree", "in"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(summaryCounts(o.out), "2 of 2 files converted into tree, 0 failed");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "tree" / "top.jpg"));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "tree" / "sub" / "below.jpg"));
}

// A failing file is named with its reason, once, on a line of its own; the
// others are converted; the exit status is 1.
TEST_F(CliBatchTest, FailingFilesAreNamedAndTheRestGoOn) {
    for (int i = 0; i < 12; ++i) dir.write("in/good" + std::to_string(i) + ".png", png);
    dir.write("in/cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    dir.write("in/text.jpg", std::vector<uint8_t>(100, 'Z'));
    for (const char* jobs : {"1", "4"}) {
        const std::string out = std::string("out") + jobs;
        const Outcome o = run({"-j", jobs, "-d", out, "in", "in/missing.bmp"});
        EXPECT_EQ(o.status, 1) << jobs;
        EXPECT_EQ(summaryCounts(o.out), "12 of 15 files converted into " + out + ", 3 failed") << jobs;
        std::vector<std::string> lines = linesOf(o.err);
        std::sort(lines.begin(), lines.end());
        // The names found in a folder are joined with the system's separator.
        std::vector<std::string> expected{"ombrel-cli: " + test::nativeSeparators("in/cut.png") + ": damaged or incomplete data",
                                          "ombrel-cli: in/missing.bmp: No such file or directory",
                                          "ombrel-cli: " + test::nativeSeparators("in/text.jpg") + ": not a JPEG file"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(lines, expected)
            << jobs << ":\n" << o.err;
        EXPECT_EQ(test::filesIn(dir.path() / out).size(), 12u) << jobs;
    }
}

// Workers in parallel give the bytes that one worker gives.
TEST_F(CliBatchTest, ParallelWorkersGiveTheBytesOfOne) {
    for (int i = 0; i < 16; ++i) {
        const std::string name = "in/p" + std::to_string(i);
        if (i % 2) jpeg(name + ".jpg", 60 + i, 50);
        else dir.write(name + ".png", test::losslessFile(test::gradientImage(40 + i, 30, false), kLosslessKind));
    }
    ASSERT_EQ(run({"-j", "1", "--size", "20x30", "-d", "one", "in"}).status, 0);
    ASSERT_EQ(run({"-j", "8", "--size", "20x30", "-d", "eight", "in"}).status, 0);
    const std::vector<std::string> names = test::filesIn(dir.path() / "one");
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(test::filesIn(dir.path() / "eight"), names);
    for (const std::string& name : names)
        EXPECT_EQ(test::readFileBytes(dir.file("eight/" + name)), test::readFileBytes(dir.file("one/" + name))) << name;
}

// An input is never replaced, not even when the output folder is its own.
TEST_F(CliBatchTest, NeverReplacesAnInput) {
    const std::vector<uint8_t> original = test::readFileBytes(jpeg("in/a.jpg", 40, 30));
    dir.write("in/b.png", png);
    const Outcome o = run({"-d", "in", "in"});
    EXPECT_EQ(o.status, 1);
    const std::string found = test::nativeSeparators("in/a.jpg");  // joined from the folder's name
    EXPECT_EQ(o.err, "ombrel-cli: " + found + ": not converted: its JPEG " + found + " would replace an input\n");
    EXPECT_EQ(summaryCounts(o.out), "1 of 2 files converted into in, 1 failed");
    EXPECT_EQ(test::readFileBytes(dir.file("in/a.jpg")), original);
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "in" / "b.jpg"));

    // Two inputs of one JPEG name: the first has it.
    dir.write("in/sub/b.png", png);
    const Outcome twice = run({"-d", "out", "in/b.png", "in/sub/b.png"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, "ombrel-cli: in/sub/b.png: not converted: its JPEG " + test::nativeSeparators("out/b.jpg") +
                             " is the JPEG of in/b.png already\n");
    EXPECT_EQ(test::filesIn(dir.path() / "out"), (std::vector<std::string>{"b.jpg"}));
}

#ifndef _WIN32  // symbolic links are a POSIX matter
// A link at a JPEG's name would make the batch replace a file outside the
// output folder; a link named as a picture that leads nowhere would seem
// converted. Each is told with its reason, and the rest go on.
TEST_F(CliBatchTest, LinksAreToldWithTheirReason) {
    dir.write("in/a.png", png);
    dir.write("in/b.png", png);
    fs::create_symlink("gone.jpg", dir.path() / "in" / "lost.jpg");
    const std::string outside = dir.write("keep.jpg", {'k', 'e', 'e', 'p'});
    fs::create_directory(dir.path() / "out");
    fs::create_symlink(outside, dir.path() / "out" / "a.jpg");
    const Outcome o = run({"-d", "out", "in"});
    EXPECT_EQ(o.status, 1);
    std::vector<std::string> lines = linesOf(o.err);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "ombrel-cli: in/a.png: not converted: out/a.jpg is a symbolic link, and a batch writes "
                         "nothing through a link",
                         "ombrel-cli: in/lost.jpg: a symbolic link to in/gone.jpg, which does not exist"}))
        << o.err;
    EXPECT_EQ(summaryCounts(o.out), "1 of 3 files converted into out, 2 failed");
    EXPECT_EQ(test::readFileBytes(outside), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "out" / "b.jpg"));

    // -o for one file follows the link, as a save in place does.
    ASSERT_EQ(run({"-o", "out/a.jpg", "in/a.png"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "out" / "a.jpg"));
    EXPECT_EQ(test::readFileBytes(outside), alone(dir.file("in/a.png"), {}));
}
#endif

// A camera's IMG_0001.JPG and its JPEG IMG_0001.jpg: one file where names
// ignore case (Windows), whichever way the folder is spelt, and the photo
// is kept; two files where they do not (POSIX), and both are there.
TEST_F(CliBatchTest, CameraNamesInCapitalsAreNotReplacedWhereCaseIsIgnored) {
    const std::vector<uint8_t> original = test::readFileBytes(jpeg("in/IMG_0001.JPG", 40, 30));
    std::vector<std::string> folders = {"in"};
    for (const std::string& spelling : test::windowsSpellingsOf(dir.file("in"))) folders.push_back(spelling);
    for (const std::string& folder : folders) {
        const Outcome o = run({"-q", "-d", folder, dir.file("in")});
#ifdef _WIN32
        EXPECT_EQ(o.status, 1) << folder;
        EXPECT_NE(o.err.find("would replace an input"), std::string::npos) << folder << ": " << o.err;
        EXPECT_EQ(test::filesIn(dir.path() / "in"), (std::vector<std::string>{"IMG_0001.JPG", "sub"})) << folder;
#else
        EXPECT_EQ(o.status, 0) << folder << ": " << o.err;
        EXPECT_EQ(test::filesIn(dir.path() / "in"), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0001.jpg", "sub"}));
#endif
        EXPECT_EQ(test::readFileBytes(dir.file("in/IMG_0001.JPG")), original) << folder;
    }
}

TEST_F(CliBatchTest, NothingToConvertOrNowhereToWriteExitsWithOne) {
    Outcome o = run({"-d", "out", "in"});  // an empty folder
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: no picture found in the inputs given\n");
    EXPECT_EQ(o.out, "");

    dir.write("in/a.png", png);
    dir.write("file", {'x'});
    o = run({"-d", "file/out", "in"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind("ombrel-cli: file/out: the folder cannot be made: ", 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(CliBatchTest, OptionsThatNameOneFileAreUsageErrors) {
    dir.write("in/a.png", png);
    const std::vector<std::vector<std::string>> cases = {
        {"-d", "out", "-o", "x.jpg", "in"}, {"-d", "out", "--bmp-out", "x.bmp", "in"}, {"-d", "out", "-"},
        {"-d", "out", "-j", "0", "in"},     {"-d", "out", "-j", "257", "in"},          {"-d", "out", "-j", "two", "in"},
        {"in/a.png", "in/a.png"},           {"-d"},
    };
    for (const auto& args : cases) {
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << args[args.size() - 1];
        EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(dir.path() / "out"));
    }
}

#ifndef _WIN32  // permissions and a user who is not root are POSIX matters
// A folder that takes no new file is told once, before any picture is
// read, and not as a file "replaced"; nothing is converted.
TEST_F(CliBatchTest, AFolderThatTakesNoFileIsToldOnceBeforeAnything) {
    for (int i = 0; i < 5; ++i) dir.write("in/p" + std::to_string(i) + ".png", png);
    fs::create_directory(dir.path() / "locked");
    std::string as;
    if (::geteuid() == 0) as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(dir.path() / "locked", fs::perms(0555));
    Outcome o = run({"-d", "locked", "in"}, as);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: locked: new files cannot be made in this folder (Permission denied), so nothing "
                     "was converted\n");
    EXPECT_EQ(o.out, "");
    locale = "LANG=zh_CN.UTF-8";
    o = run({"-d", "locked", "in"}, as);
    EXPECT_EQ(o.err, "ombrel-cli: locked: 无法在此文件夹中新建文件（权限不够），因此没有转换任何文件\n");
    EXPECT_TRUE(test::filesIn(dir.path() / "locked").empty());
    fs::permissions(dir.path() / "locked", fs::perms(0755));
}
#endif

// Every clash of names is told before anything is converted: the failure
// of a file earlier in the order comes after it.
TEST_F(CliBatchTest, ClashesAreAllToldBeforeAnythingIsConverted) {
    dir.write("in/0damaged.png", std::vector<uint8_t>(png.begin(), png.begin() + 40));
    for (const char* name : {"in/a.png", "in/a.bmp", "in/b.png", "in/b.bmp"}) dir.write(name, png);
    const Outcome o = run({"-j", "1", "-d", "out", "in"});
    EXPECT_EQ(o.status, 1);
    const std::vector<std::string> lines = linesOf(o.err);
    ASSERT_EQ(lines.size(), 3u) << o.err;
    const std::string out = (fs::path("out") / "a.jpg").string();
    EXPECT_EQ(lines[0], "ombrel-cli: " + (fs::path("in") / "a.png").string() + ": not converted: its JPEG " +
                            (fs::path("out") / "a.jpg").string() + " is the JPEG of " +
                            (fs::path("in") / "a.bmp").string() + " already");
    EXPECT_EQ(lines[1], "ombrel-cli: " + (fs::path("in") / "b.png").string() + ": not converted: its JPEG " +
                            (fs::path("out") / "b.jpg").string() + " is the JPEG of " +
                            (fs::path("in") / "b.bmp").string() + " already");
    EXPECT_EQ(lines[2].rfind("ombrel-cli: " + (fs::path("in") / "0damaged.png").string() + ": ", 0), 0u) << lines[2];
    EXPECT_EQ(summaryCounts(o.out), "2 of 5 files converted into out, 3 failed");
}

// A rate is shown only for a second's work or more: for a file or two it
// would say more of the clock than of the program.
TEST_F(CliBatchTest, NoRateUnderASecond) {
    dir.write("in/a.png", png);
    for (const std::string& setting : {std::string("LANG=en_US.UTF-8"), std::string("LANG=zh_CN.UTF-8")}) {
        locale = setting;
        const Outcome o = run({"-d", "out", "in"});
        ASSERT_EQ(o.status, 0) << o.err;
        std::smatch found;
        const bool english = setting == "LANG=en_US.UTF-8";
        ASSERT_TRUE(std::regex_match(o.out, found,
                                     std::regex(english ? "1 of 1 files converted into out, 0 failed, in ([0-9]+\\.[0-9]) s(.*)\n"
                                                        : "1 个文件中 1 个已转换到 out，0 个失败，用时 ([0-9]+\\.[0-9]) 秒(.*)\n")))
            << o.out;
        if (std::stod(found[1]) < 1.0)
            EXPECT_EQ(found[2], "") << o.out;
        else
            EXPECT_NE(found[2], "") << o.out;
    }
}

#ifndef _WIN32  // script(1) and a POSIX shell
// On a terminal a progress line, overwritten in place and cleared at the
// end; off one (the tests above), none.
TEST_F(CliBatchTest, ProgressLineOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    for (int i = 0; i < 4; ++i) dir.write("in/p" + std::to_string(i) + ".png", png);
    const std::string command = "cd " + quoted(dir.path().string()) + " && LANG=en_US.UTF-8 script -qec " +
                                ombrel::quoted(ombrel::quoted(OMBREL_CLI_PATH) + " -d out in 2>&1 >/dev/null") + " /dev/null >" +
                                quoted(dir.file("terminal.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = readText(dir.file("terminal.txt"));
    EXPECT_NE(shown.find("0/4 files, "), std::string::npos) << shown;  // drawn at once
    EXPECT_NE(shown.find("4/4 files, "), std::string::npos) << shown;
    // Cleared at the end: the last thing written erases the line.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << shown;
}
#endif

// '-' reads standard input: the picture is the same as from its file, and
// nothing is left in the temporary folder.
TEST_F(CliBatchTest, StandardInputIsReadByItsContent) {
    const std::string file = dir.write("in/b.png", png);
    fs::create_directory(dir.path() / "tmp");
    locale = "LANG=en_US.UTF-8 TMPDIR=" + dir.file("tmp");
    standardInput = file;
    Outcome o = run({"--size", "20x15", "-o", "from-stdin.jpg", "-"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(test::readFileBytes(dir.file("from-stdin.jpg")), alone(file, {"--size", "20x15"}));
    o = run({"--size", "20x15", "-"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, sizeTextOfFile(dir.file("from-stdin.jpg")) + "\n");

    standardInput = dir.write("notes.txt", std::vector<uint8_t>(50, 'Z'));
    o = run({"-o", "never.jpg", "-"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "ombrel-cli: standard input: not a picture of a kind read; the kinds read are " + test::kindsReadList() +
                  "\n");
    EXPECT_FALSE(fs::exists(dir.path() / "never.jpg"));

#ifdef _WIN32
    standardInput = "NUL";
#else
    standardInput = "/dev/null";
#endif
    o = run({"-"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(test::filesIn(dir.path() / "tmp"), std::vector<std::string>{});
}

// A worker's kept pixel block serves photo after photo, of every
// orientation, small and large, decoded into it densely or sparsely, and
// after a photo that failed half decoded: each JPEG is the one a run on
// that file alone writes, where no block is kept.
TEST_F(CliBatchTest, AKeptBlockGivesEveryPhotoTheBytesOfItsOwnRun) {
    struct Photo {
        int width, height;
        unsigned seed;
    };
    // At 295 x 413, turned a quarter: most rows of the 1600 x 1200 one and
    // a few of the 3000 x 2200 one are decoded, each into a block large
    // enough to be kept; the 90 x 70 one's comes from the heap.
    const Photo photos[] = {{3000, 2200, 1}, {1600, 1200, 2}, {90, 70, 3}};
    std::vector<std::string> names;
    std::string refusals;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const Photo& photo : photos) {
            test::JpegFixture fixture = test::busy(photo.width, photo.height, 3, photo.seed + 10 * orientation);
            fixture.app1.push_back(test::exifOrientation(static_cast<uint16_t>(orientation)));
            std::vector<uint8_t> bytes = fixture.encode();
            ASSERT_FALSE(bytes.empty());
            const std::string name = std::to_string(names.size() + 10) + "-o" + std::to_string(orientation) + "-" +
                                     std::to_string(photo.width) + ".jpg";
            names.push_back(name);
            dir.write("in/" + name, bytes);
            if (photo.width == 3000 && (orientation == 3 || orientation >= 6)) {
                // Cut short: refused once most of its rows are in the block.
                bytes.resize(bytes.size() * 3 / 4);
                const std::string cut = "in/" + std::to_string(names.size() + 10) + "-cut.jpg";
                dir.write(cut, bytes);
                refusals += "ombrel-cli: " + test::nativeSeparators(cut) + ": damaged or incomplete data\n";
                names.push_back("");
            }
        }
    }
    const Outcome o = run({"-q", "-j", "1", "--size", "295x413", "-d", "out", "in"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, refusals);
    for (const std::string& name : names) {
        if (name.empty()) continue;
        EXPECT_EQ(test::readFileBytes(dir.file("out/" + name)), alone(dir.file("in/" + name), {"--size", "295x413"}))
            << name;
    }
}

// On one worker and on several: new names and names the run before wrote
// (replaced, as a save replaces), a clash and a damaged file mixed in; the
// lines, the counts and the files are the same whichever way.
TEST_F(CliBatchTest, NamesOldAndNewClashesAndFailuresAreToldAsBefore) {
    for (int i = 0; i < 6; ++i) jpeg("in/p" + std::to_string(i) + ".jpg", 40 + i, 30);
    bmp("in/sub/p1.bmp", 30, 20);  // -r: its JPEG is out/sub/p1.jpg, no clash
    dir.write("in/p6.jpg", std::vector<uint8_t>(60, 'Z'));
    bmp("in/p2.bmp", 20, 20);  // named first: in/p2.jpg's JPEG name is its already
    const std::vector<uint8_t> first = alone(dir.file("in/p0.jpg"), {"--size", "20x30"});
    for (const char* jobs : {"1", "4"}) {
        const std::string out = std::string("out") + jobs;
        fs::create_directories(dir.path() / out);
        dir.write(out + "/p0.jpg", {'o', 'l', 'd'});  // the run before's
        dir.write(out + "/p3.jpg", {'o', 'l', 'd'});
        const Outcome o = run({"-r", "-j", jobs, "--size", "20x30", "-d", out, "in"});
        EXPECT_EQ(o.status, 1) << jobs;
        EXPECT_EQ(summaryCounts(o.out), "7 of 9 files converted into " + out + ", 2 failed") << jobs;
        std::vector<std::string> lines = linesOf(o.err);
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines,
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
TEST_F(CliBatchTest, AFileAtANameThePlanFoundFreeIsKept) {
    const char* oldLang = std::getenv("LANG");
    const std::string savedLang = oldLang != nullptr ? oldLang : "";
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    jpeg("in/a.jpg", 40, 30);
    jpeg("in/b.jpg", 30, 40);
    const std::vector<uint8_t> ours = alone(dir.file("in/a.jpg"), {"--size", "20x30"});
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
