#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "image/Dib.h"
#include "platform/ScriptedPlatform.h"
#include "resample/ImageResizer.h"
#include "support/BuiltKinds.h"
#include "support/ExifBlock.h"
#include "support/Fifo.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/StoredPictures.h"
#include "support/KindFiles.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "ui/CompressDlg.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {


TEST_F(CliTest, PrintsTheSizeTextOfTheDefaultConversion) {
    const std::string input = bmp("photo.bmp", 64, 48);
    const Outcome o = run({input});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");

    CDib expected;
    test::readBmpFile(expected, input);
    convertLikeTheWindow(expected, 300, 400);
    EXPECT_EQ(o.out, sizeTextOfJpeg(expected) + "\n");
    // Nothing is left behind: the scratch file is gone.
    EXPECT_FALSE(std::filesystem::exists(dir.file("1.JGP")));
}

TEST_F(CliTest, SavesTheJpegThatWasMeasured) {
    const std::string input = jpeg("photo.jpg", 90, 70);
    const Outcome o = run({"--size", "45x60", "-o", "result", input});
    ASSERT_EQ(o.status, 0) << o.err;

    const std::string saved = dir.file("result.jpg");  // the window's default extension
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(o.out, sizeTextOfFile(saved) + "\n");
    CDib back;
    test::readJpegFile(back, saved);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetWidth(), 45);
    EXPECT_EQ(back.GetHeight(), 60);
}

// The command line reads once and converts in place; the window reads twice
// and converts a copy. The saved files must be the same bytes.
TEST_F(CliTest, SavesTheSameBytesAsTheWindow) {
    const std::string inputs[] = {jpeg("photo.jpg", 90, 70), bmp("deep.bmp", 33, 21, 16),
                                  bmp("palette.bmp", 17, 9, 8), bmp("plain.bmp", 5, 3, 24)};
    for (const std::string& input : inputs) {
        const Outcome o = run({"--size", "31x41", "-o", "cli.jpg", input});
        ASSERT_EQ(o.status, 0) << input << ": " << o.err;

        ScriptedPlatform platform;
        platform.followChosenFolder = false;
        CCompressDlg dlg(platform);
        dlg.SetTargetWidth(31);
        dlg.SetTargetHeight(41);
        platform.queueChoice(input);
        dlg.OnBrowse();
        dlg.OnConvert();
        platform.queueChoice(dir.file("window.jpg"));
        dlg.OnSave();
        ASSERT_TRUE(platform.messages.empty()) << input;

        const std::vector<uint8_t> fromWindow = test::readFileBytes(dir.file("window.jpg"));
        ASSERT_FALSE(fromWindow.empty()) << input;
        EXPECT_EQ(test::readFileBytes(dir.file("cli.jpg")), fromWindow) << input;
        EXPECT_EQ(o.out, dlg.GetSizeText() + "\n") << input;
    }
}

// The command line decodes a JPEG only in the rows that the conversion
// samples; the saved file must be the one a full decode gives, on files of
// every row layout, shrinking, keeping the size and growing, by every method.
TEST_F(CliTest, JpegDecodedInSampledRowsOnlySavesTheBytesOfAFullDecode) {
    for (const test::NamedFixture& file : test::rowLayouts()) {
        const std::string input = dir.write("photo.jpg", file.fixture.encode());
        const int32_t w = file.fixture.width, h = file.fixture.height;
        const struct {
            int32_t width, height, method;
        } jobs[] = {{300, 400, 2}, {7, 5, 1}, {w / 3 + 1, h / 10 + 1, 2}, {w, h / 4 + 1, 3}, {w, h, 2},
                    {2 * w, 2 * h, 3}};
        for (const auto& job : jobs) {
            SCOPED_TRACE(testing::Message() << file.name << ", method " << job.method << ", to " << job.width
                                            << " x " << job.height);
            const Outcome o = run({"--width", std::to_string(job.width), "--height", std::to_string(job.height),
                                   "--method", std::to_string(job.method), "-o", "cli.jpg", input});
            ASSERT_EQ(o.status, 0) << o.err;

            CDib expected;
            test::readJpegFile(expected, input);
            ASSERT_EQ(convertToTargetSize(expected, job.width, job.height, job.method), ConvertOutcome::kDone);
            const std::string full = dir.file("full.jpg");
            ASSERT_TRUE(saveJpeg(expected, full).ok());
            const std::vector<uint8_t> fromFullDecode = test::readFileBytes(full);
            ASSERT_FALSE(fromFullDecode.empty());
            EXPECT_EQ(test::readFileBytes(dir.file("cli.jpg")), fromFullDecode);
        }
    }
}

