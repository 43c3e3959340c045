// ombrel-cli's files and messages: where -o puts the JPEG, which names it
// refuses, the one-line errors, and the short options and help table.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "support/BmpBuilder.h"
#include "support/JpegFixtures.h"
#include "support/WindowsSpellings.h"

namespace ombrel {
namespace {

using CliOutputTest = CliTest;

TEST_F(CliOutputTest, AFolderReceivesTheInputsNameWithJpg) {
    std::filesystem::create_directory(dir.file("sub"));
    const std::string input = bmp("sub/holiday.2024.bmp", 24, 16);
    ASSERT_EQ(run({"-o", "reference.jpg", input}).status, 0);
    const std::vector<uint8_t> expected = test::readFileBytes(dir.file("reference.jpg"));
    ASSERT_FALSE(expected.empty());

    for (const std::string& folder : std::vector<std::string>{"out", "out/", dir.file("out"), dir.file("out") + "/"}) {
        std::filesystem::remove_all(dir.file("out"));
        std::filesystem::create_directory(dir.file("out"));
        const Outcome o = run({"-o", folder, input});
        EXPECT_EQ(o.status, 0) << folder << ": " << o.err;
        EXPECT_EQ(o.err, "") << folder;
        EXPECT_EQ(test::filesIn(dir.path() / "out"), std::vector<std::string>{"holiday.2024.jpg"}) << folder;
        EXPECT_EQ(test::readFileBytes(dir.file("out/holiday.2024.jpg")), expected) << folder;
        // Nothing beside the folder: no "out.jpg".
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << folder;
    }

    // A folder that is not there, named with its slash, is not made: the
    // file in it cannot be written, and the line names that file.
    const Outcome o = run({"-o", "missing/", input});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: missing/holiday.2024.jpg: cannot be written: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST_F(CliOutputTest, DashIsStandardOutputAndTheSizeGoesToStandardError) {
    const std::string input = bmp("photo.bmp", 24, 16);
    ASSERT_EQ(run({"-o", "reference.jpg", input}).status, 0);
    const std::vector<uint8_t> expected = test::readFileBytes(dir.file("reference.jpg"));
    std::filesystem::remove(dir.file("reference.jpg"));

    Outcome o = run({"-o", "-", input});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(std::vector<uint8_t>(o.out.begin(), o.out.end()), expected);
    EXPECT_EQ(o.err, std::to_string(expected.size() / 1000 + 1) + " kb\n");
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.bmp"});  // no "-" or "-.jpg"

    o = run({"-q", "-o", "-", input});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(std::vector<uint8_t>(o.out.begin(), o.out.end()), expected);
    EXPECT_EQ(o.err, "");
}

// Only JPEG is written: a name that promises another kind is a usage
// error, and nothing is written.
TEST_F(CliOutputTest, AnotherExtensionIsRefusedNamingJpgAndJpeg) {
    const std::string input = bmp("photo.bmp", 8, 8);
    for (const std::string name : {"out.png", "out.bmp", "out.PNG", "out.jpg.webp", "out.tiff", "out.gif"}) {
        const Outcome o = run({"-o", name, input});
        EXPECT_EQ(o.status, 2) << name;
        EXPECT_EQ(o.out, "") << name;
        EXPECT_NE(o.err.find("ombrel-cli: -o " + name + ": only JPEG files are written"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(".jpg or .jpeg"), std::string::npos) << o.err;
        EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.bmp"}) << name;
    }
    locale = "LANG=zh_CN.UTF-8";
    const Outcome zh = run({"-o", "out.png", input});
    EXPECT_EQ(zh.status, 2);
    EXPECT_NE(zh.err.find("ombrel-cli: -o out.png：只写 JPEG 文件"), std::string::npos) << zh.err;

    // The JPEG names, in any case, and a name without an extension.
    locale = "LANG=en_US.UTF-8";
    for (const auto& [name, written] : {std::pair<std::string, std::string>{"a.JPG", "a.JPG"},
                                        {"b.jpeg", "b.jpeg"},
                                        {"c.Jpeg", "c.Jpeg"},
                                        {"d", "d.jpg"},
                                        // An extension of no picture kind says nothing
                                        // about the content (a temporary name, say).
                                        {"e.txt", "e.txt"},
                                        {"tmp.Xa3kQ9", "tmp.Xa3kQ9"}}) {
        const Outcome o = run({"-o", name, input});
        EXPECT_EQ(o.status, 0) << name << ": " << o.err;
        EXPECT_TRUE(std::filesystem::exists(dir.file(written))) << name;
    }
}

// An output that is the input, however it is spelt, is a usage error that
// names the input, and nothing is written: the photo is not lost.
TEST_F(CliOutputTest, AnOutputThatIsTheInputIsRefused) {
    std::filesystem::create_directory(dir.file("photos"));
    const std::string photo = jpeg("me.jpg", 40, 30);
    const std::string inFolder = jpeg("photos/me.jpg", 30, 40);
    const std::string picture = bmp("a.bmp", 8, 6);
    std::filesystem::create_hard_link(photo, dir.file("hard.jpg"));
    const std::vector<std::string> before = test::filesIn(dir.path());
    const std::vector<uint8_t> photoBytes = test::readFileBytes(photo), pictureBytes = test::readFileBytes(picture);

    struct Row {
        std::vector<std::string> args;
        std::string option;  // as the message shows it
        std::string input;
    };
    std::vector<Row> rows = {
        {{"--preset", "1inch", "-o", "me.jpg", "me.jpg"}, "-o me.jpg", "me.jpg"},
        {{"-o", "me", "me.jpg"}, "-o me", "me.jpg"},
        {{"-o", ".", "me.jpg"}, "-o .", "me.jpg"},
        {{"-o", "./", "me.jpg"}, "-o ./", "me.jpg"},
        {{"-o", photo, "me.jpg"}, "-o " + photo, "me.jpg"},
        {{"-o", "me.jpg", photo}, "-o me.jpg", photo},
        {{"-o", "photos/../me.jpg", "me.jpg"}, "-o photos/../me.jpg", "me.jpg"},
        {{"-o", "hard.jpg", "me.jpg"}, "-o hard.jpg", "me.jpg"},
        {{"-o", "photos", "photos/me.jpg"}, "-o photos", "photos/me.jpg"},
        {{"-o", dir.file("photos"), inFolder}, "-o " + dir.file("photos"), inFolder},
        {{"--bmp-out", "a.bmp", "a.bmp"}, "--bmp-out a.bmp", "a.bmp"},
        {{"--bmp-out", "./a.bmp", "-o", "new.jpg", "a.bmp"}, "--bmp-out ./a.bmp", "a.bmp"},
        {{"--bmp-out", "hard.jpg", "me.jpg"}, "--bmp-out hard.jpg", "me.jpg"},
    };
#ifndef _WIN32  // symbolic links are a POSIX matter
    std::filesystem::create_symlink("me.jpg", dir.file("link.jpg"));
    rows.push_back({{"-o", "link.jpg", "me.jpg"}, "-o link.jpg", "me.jpg"});
    rows.push_back({{"-o", "me.jpg", "link.jpg"}, "-o me.jpg", "link.jpg"});
#endif
    for (const std::string& spelling : test::windowsSpellingsOf(photo))
        rows.push_back({{"-o", spelling, "me.jpg"}, "-o " + spelling, "me.jpg"});
    for (const std::string& spelling : test::windowsSpellingsOf(picture))
        rows.push_back({{"--bmp-out", spelling, picture}, "--bmp-out " + spelling, picture});
#ifdef _WIN32
    rows.push_back({{"-o", "ME.JPG", "me.jpg"}, "-o ME.JPG", "me.jpg"});
    rows.push_back({{"--bmp-out", "A.BMP", "a.bmp"}, "--bmp-out A.BMP", "a.bmp"});
#endif
    for (const Row& row : rows) {
        const Outcome o = run(row.args);
        EXPECT_EQ(o.status, 2) << row.option;
        EXPECT_EQ(o.out, "") << row.option;
        EXPECT_EQ(o.err.rfind("ombrel-cli: " + row.option + " would replace the input " + row.input +
                                  "; give the output another name\n", 0),
                  0u)
            << o.err;
        EXPECT_EQ(test::readFileBytes(photo), photoBytes) << row.option;
        EXPECT_EQ(test::readFileBytes(picture), pictureBytes) << row.option;
        std::vector<std::string> after = test::filesIn(dir.path());
        after.erase(std::remove(after.begin(), after.end(), "link.jpg"), after.end());
        EXPECT_EQ(after, before) << row.option;
    }

    locale = "LANG=zh_CN.UTF-8";
    const Outcome zh = run({"-o", "me.jpg", "me.jpg"});
    EXPECT_EQ(zh.status, 2);
    EXPECT_EQ(zh.err.rfind("ombrel-cli: -o me.jpg 会替换输入文件 me.jpg；请给输出另取一个名字\n", 0), 0u) << zh.err;

    // Beside the input, or of an input that is not there, the output is
    // written (a missing input is told as missing).
    locale = "LANG=en_US.UTF-8";
    EXPECT_EQ(run({"-o", "photos/new.jpg", "me.jpg"}).status, 0);
    const Outcome missing = run({"-o", "gone.jpg", "gone.jpg"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ombrel-cli: gone.jpg: No such file or directory\n");
}

// Every error is one line: the file, then why, in the locale's language.
TEST_F(CliOutputTest, EachErrorIsOneLineNamingTheFileAndItsReason) {
    std::filesystem::create_directory(dir.file("folder.jpg"));
    {
        test::BmpBuilder rle;  // RLE8: two pixels of index 1, end of bitmap
        rle.bitCount = 8;
        rle.width = 2;
        rle.compression = kBiRle8;
        rle.palette.resize(256);
        rle.pixels = {2, 1, 0, 1};
        dir.write("rle.bmp", rle.build());
        test::BmpBuilder huge;  // 30000 x 30000 claimed in a few bytes
        huge.width = 30000;
        huge.height = 30000;
        huge.pixels = {1, 2, 3, 4};
        dir.write("huge.bmp", huge.build());
    }
    dir.write("cmyk.jpg", test::JpegFixture{8, 8, 4, false, std::vector<uint8_t>(8 * 8 * 4, 100)}.encode());
    {
        const test::JpegFixture flat{64, 16, 3, false, std::vector<uint8_t>(64 * 16 * 3, 128)};
        std::vector<uint8_t> file = flat.encode();
        test::setFrameSize(file, 30000, 30000);
        dir.write("huge.jpg", file);
    }
    const std::vector<uint8_t> whole = test::readFileBytes(jpeg("whole.jpg", 64, 64));
    dir.write("half.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    dir.write("text.bmp", std::vector<uint8_t>(300, 'Z'));

    const struct {
        std::vector<std::string> args;
        const char* english;
        const char* chinese;
    } cases[] = {
        {{"missing.jpg"}, "ombrel-cli: missing.jpg: No such file or directory",
         "ombrel-cli: missing.jpg: 没有那个文件或目录"},
        // A folder is a batch's input, and the line says how to ask for one.
        {{"folder.jpg"}, "ombrel-cli: folder.jpg: not a regular file; use -d to convert a folder",
         "ombrel-cli: folder.jpg: 不是普通文件；转换文件夹请用 -d"},
        {{"text.bmp"}, "ombrel-cli: text.bmp: not a BMP file", "ombrel-cli: text.bmp: 不是 BMP 文件"},
        {{"rle.bmp"}, "ombrel-cli: rle.bmp: compressed BMP files are not supported",
         "ombrel-cli: rle.bmp: 不支持压缩的 BMP 文件"},
        {{"cmyk.jpg"}, "ombrel-cli: cmyk.jpg: CMYK JPEG files are not supported",
         "ombrel-cli: cmyk.jpg: 不支持 CMYK JPEG 文件"},
        {{"half.jpg"}, "ombrel-cli: half.jpg: damaged or incomplete data", "ombrel-cli: half.jpg: 数据已损坏或不完整"},
        {{"huge.bmp"}, "ombrel-cli: huge.bmp: too large: 30000 \u00d7 30000 needs 2.6 GiB; the limit is 1 GiB",
         "ombrel-cli: huge.bmp: 图片太大：30000 \u00d7 30000 需要 2.6 GiB，上限为 1 GiB"},
        {{"huge.jpg"}, "ombrel-cli: huge.jpg: too large: 30000 \u00d7 30000 needs 2.6 GiB; the limit is 1 GiB",
         "ombrel-cli: huge.jpg: 图片太大：30000 \u00d7 30000 需要 2.6 GiB，上限为 1 GiB"},
        // The window's box says this as a sentence of its own.
        {{"--size", "30000x30000", "whole.jpg"},
         "ombrel-cli: whole.jpg: the size 30000 \u00d7 30000 is too large: it needs 2.6 GiB; the limit is 1 GiB",
         "ombrel-cli: whole.jpg: 尺寸 30000 \u00d7 30000 太大：需要 2.6 GiB，上限为 1 GiB"},
        {{"-o", "no/such/out.jpg", "whole.jpg"}, "ombrel-cli: no/such/out.jpg: cannot be written: No such file or directory",
         "ombrel-cli: no/such/out.jpg: 无法写入：没有那个文件或目录"},
    };
    for (const auto& c : cases) {
        locale = "LANG=en_US.UTF-8";
        Outcome o = run(c.args);
        EXPECT_EQ(o.status, 1) << c.english;
        EXPECT_EQ(o.out, "") << c.english;
        EXPECT_EQ(o.err, std::string(c.english) + "\n");
        locale = "LANG=zh_CN.UTF-8";
        o = run(c.args);
        EXPECT_EQ(o.err, std::string(c.chinese) + "\n");
    }
}

#ifndef _WIN32  // Windows names cannot hold control characters
// A name holding a newline, a tab or an escape sequence is shown escaped:
// every failure stays one line, as the help promises, and drives no
// terminal.
TEST_F(CliOutputTest, ControlCharactersInANameAreEscapedInItsLine) {
    std::filesystem::create_directory(dir.file("in"));
    dir.write("in/bad\n.jpg", std::vector<uint8_t>(40, 'Z'));
    bmp("in/good.bmp", 8, 8);
    const struct {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"two\nlines.jpg"}, "ombrel-cli: two\\nlines.jpg: No such file or directory\n"},
        {{"tab\tand\x1b[2Jclear.jpg"}, "ombrel-cli: tab\\tand\\x1b[2Jclear.jpg: No such file or directory\n"},
        {{"-o", "a\nb.png", "in/good.bmp"},
         "ombrel-cli: -o a\\nb.png: only JPEG files are written, and this name is that of another kind of picture; "
         "give a name ending in .jpg or .jpeg, or without an extension (\".jpg\" is added)\n"
         "Try 'ombrel-cli --help' for more information.\n"},
        {{"-q", "-d", "out", "in"}, "ombrel-cli: in/bad\\n.jpg: not a JPEG file\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.args);
        EXPECT_NE(o.status, 0) << c.err;
        EXPECT_EQ(o.err, c.err);
    }
    // The summary names the folder as it was given, escaped too.
    const Outcome summary = run({"-d", "new\nout", "in/good.bmp"});
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_EQ(summary.out.rfind("1 of 1 files converted into new\\nout, 0 failed, in ", 0), 0u) << summary.out;
}

// A size or summary line that cannot be written (a full disk behind
// standard output) fails the run instead of passing for success.
TEST_F(CliOutputTest, ALineThatCannotBeWrittenFailsTheRun) {
    bmp("photo.bmp", 8, 8);
    std::filesystem::create_directory(dir.file("in"));
    bmp("in/a.bmp", 8, 8);
    const struct {
        const char* args;
        const char* out;  // where standard output goes
        const char* err;  // what standard error says; nullptr: it goes to /dev/full too
    } cases[] = {
        {"photo.bmp", "/dev/full", "ombrel-cli: the size could not be written: No space left on device\n"},
        {"-o out.jpg photo.bmp", "/dev/full", "ombrel-cli: the size could not be written: No space left on device\n"},
        {"-o - photo.bmp", "/dev/null", nullptr},  // the size line on standard error
        {"-d out in", "/dev/full", "ombrel-cli: the summary could not be written: No space left on device\n"},
    };
    for (const auto& c : cases) {
        const std::string err = c.err ? dir.file("err.txt") : "/dev/full";
        const std::string command = "cd " + quoted(dir.path().string()) + " && env LANG=C.UTF-8 " +
                                    quoted(OMBREL_CLI_PATH) + " " + c.args + " >" + c.out + " 2>" + quoted(err);
        const int raw = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << c.args;
        if (c.err) {
            EXPECT_EQ(readText(err), c.err) << c.args;
        }
    }
    // The JPEG itself was written whole.
    EXPECT_GT(std::filesystem::file_size(dir.file("out.jpg")), 0u);
}
#endif

TEST_F(CliOutputTest, ShortFormsOfHelpAndVersion) {
    const Outcome help = run({"--help"});
    const Outcome shortHelp = run({"-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, help.out);
    EXPECT_NE(help.out.find("  -h, --help"), std::string::npos);
    const Outcome version = run({"--version"});
    const Outcome shortVersion = run({"-V"});
    EXPECT_EQ(shortVersion.status, 0);
    EXPECT_EQ(shortVersion.out, version.out);
    EXPECT_NE(help.out.find("  -V, --version"), std::string::npos);
}

// The options' descriptions all start in one column, continued lines
// included; an option too long for its column has its description on the
// lines below.
TEST_F(CliOutputTest, HelpTableIsAligned) {
    for (const char* setting : {"LANG=en_US.UTF-8", "LANG=zh_CN.UTF-8"}) {
        locale = setting;
        std::istringstream lines(run({"--help"}).out);
        std::string line;
        size_t column = 0, options = 0;
        bool inTable = false;
        while (std::getline(lines, line)) {
            if (line.rfind("  -", 0) == 0) inTable = true;
            if (!inTable) continue;
            if (line.empty()) break;
            size_t start;
            if (line.rfind("  -", 0) == 0) {
                ++options;
                const size_t gap = line.find("  ", 2);
                if (gap == std::string::npos) continue;  // the description follows below
                start = line.find_first_not_of(' ', gap);
            } else {
                start = line.find_first_not_of(' ');
            }
            if (column == 0) column = start;
            EXPECT_EQ(start, column) << setting << ": " << line;
        }
        EXPECT_GT(options, 10u) << setting;
    }
}

}  // namespace
}  // namespace ombrel