#if OMBREL_WITH_PNG
// The first bytes choose the reader, whatever the name: each picture gives
// the bytes that the same picture under its own name gives.
TEST_F(CliTest, ContentNotNameChoosesTheReader) {
    const std::vector<uint8_t> png = test::losslessFile(test::gradientImage(30, 20, false), PictureKind::kPng);
    const std::vector<uint8_t> jpegBytes = test::readFileBytes(jpeg("real.jpg", 30, 20));
    const struct {
        std::string input;
        std::string same;  // the same bytes under their own name
    } cases[] = {
        {dir.write("png.jpg", png), dir.write("png.png", png)},
        {dir.write("jpeg.png", jpegBytes), dir.file("real.jpg")},
        {dir.write("photo", png), dir.file("png.png")},
        {dir.write("bmp.JPEG", test::readFileBytes(bmp("real.bmp", 12, 9))), dir.file("real.bmp")},
    };
    for (const auto& c : cases) {
        Outcome o = run({"--size", "21x14", "-o", "by-content.jpg", c.input});
        ASSERT_EQ(o.status, 0) << c.input << ": " << o.err;
        o = run({"--size", "21x14", "-o", "by-name.jpg", c.same});
        ASSERT_EQ(o.status, 0) << c.same << ": " << o.err;
        EXPECT_EQ(test::readFileBytes(dir.file("by-content.jpg")), test::readFileBytes(dir.file("by-name.jpg")))
            << c.input;
    }
}
#endif

// Each new kind converts; a damaged file of it is refused with its reason.
TEST_F(CliTest, EveryNewKindConverts) {
    for (const test::KindFile& file : test::newKindFiles(40, 30)) {
        const std::string name = std::string("photo.") + file.extension;
        dir.write(name, file.bytes);
        Outcome o = run({"--size", "20x15", "-o", "out.jpg", name});
        ASSERT_EQ(o.status, 0) << file.kindName << ": " << o.err;
        EXPECT_EQ(o.out, sizeTextOfFile(dir.file("out.jpg")) + "\n");
        CDib back;
        test::readJpegFile(back, dir.file("out.jpg"));
        EXPECT_EQ(back.GetWidth(), 20) << file.kindName;
        EXPECT_EQ(back.GetHeight(), 15) << file.kindName;
        std::filesystem::remove(dir.file("out.jpg"));

        const std::string cut = std::string("cut.") + file.extension;
        dir.write(cut, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + file.bytes.size() / 2));
        o = run({"-o", "out.jpg", cut});
        EXPECT_EQ(o.status, 1) << file.kindName;
        EXPECT_EQ(o.err, "ombrel-cli: " + cut + ": damaged or incomplete data\n") << file.kindName;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << file.kindName;
    }
}

// Where a library loaded on the first file of its kind is not installed
// (OMBREL_HEIF_ABSENT=1, OMBREL_TIFF_ABSENT=1, OMBREL_WEBP_ABSENT=1 or
// OMBREL_PNG_ABSENT=1 takes it so), such a file is
// refused with what to install, in either language; a file that only claims
// to be of the kind is still told apart, and other kinds are not touched.
TEST_F(CliTest, KindWithoutItsLibrarySaysWhatToInstall) {
    const struct {
        std::string kindName;
        const char* absentSwitch;
        const char* english;
        const char* chinese;
    } loaded[] = {
        {"HEIF", "OMBREL_HEIF_ABSENT", "HEIF support is not installed: install libheif1",
         "未安装 HEIF 支持：请安装 libheif1"},
        {"TIFF", "OMBREL_TIFF_ABSENT", "TIFF support is not installed: install libtiff6",
         "未安装 TIFF 支持：请安装 libtiff6"},
        {"WebP", "OMBREL_WEBP_ABSENT", "support for WebP is not installed: install libwebp7",
         "未安装 WebP 支持：请安装 libwebp7"},
        {"PNG", "OMBREL_PNG_ABSENT", "PNG support is not installed: install libpng16-16",
         "未安装 PNG 支持：请安装 libpng16-16"},
    };
    jpeg("photo.jpg", 40, 30);
    for (const test::KindFile& file : test::newKindFiles(40, 30)) {
        for (const auto& codec : loaded) {
            if (codec.kindName != file.kindName) continue;
            const std::string photo = std::string("photo.") + file.extension;
            const std::string fake = std::string("fake.") + file.extension;
            dir.write(photo, file.bytes);
            dir.write(fake, std::vector<uint8_t>(200, 'Z'));
            const struct {
                const char* locale;
                std::string input;
                int status;
                std::string err;
            } cases[] = {
                {"LANG=en_US.UTF-8", photo, 1, "ombrel-cli: " + photo + ": " + codec.english + "\n"},
                {"LANG=zh_CN.UTF-8", photo, 1, "ombrel-cli: " + photo + ": " + codec.chinese + "\n"},
                {"LANG=en_US.UTF-8", fake, 1, "ombrel-cli: " + fake + ": not a " + codec.kindName + " file\n"},
                {"LANG=en_US.UTF-8", "photo.jpg", 0, ""},
            };
            for (const auto& c : cases) {
                locale = std::string(c.locale) + " " + codec.absentSwitch + "=1";
                const Outcome o = run({"--size", "20x15", "-o", "out.jpg", c.input});
                EXPECT_EQ(o.status, c.status) << c.locale << " " << c.input;
                EXPECT_EQ(o.err, c.err) << c.locale << " " << c.input;
                EXPECT_EQ(std::filesystem::exists(dir.file("out.jpg")), c.status == 0) << c.locale << " " << c.input;
                std::filesystem::remove(dir.file("out.jpg"));
            }
            // Without the switch the same file converts.
            locale = "LANG=en_US.UTF-8";
            const Outcome o = run({"--size", "20x15", "-o", "out.jpg", photo});
            EXPECT_EQ(o.status, 0) << photo << ": " << o.err;
            std::filesystem::remove(dir.file("out.jpg"));
        }
    }
}

// A JPEG file's EXIF block is read with libexif, loaded on the first one:
// where it is not installed (OMBREL_EXIF_ABSENT=1 takes it so) such a file
// is refused with what to install, in either language, never converted
// the wrong way up; a JPEG without one still converts.
TEST_F(CliTest, AJpegsExifBlockWithoutLibexifSaysWhatToInstall) {
    test::JpegFixture turned = test::quadrants(40, 30);
    turned.app1 = {test::exifOrientation(6)};
    dir.write("turned.jpg", turned.encode());
    jpeg("plain.jpg", 40, 30);
    const struct {
        const char* locale;
        const char* input;
        int status;
        std::string err;
    } cases[] = {
        {"LANG=en_US.UTF-8", "turned.jpg", 1,
         "ombrel-cli: turned.jpg: EXIF support is not installed: install libexif12\n"},
        {"LANG=zh_CN.UTF-8", "turned.jpg", 1, "ombrel-cli: turned.jpg: 未安装 EXIF 支持：请安装 libexif12\n"},
        {"LANG=en_US.UTF-8", "plain.jpg", 0, ""},
    };
    for (const auto& c : cases) {
        locale = std::string(c.locale) + " OMBREL_EXIF_ABSENT=1";
        const Outcome o = run({"-q", "-o", "out.jpg", c.input});
        EXPECT_EQ(o.status, c.status) << c.locale << " " << c.input;
        EXPECT_EQ(o.err, c.err) << c.locale << " " << c.input;
        EXPECT_EQ(std::filesystem::exists(dir.file("out.jpg")), c.status == 0) << c.locale << " " << c.input;
        std::filesystem::remove(dir.file("out.jpg"));
    }
    // With libexif the turned file is read upright: 30 x 40.
    locale = "LANG=en_US.UTF-8";
    const Outcome o = run({"--size", "300x400", "-q", "--bmp-out", "upright.bmp", "-o", "out.jpg", "turned.jpg"});
    ASSERT_EQ(o.status, 0) << o.err;
    CDib upright;
    test::readBmpFile(upright, dir.file("upright.bmp"));
    EXPECT_EQ(upright.GetWidth(), 300);
    EXPECT_EQ(upright.GetHeight(), 400);
}

#ifdef OMBREL_CODECS_LOADED
// A library that is installed but does not load (here a file of its name
// that is no library, or a library without its functions, found first
// through LD_LIBRARY_PATH) is told with the loader's words, which name it,
// in either language: never as not installed.
TEST_F(CliTest, AFileWhoseLibraryFailsToLoadSaysTheLoadersWords) {
    struct Needing {
        std::string name;
        std::vector<uint8_t> bytes;
        const char* soname;
    };
    std::vector<Needing> files;
    test::JpegFixture turned = test::quadrants(40, 30);
    turned.app1 = {test::exifOrientation(6)};
    files.push_back({"turned.jpg", turned.encode(), "libexif.so.12"});
    const struct {
        std::string kindName;
        const char* soname;
    } loaded[] = {{"HEIF", "libheif.so.1"}, {"TIFF", "libtiff.so.6"}, {"WebP", "libwebp.so.7"}, {"PNG", "libpng16.so.16"}};
    for (test::KindFile& file : test::newKindFiles(40, 30))
        for (const auto& codec : loaded)
            if (codec.kindName == file.kindName)
                files.push_back({std::string("photo.") + file.extension, std::move(file.bytes), codec.soname});
    const std::string libraries = dir.file("libraries");
    std::filesystem::create_directory(libraries);
    for (const Needing& file : files) {
        dir.write(file.name, file.bytes);
        const std::string stand = libraries + "/" + file.soname;
        const struct {
            const char* locale;
            std::string standIn;  // copied to the library's name; none: a file that is no library
            std::string said;
        } cases[] = {
            {"LANG=en_US.UTF-8", "", "the library that reads it could not be loaded: " + stand + ": "},
            {"LANG=zh_CN.UTF-8", "", "无法加载读取该文件所需的库：" + stand + ": "},
            {"LANG=en_US.UTF-8", OMBREL_STAND_IN_LIBRARY,
             "the library that reads it could not be loaded: " + stand + ": undefined symbol: "},
        };
        for (const auto& c : cases) {
            std::filesystem::remove(stand);
            if (c.standIn.empty())
                dir.write("libraries/" + std::string(file.soname), std::vector<uint8_t>(100, 'Z'));
            else
                std::filesystem::copy_file(c.standIn, stand);
            locale = std::string(c.locale) + " LD_LIBRARY_PATH=" + libraries;
            const Outcome o = run({"--size", "20x15", "-o", "out.jpg", file.name});
            const std::string shown = std::string(c.locale) + " " + file.name + " " + c.standIn;
            EXPECT_EQ(o.status, 1) << shown;
            EXPECT_EQ(o.err.rfind("ombrel-cli: " + file.name + ": " + c.said, 0), 0u) << shown << ": " << o.err;
            EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << shown;
        }
        std::filesystem::remove(stand);
    }
}
#endif

// A JPEG's pixels copied losslessly into a file of another kind convert to
// the same bytes as the JPEG itself, by every method.
TEST_F(CliTest, LosslessCopyOfAJpegConvertsToTheJpegsBytes) {
    const std::string source = jpeg("photo.jpg", 90, 70);
    CDib decoded;
    test::readJpegFile(decoded, source);
    ASSERT_TRUE(decoded.IsValid());
    const test::RgbaImage pixels = test::rgbaOf(decoded);
    std::vector<PictureKind> kinds = {PictureKind::kBmp};
    if (OMBREL_WITH_PNG) kinds.push_back(PictureKind::kPng);
    if (OMBREL_WITH_WEBP) kinds.push_back(PictureKind::kWebp);
    if (OMBREL_WITH_TIFF) kinds.push_back(PictureKind::kTiff);
    for (const PictureKind kind : kinds) {
        const std::string copy = dir.write("copy", test::losslessFile(pixels, kind));
        for (const char* method : {"1", "2", "3"}) {
            Outcome o = run({"--size", "31x41", "--method", method, "-o", "from-jpeg.jpg", source});
            ASSERT_EQ(o.status, 0) << o.err;
            o = run({"--size", "31x41", "--method", method, "-o", "from-copy.jpg", copy});
            ASSERT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(test::readFileBytes(dir.file("from-copy.jpg")), test::readFileBytes(dir.file("from-jpeg.jpg")))
                << static_cast<int>(kind) << ", method " << method;
        }
    }
}

TEST_F(CliTest, WidthHeightAndMethodOptionsReachTheConversion) {
    const std::string input = bmp("photo.bmp", 40, 30);
    const Outcome o = run({input, "--width", "7", "--height=5", "--method", "1", "--bmp-out", "w.bmp", "-q"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");  // quiet

    CDib expected;
    test::readBmpFile(expected, input);
    convertLikeTheWindow(expected, 7, 5, 1);
    CDib written;
    test::readBmpFile(written, dir.file("w.bmp"));
    ASSERT_TRUE(written.IsValid());
    EXPECT_EQ(written.GetWidth(), 7);
    EXPECT_EQ(written.GetHeight(), 5);
    ASSERT_EQ(written.GetPixelBytes(), expected.GetPixelBytes());
    EXPECT_EQ(std::memcmp(written.GetPixels(), expected.GetPixels(), size_t(expected.GetPixelBytes())), 0);
}

TEST_F(CliTest, BmpOutputKeepsThePaletteDepthAndItsTable) {
    const std::string input = bmp("palette.bmp", 20, 10, 8);
    const Outcome o = run({"--size", "9x4", "--bmp-out", "p.bmp", input});
    ASSERT_EQ(o.status, 0) << o.err;

    const std::vector<uint8_t> bytes = test::readFileBytes(dir.file("p.bmp"));
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[14], 40);  // a 40-byte info header
    CDib written;
    test::readBmpFile(written, dir.file("p.bmp"));
    ASSERT_TRUE(written.IsValid());
    EXPECT_EQ(written.GetBitCount(), 8);
    EXPECT_EQ(written.GetColors(), 256u);
    EXPECT_EQ(written.GetWidth(), 9);
    CDib source;
    test::readBmpFile(source, input);
    EXPECT_EQ(std::memcmp(written.GetColorTable(), source.GetColorTable(), 256 * sizeof(RgbQuad)), 0);
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::string input = bmp("photo.bmp", 4, 4);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--bogus", input},
        {"-x", input},
        {"--width", "0", input},
        {"--width", "12a", input},
        {"--height", "-3", input},
        {"--size", "300", input},
        {"--size", "300x", input},
        {"--method", "5", input},
        {"--method", "lanczos", input},
        {input, input},
        {input, "-o"},
        {"-o", "same.jpg", "--bmp-out", "same.jpg", input},
        {"-o", "same", "--bmp-out", "same.jpg", input},
        // The same file by other spellings, existing or not yet.
        {"-o", "./same.jpg", "--bmp-out", "same.jpg", input},
        {"-o", "sub/../same.jpg", "--bmp-out", "same.jpg", input},
        {"-o", dir.file("same.jpg"), "--bmp-out", "same.jpg", input},
        // An existing file named two ways (-o takes JPEG names only).
        {"-o", "existing.jpeg", "--bmp-out", "./existing.jpeg", input},
        // A name that promises another kind.
        {"-o", "photo.bmp", input},
        {"-o", "hard.jpg", "--bmp-out", "photo.bmp", input},
#ifdef _WIN32  // names that differ in case only are one file there
        {"-o", "x.jpg", "--bmp-out", "X.JPG", input},
        {"-o", "Same", "--bmp-out", "same.JPG", input},
        {"-o", "EXISTING.JPEG", "--bmp-out", "existing.jpeg", input},
#else  // symbolic links are a POSIX matter
        {"-o", "sub/link.jpg", "--bmp-out", "photo.bmp", input},
        {"-o", "dangling.jpg", "--bmp-out", "sub/later.bmp", input},
#endif
    };
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::create_hard_link(input, dir.file("hard.jpg"));
    std::filesystem::copy_file(input, dir.file("existing.jpeg"));
#ifndef _WIN32
    std::filesystem::create_symlink("../photo.bmp", dir.file("sub/link.jpg"));
    std::filesystem::create_symlink("sub/later.bmp", dir.file("dangling.jpg"));
#endif
    for (const auto& args : cases) {
        const Outcome o = run(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(o.status, 2) << shown;
        EXPECT_NE(o.err.find("ombrel-cli: "), std::string::npos) << shown;
        EXPECT_NE(o.err.find("--help"), std::string::npos) << shown;
        EXPECT_EQ(o.out, "") << shown;
    }
}

TEST_F(CliTest, HelpAndVersion) {
    Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Usage: ombrel-cli [OPTION]... INPUT"), std::string::npos);
    EXPECT_NE(o.out.find("--bmp-out"), std::string::npos);
    o = run({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("ombrel-cli ", 0), 0u);
}

TEST_F(CliTest, RefusedInputsExitWithOneAndWriteNothing) {
    dir.write("notbmp.bmp", std::vector<uint8_t>(200, 'Z'));
    dir.write("broken.jpg", std::vector<uint8_t>(200, 'Z'));
    dir.write("picture.png", std::vector<uint8_t>(200, 'Z'));
    dir.write("notes.txt", std::vector<uint8_t>(200, 'Z'));
    dir.write("noextension", std::vector<uint8_t>(200, 'Z'));
    dir.write("empty.tiff", {});
    dir.write("empty.jpg", {});
    const struct {
        const char* input;
        std::string message;
        int times;
    } cases[] = {
        // Read once, so said once (the window reads twice and says it twice).
        {"notbmp.bmp", "ombrel-cli: notbmp.bmp: not a BMP file\n", 1},
        {"broken.jpg", "ombrel-cli: broken.jpg: not a JPEG file\n", 1},
        {"missing.bmp", "ombrel-cli: missing.bmp: No such file or directory\n", 1},
        // By the content, whatever the name; a name that says a kind read
        // is taken at its word.
        {"picture.png", "ombrel-cli: picture.png: not a PNG file\n", 1},
        // Nothing in it to be of a kind, whatever the name says.
        {"empty.tiff", "ombrel-cli: empty.tiff: empty file\n", 1},
        {"empty.jpg", "ombrel-cli: empty.jpg: empty file\n", 1},
        {"notes.txt",
         "ombrel-cli: notes.txt: not a picture of a kind read; the kinds read are " + test::kindsReadList() + "\n", 1},
        {"noextension",
         "ombrel-cli: noextension: not a picture of a kind read; the kinds read are " + test::kindsReadList() + "\n",
         1},
        {"missing.png", "ombrel-cli: missing.png: No such file or directory\n", 1},
    };
    for (const auto& c : cases) {
        const Outcome o = run({"-o", "out.jpg", c.input});
        EXPECT_EQ(o.status, 1) << c.input;
        EXPECT_EQ(o.out, "") << c.input;
        EXPECT_EQ(o.err, c.message) << c.input;
        int found = 0;
        for (size_t at = o.err.find(c.message); at != std::string::npos; at = o.err.find(c.message, at + 1))
            ++found;
        EXPECT_EQ(found, c.times) << c.input << ": " << o.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << c.input;
    }
}

// Standard input is called by what it is in the lines, not by the '-' that
// asks for it; with nothing in it, it is an empty file.
TEST_F(CliTest, StandardInputIsNamedInBothLanguages) {
    const struct {
        std::vector<uint8_t> bytes;
        std::string english;
        const char* chinese;
    } cases[] = {
        {{}, "ombrel-cli: standard input: empty file\n", "ombrel-cli: 标准输入: 空文件\n"},
        {std::vector<uint8_t>(200, 'Z'),
         "ombrel-cli: standard input: not a picture of a kind read; the kinds read are " + test::kindsReadList() + "\n",
         "ombrel-cli: 标准输入: 不是可以读取的图片；可以读取的种类："},
    };
    for (const auto& c : cases) {
        standardInput = dir.write("in.bin", c.bytes);
        locale = "LANG=en_US.UTF-8";
        Outcome o = run({"-"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, c.english);
        locale = "LANG=zh_CN.UTF-8";
        o = run({"-"});
        EXPECT_EQ(o.err.rfind(c.chinese, 0), 0u) << o.err;
    }
}

// One line that names the file and says why, in the language of the
// locale: LC_ALL first, then LC_MESSAGES, then LANG.
TEST_F(CliTest, RefusalIsOneLineInTheLocalesLanguage) {
    const std::string english = "ombrel-cli: missing.jpg: No such file or directory\n";
    const std::string chinese = "ombrel-cli: missing.jpg: 没有那个文件或目录\n";
    const struct {
        const char* locale;
        const std::string& err;
    } cases[] = {
        {"LANG=en_US.UTF-8", english},
        {"LANG=zh_CN.UTF-8", chinese},
        {"", english},
        {"LANG=C", english},
        {"LC_ALL=zh_CN.UTF-8 LANG=en_US.UTF-8", chinese},
        {"LC_ALL=en_US.UTF-8 LC_MESSAGES=zh_CN.UTF-8", english},
        {"LC_MESSAGES=zh_TW.UTF-8 LANG=en_US.UTF-8", chinese},
        {"LC_MESSAGES=de_DE.UTF-8 LANG=zh_CN.UTF-8", english},
        {"LC_ALL= LANG=zh_CN.GB18030", chinese},
    };
    for (const auto& c : cases) {
        locale = c.locale;
        const Outcome o = run({"missing.jpg"});
        EXPECT_EQ(o.status, 1) << c.locale;
        EXPECT_EQ(o.out, "") << c.locale;
        EXPECT_EQ(o.err, c.err) << c.locale;
    }
}

TEST_F(CliTest, UsageAndHelpFollowTheLocale) {
    locale = "LANG=zh_CN.UTF-8";
    Outcome o = run({"--width", "0", "photo.bmp"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "ombrel-cli: --width 需要一个至少为 1 的整数像素值：'0'\n"
                     "请尝试执行 'ombrel-cli --help' 来获取更多信息。\n");
    o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("用法：ombrel-cli [选项]... 输入文件\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find(test::kindsReadList()), std::string::npos);

    locale = "LANG=en_US.UTF-8";
    o = run({"--width", "0", "photo.bmp"});
    EXPECT_EQ(o.err, "ombrel-cli: --width needs a whole number of pixels, at least 1: '0'\n"
                     "Try 'ombrel-cli --help' for more information.\n");
}

// A FIFO given as the input would keep the command waiting for a writer.
TEST_F(CliTest, AFifoIsRefusedWithoutWaiting) {
    for (const char* name : {"pipe.bmp", "pipe.jpg"}) {
        const std::string fifo = dir.file(name);
        test::makeFifo(fifo);
        Outcome o;
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] { o = run({"-o", "out.jpg", name}); })) << name;
        EXPECT_EQ(o.status, 1) << name;
#ifdef _WIN32  // there the stand-in for a FIFO is a folder, and the line says how to convert one
        EXPECT_EQ(o.err, "ombrel-cli: " + std::string(name) + ": not a regular file; use -d to convert a folder\n")
            << name;
#else
        EXPECT_EQ(o.err, "ombrel-cli: " + std::string(name) + ": not a regular file\n") << name;
#endif
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << name;
    }
}

// The reader refuses damaged image data without a message of its own.
TEST_F(CliTest, SilentlyRefusedPictureIsStillReported) {
    const std::vector<uint8_t> whole = test::readFileBytes(jpeg("whole.jpg", 64, 64));
    dir.write("half.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    const Outcome o = run({"-o", "out.jpg", "half.jpg"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: half.jpg: damaged or incomplete data\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
}

TEST_F(CliTest, SizeBeyondTheBlockCapIsTooLargeAndExitsWithOne) {
    const std::string input = bmp("photo.bmp", 8, 8);
    // A size a JPEG can have (a longer side is a usage error).
    const Outcome o = run({"--size", "60000x60000", "-o", "out.jpg", input});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ombrel-cli: " + input +
                         ": the size 60000 \u00d7 60000 is too large: it needs 10.1 GiB; the limit is 1 GiB\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
}

TEST_F(CliTest, OutputThatCannotBeWrittenExitsWithOne) {
    const std::string input = bmp("photo.bmp", 8, 8);
    Outcome o = run({"-o", dir.file("no/such/folder/out.jpg"), input});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: " + dir.file("no/such/folder/out.jpg") + ": cannot be written: No such file or directory\n");

    o = run({"--bmp-out", dir.file("no/such/folder/out.bmp"), input});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "ombrel-cli: " + dir.file("no/such/folder/out.bmp") + ": cannot be written: No such file or directory\n");
}

TEST_F(CliTest, BmpOutputReplacesAnExistingFileOnlyWhenComplete) {
    const std::string input = bmp("photo.bmp", 8, 8);
    dir.write("old.bmp", {'o', 'l', 'd'});
    const Outcome o = run({"--size", "3x2", "--bmp-out", "old.bmp", input});
    ASSERT_EQ(o.status, 0) << o.err;
    CDib written;
    test::readBmpFile(written, dir.file("old.bmp"));
    EXPECT_TRUE(written.IsValid());
    EXPECT_EQ(written.GetWidth(), 3);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // no partial file left beside it
}


// Names that only look alike are different files.
TEST_F(CliTest, OutputsOfDifferentFilesAreBothWritten) {
    const std::string input = bmp("photo.bmp", 4, 4);
    std::filesystem::create_directory(dir.file("sub"));
    const Outcome o = run({"-o", "sub/same.jpg", "--bmp-out", "same.jpg", input});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("sub/same.jpg")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("same.jpg")));
}

#ifndef _WIN32  // modes and users are POSIX matters
// A file we may write in a folder we may not: it cannot be replaced beside
// itself, and is not written in place instead. Run as nobody, since root
// may write any folder.
TEST_F(CliTest, WritableFileInAReadOnlyFolderIsLeftAndTheFolderNamed) {
    const std::string input = bmp("photo.bmp", 8, 8);
    std::filesystem::create_directory(dir.file("locked"));
    const std::string jpegOut = dir.write("locked/out.jpg", {'o', 'l', 'd'});
    const std::string bmpOut = dir.write("locked/out.bmp", {'o', 'l', 'd'});
    std::string as;
    if (::geteuid() == 0) {
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        for (const std::string& path : {jpegOut, bmpOut}) ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-o", "locked/out.jpg", "photo.bmp"},
          std::vector<std::string>{"--bmp-out", "locked/out.bmp", "photo.bmp"}}) {
        const Outcome o = run(args, as);
        EXPECT_EQ(o.status, 1) << args[1];
        EXPECT_NE(o.err.find("ombrel-cli: " + args[1] + ": cannot be written: its folder is not writable"),
                  std::string::npos) << o.err;
        EXPECT_EQ(o.out, "") << args[1];
    }
    EXPECT_EQ(test::readFileBytes(jpegOut), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(test::readFileBytes(bmpOut), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(test::filesIn(dir.path() / "locked"), (std::vector<std::string>{"out.bmp", "out.jpg"}));
    ::chmod(dir.file("locked").c_str(), 0755);
}
#endif

// The size printed is that of the file written, even when another process
// puts its own file under the name at once.
TEST_F(CliTest, PrintedSizeIsThatOfTheBytesWrittenWhateverTheNameHoldsLater) {
    const std::string input = jpeg("photo.jpg", 200, 200);
    const Outcome alone = run({"--size", "150x150", "-o", "quiet.jpg", input});
    ASSERT_EQ(alone.status, 0) << alone.err;
    ASSERT_NE(alone.out, "1 kb\n");  // the other writer's file shows so

    std::atomic<bool> stop{false};
    std::thread other([&] {
        const std::string mine = dir.file("other.tmp");
        while (!stop) {
            if (std::FILE* f = std::fopen(mine.c_str(), "wb")) {
                std::fputc('x', f);
                std::fclose(f);
                std::rename(mine.c_str(), dir.file("out.jpg").c_str());
            }
        }
    });
    int wrong = 0;
    for (int i = 0; i < 40; ++i) {
        const Outcome o = run({"--size", "150x150", "-o", "out.jpg", input});
        if (o.status != 0 || o.out != alone.out) ++wrong;
    }
    stop = true;
    other.join();
    EXPECT_EQ(wrong, 0);
}

#ifndef _WIN32  // signals are POSIX; Ctrl+C on Windows is not sent to a process without a console
// Interrupted while it writes, the command removes its half-written file and
// dies of the signal; the file it was replacing stays as it was.
TEST_F(CliTest, AnInterruptRemovesTheFileBeingWritten) {
    bmp("photo.bmp", 16, 16);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        bool caught = false;
        // A larger picture when the write was over before it could be seen.
        for (const int side : {3000, 6000, 9000}) {
            dir.write("big.bmp", {'o', 'l', 'd'});
            const std::string size = std::to_string(side) + "x" + std::to_string(side);
            const pid_t child = startCli(dir.path().string(), {"--size", size, "--bmp-out", "big.bmp", "-q", "photo.bmp"});
            ASSERT_GT(child, 0);
            int status = 0;
            while (::waitpid(child, &status, WNOHANG) == 0) {
                if (!caught && holdsATemporaryFile(dir.path())) {
                    ::kill(child, signal);
                    caught = true;
                }
            }
            if (!caught) continue;
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
            break;
        }
        ASSERT_TRUE(caught) << "the temporary file was never seen";
        EXPECT_FALSE(holdsATemporaryFile(dir.path())) << strsignal(signal);
        EXPECT_EQ(test::readFileBytes(dir.file("big.bmp")), (std::vector<uint8_t>{'o', 'l', 'd'}));
        EXPECT_FALSE(std::filesystem::exists(dir.file("1.JGP")));
    }
}
#endif

}  // namespace
}  // namespace ombrel
