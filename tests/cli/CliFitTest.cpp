// ombrel-cli fitting a form: upright pictures, crops, a size range, a fixed
// quality, the density and the presets, and the usage errors of each.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "image/Dib.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/ReaderFixtures.h"
#include "text/MessageText.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegBytes.h"
#include "workflow/JpegOutput.h"
#include "workflow/ShapePicture.h"

namespace ombrel {
namespace {

// Runs the real command on pictures written into a temporary folder and compares the saved bytes,
// the exit status and the exact messages with values worked out here through the library's own
// calls. An input is written first, a run then leaves out.jpg, and saved() reads that file back
// for comparison with expectedBytes() or with another run's bytes. The runs of one test share the
// folder and the locale setting, and each new out.jpg replaces the last, so a result must be read
// before the next run.
class CliFitTest : public CliTest {
protected:
    // A photo-like JPEG of the given size carrying an EXIF orientation.
    std::string oriented(const std::string& name, int32_t width, int32_t height, int32_t orientation) {
        // The pixels are laid out as width by height whatever the orientation; only the tag says
        // how to turn them. A 120×80 file with orientation 6 therefore stands 80×120 once turned.
        test::JpegFixture fixture = test::busy(width, height, 3, 21);
        fixture.app1 = {test::exifOrientation(uint16_t(orientation))};
        return dir.write(name, fixture.encode());
    }

    // The bytes of the whole path done in steps on a fully decoded picture.
    static std::vector<uint8_t> expectedBytes(const std::string& input, const PictureShape& shape, int32_t width,
                                              int32_t height, const JpegChoice& choice = {}) {
        // The order matters: shaping comes first because the crop box is measured on the upright
        // picture and the crop follows the shape of the target, and only then is the result
        // scaled. Method 2 is fixed, so this matches only runs that leave out --method or ask for
        // bilinear.
        CDib picture;
        test::readJpegFile(picture, input);
        // EXPECT rather than ASSERT, since gtest's fatal checks work only in functions that return
        // void. After a failure the function goes on and still returns bytes.
        EXPECT_EQ(shapePicture(picture, shape, width, height), ShapeOutcome::kDone);
        EXPECT_EQ(convertToTargetSize(picture, width, height, 2), ConvertOutcome::kDone);
        return makeJpegBytes(picture, choice).bytes;
    }

    // Reads out.jpg and no other name, so a run that is to be compared through this must be given
    // "-o out.jpg".
    std::vector<uint8_t> saved() const { return test::readFileBytes(dir.file("out.jpg")); }

    // The list is taken by value, so the caller's stays as it was and can be used again with
    // another input.
    static std::vector<std::string> concatenated(std::vector<std::string> args, const std::string& last) {
        args.push_back(last);
        return args;
    }
};

// All eight EXIF orientations are tried. Values 5 to 8 swap the sides, so the 120×80 input stands
// 80×120 and meets 30×45 in the same 2:3 shape; values 1 to 4 keep it lying and are stretched.
TEST_F(CliFitTest, TurnsASidewaysPhotoUprightUnlessToldNot) {
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const std::string input = oriented("sideways.jpg", 120, 80, orientation);
        // From the second run on, an older out.jpg is already in the folder. A failed run has to
        // end the test here, or the comparison would read the bytes of an earlier run.
        ASSERT_EQ(run({"--size", "30x45", "-o", "out.jpg", input}).status, 0);
        PictureShape upright;
        EXPECT_EQ(saved(), expectedBytes(input, upright, 30, 45));

        ASSERT_EQ(run({"--size", "30x45", "--no-auto-orient", "-o", "out.jpg", input}).status, 0);
        PictureShape asStored;
        // With upright off the tag is left unused and the stored 120×80 pixels go straight to
        // 30×45.
        asStored.upright = false;
        EXPECT_EQ(saved(), expectedBytes(input, asStored, 30, 45));
    }
}

#if OMBREL_WITH_TIFF
// A TIFF stands upright by its Orientation tag exactly as a JPEG by its
// EXIF: the JPEG's decoded pixels stored in a TIFF with the same orientation
// are saved as the same bytes, turned or, with --no-auto-orient, as stored.
TEST_F(CliFitTest, TurnsATiffByItsOrientationTagAsAJpegByItsExif) {
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        const std::string fromJpeg = oriented("sideways.jpg", 120, 80, orientation);
        CDib decoded;
        ASSERT_TRUE(test::readJpegFile(decoded, fromJpeg).ok());
        // Proves that reading only reports the orientation and does not turn the pixels. If it
        // turned them, the TIFF below would hold turned pixels and a tag that turns them again.
        ASSERT_EQ(decoded.GetOrientation(), orientation);
        test::TiffPage page;
        page.width = decoded.GetWidth();
        page.height = decoded.GetHeight();
        page.orientation = orientation;
        page.packedRows = test::recordBgr(decoded);
        // The rows come as blue, green, red and the TIFF is given red, green, blue, so bytes 0 and
        // 2 of each pixel change places. Stepping by 3 over the whole buffer counts on rows
        // without padding: 120 × 80 pixels make 28,800 bytes.
        for (size_t i = 0; i < page.packedRows.size(); i += 3) std::swap(page.packedRows[i], page.packedRows[i + 2]);
        const std::string fromTiff = dir.write("sideways.tif", test::encodeTiff(page));
        for (const bool upright : {true, false}) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + (upright ? "" : ", --no-auto-orient"));
            std::vector<std::string> args = {"--size", "30x45", "-o", "out.jpg"};
            if (!upright) args.push_back("--no-auto-orient");
            ASSERT_EQ(run(concatenated(args, fromJpeg)).status, 0);
            // Kept in a copy because the TIFF's run writes to the same out.jpg.
            const std::vector<uint8_t> jpegSaved = saved();
            const Outcome o = run(concatenated(args, fromTiff));
            ASSERT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(saved(), jpegSaved);
        }
    }
}
#endif

// The expected bytes come from a picture decoded in full, then shaped and scaled. The command may
// skip rows it does not need, but a single differing byte in the saved file fails the test.
TEST_F(CliFitTest, CropsAndDecodesOnlyWhatItNeedsWithTheBytesOfAFullDecode) {
    struct Case {
        std::vector<std::string> options;
        PictureShape shape;
    };
    PictureShape crop;
    crop.fit = FitMode::kCrop;
    PictureShape box;
    // X, Y, width and height on the upright picture. The box ends at 10 + 50 = 60 across and 20 +
    // 40 = 60 down, so it lies inside both 160×90 and, after a quarter turn, 90×160.
    box.box = CropBox{10, 20, 50, 40};
    PictureShape boxCropped = box;
    boxCropped.fit = FitMode::kCrop;
    // A plain PictureShape means stretch, but giving --crop without --fit changes the default to
    // crop. For the target 21×29 the 50×40 box is then narrowed to about 40 × 21 / 29, or 29
    // pixels, instead of being squeezed.
    const Case cases[] = {
        {{"--fit", "crop"}, crop},
        {{"--fit", "stretch"}, PictureShape{}},
        {{"--crop", "10,20,50,40"}, boxCropped},  // a form's photo is cropped unless told otherwise
        {{"--crop", "10,20,50,40", "--fit", "stretch"}, box},
        {{"--crop", "10,20,50,40", "--fit", "crop"}, boxCropped},
    };
    // As stored, turned by half and turned by a quarter: the rows a box needs lie in a different
    // part of the file each time, and for 6 they are columns of the upright picture.
    for (int32_t orientation : {1, 3, 6}) {
        const std::string input = oriented("photo.jpg", 160, 90, orientation);
        for (const Case& c : cases) {
            // Reads the first two options, so each case must have at least two.
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", " + c.options[0] + " " + c.options[1]);
            std::vector<std::string> args = c.options;
            // The described sampling, whose rows can be left undecoded.
            args.insert(args.end(), {"--method", "bilinear", "--size", "21x29", "-o", "out.jpg", input});
            const Outcome o = run(args);
            ASSERT_EQ(o.status, 0) << o.err;
            EXPECT_EQ(saved(), expectedBytes(input, c.shape, 21, 29));
        }
    }
}

// Two things are shown for each range: the file lies inside it, and the file of the next higher
// quality is over the maximum, so the quality chosen is the highest that fits.
TEST_F(CliFitTest, FitsTheFileIntoTheKbRangeAndTheNextQualityDoesNot) {
    const std::string input = jpeg("photo.jpg", 900, 1200);
    for (const std::string kb : {"20-50", "10-30", "40", "5-8"}) {
        SCOPED_TRACE("--kb " + kb);
        const Outcome o = run({"--preset", "1inch", "--kb", kb, "-o", "out.jpg", input});
        ASSERT_EQ(o.status, 0) << o.err;
        const size_t dash = kb.find('-');
        // A single number is a maximum alone, so "40" gives a minimum of 0, while "20-50" splits
        // at the dash into 20 and 50.
        const int64_t minKb = dash == std::string::npos ? 0 : std::stoll(kb.substr(0, dash));
        const int64_t maxKb = std::stoll(dash == std::string::npos ? kb : kb.substr(dash + 1));
        const int64_t size = int64_t(saved().size());
        // The stricter reading of a KB is used at each end, 1024 bytes for the minimum and 1000
        // for the maximum. A file for 20-50 has 20,480 to 50,000 bytes and so passes whichever way
        // a form counts.
        EXPECT_GE(size, minKb * 1024);
        EXPECT_LE(size, maxKb * 1000);
        // "34,100 bytes (33.3 KiB), quality 87": the bytes written, exactly.
        int quality = 0;
        char line[200];
        // The starred fields are skipped and not counted, so 1 means that the quality was read. A
        // line telling of padding has no bracket after "bytes" and would give 0, so these files
        // must fit without padding.
        ASSERT_EQ(std::sscanf(o.out.c_str(), "%*s bytes (%*s KiB), quality %d", &quality), 1) << o.out;
        // sscanf does not look at the skipped numbers or at what follows the quality. The line is
        // therefore built again from the file's real size and compared as a whole.
        std::snprintf(line, sizeof line, "%s bytes (%s KiB), quality %d\n", groupedNumber(size).c_str(),
                      kibText(size).c_str(), quality);
        EXPECT_EQ(o.out, line);
        // Above 100 there is no next quality to try; the command refuses 101.
        if (quality < 100) {
            // The quality is given alone because --kb and --quality exclude each other. The preset
            // stays the same, so size and density match and only the quality differs.
            const Outcome next = run({"--preset", "1inch", "--quality", std::to_string(quality + 1), "-o",
                                      "next.jpg", input});
            ASSERT_EQ(next.status, 0) << next.err;
            EXPECT_GT(int64_t(std::filesystem::file_size(dir.file("next.jpg"))), maxKb * 1000);
        }
    }
}

TEST_F(CliFitTest, PadsUpToTheMinimumAndSaysSoWhenKbReadingsCannotBothHold) {
    // A flat grey picture is small at any quality.
    test::JpegFixture flat;
    // Every sample is 128, which leaves almost no detail to store. Even quality 100 then stays
    // below 20 KB, and only padding can reach the minimum.
    flat.width = 200;
    flat.height = 200;
    flat.samples.assign(200 * 200 * 3, 128);
    const std::string input = dir.write("flat.jpg", flat.encode());
    // What quality 100 gives it, before any padding.
    ASSERT_EQ(run({"--size", "295x413", "--quality", "100", "-o", "unpadded.jpg", input}).status, 0);
    Outcome o = run({"--size", "295x413", "--kb", "20-50", "-o", "out.jpg", input});
    ASSERT_EQ(o.status, 0) << o.err;
    // Padding stops exactly at the minimum in its stricter reading, 20 × 1024 = 20,480 bytes,
    // which is still under 50,000.
    EXPECT_EQ(saved().size(), 20u * 1024);
    const int64_t unpadded = int64_t(test::readFileBytes(dir.file("unpadded.jpg")).size());
    ASSERT_GT(unpadded, 0);
    EXPECT_EQ(o.out, "20,480 bytes, padded from " + groupedNumber(unpadded) + ", quality 100\n");
    EXPECT_EQ(o.err, "");

    // Here the strict ends cross: 49 × 1024 = 50,176 is more than 50 × 1000 = 50,000. The minimum
    // falls back to 49 × 1000 = 49,000 bytes, and the change is told on standard error while the
    // run still succeeds.
    o = run({"--size", "295x413", "--kb", "49-50", "-o", "out.jpg", input});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(saved().size(), 49000u);
    EXPECT_EQ(o.out, "49,000 bytes, padded from " + groupedNumber(unpadded) + ", quality 100\n");
    EXPECT_EQ(o.err, "ombrel-cli: --kb 49-50: no file is both at least 50,176 bytes and at most 50,000 bytes, so a "
                     "KB is taken as 1000 bytes: 49,000 to 50,000 bytes\n");

    // run() reads this member each time, so the messages are Chinese from here to the end of the
    // test. The picture and sizes do not change, and the unpadded size measured above still holds.
    locale = "LANG=zh_CN.UTF-8";
    o = run({"--size", "295x413", "--kb", "20-50", "-o", "out.jpg", input});
    EXPECT_EQ(o.out, "20,480 字节，由 " + groupedNumber(unpadded) + " 字节填充而成，质量 100\n");
    o = run({"--size", "295x413", "--kb", "49-50", "-o", "out.jpg", input});
    EXPECT_EQ(o.err, "ombrel-cli: --kb 49-50：没有文件能同时不小于 50,176 字节且不大于 50,000 字节，因此 1 KB 按 "
                     "1000 字节计：49,000 到 50,000 字节\n");
}

// A picture that cannot be made small enough is a failure of the work, status 1, and not a usage
// error, status 2. No file is left, not even the smallest one.
TEST_F(CliFitTest, WritesNothingWhenEvenQuality1IsTooLarge) {
    const std::string input = jpeg("photo.jpg", 600, 800);
    const Outcome o = run({"--size", "600x800", "--kb", "1", "-o", "out.jpg", input});
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
    EXPECT_EQ(o.out, "");
    CDib picture;
    test::readJpegFile(picture, input);
    // The input already has the target's 600×800 pixels, so it is encoded as decoded, without
    // shaping or scaling.
    const int64_t smallest = int64_t(encodeJpeg(picture, fittingSettings(1, 0)).bytes.size());
    // The size is rounded up to whole KB of 1000 bytes so that the number told is a limit the file
    // would meet: 12,345 bytes would be told as 13 KB.
    EXPECT_EQ(o.err, "ombrel-cli: " + input + ": smallest at 600×800 is " + std::to_string(smallest / 1000 + 1) +
                         " KB at quality 1; the limit is 1 KB\n");

    locale = "LANG=zh_CN.UTF-8";
    const Outcome zh = run({"--size", "600x800", "--kb", "1", input});
    EXPECT_EQ(zh.status, 1);
    EXPECT_NE(zh.err.find("600×800 时最小的文件在质量 1 下为"), std::string::npos) << zh.err;
}

// Presets give a width, a height and a density, and an explicit option replaces just its own
// value: --width 300 with 1inch keeps the height 413 and 300 dpi. The order does not matter, as
// --size wins even when it stands before --preset.
TEST_F(CliFitTest, DpiAndPresetsReachTheFileAndExplicitOptionsOverrideThem) {
    const std::string input = jpeg("photo.jpg", 500, 700);
    struct Case {
        std::vector<std::string> options;
        int32_t width, height;
        // As in the JFIF header: unit 1 is dots per inch, and unit 0 with density 1 states no
        // resolution, only square pixels.
        int densityUnit, density;
    };
    // The empty first case fixes the defaults, 300×400 without a resolution. The last one makes
    // sure that the density also survives the search for a quality that --kb starts.
    const Case cases[] = {
        {{}, 300, 400, 0, 1},
        {{"--dpi", "300"}, 300, 400, 1, 300},
        {{"--preset", "1inch"}, 295, 413, 1, 300},
        {{"--preset", "2inch"}, 413, 579, 1, 300},
        {{"--preset", "small2inch"}, 390, 567, 1, 300},
        {{"--preset", "1inch", "--width", "300"}, 300, 413, 1, 300},
        {{"--size", "100x120", "--preset", "2inch"}, 100, 120, 1, 300},
        {{"--preset", "1inch", "--dpi", "72"}, 295, 413, 1, 72},
        {{"--dpi", "600", "--kb", "30"}, 300, 400, 1, 600},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-o", "out.jpg", input});
        const Outcome o = run(args);
        ASSERT_EQ(o.status, 0) << o.err;
        const test::FileFacts facts = test::factsOf(dir.file("out.jpg"));
        // args[0] exists even in the case without options, because "-o" has been added by then.
        EXPECT_EQ(facts.densityUnit, c.densityUnit) << args[0];
        EXPECT_EQ(facts.xDensity, c.density) << args[0];
        EXPECT_EQ(facts.yDensity, c.density) << args[0];
        // The file is decoded as well, so the size is checked on the picture itself and not only
        // the density in its header.
        CDib back;
        test::readJpegFile(back, dir.file("out.jpg"));
        EXPECT_EQ(back.GetWidth(), c.width) << args[0];
        EXPECT_EQ(back.GetHeight(), c.height) << args[0];
    }
    // Without any new option the file is the one it has always been.
    ASSERT_EQ(run({"-o", "out.jpg", input}).status, 0);
    CDib picture;
    test::readJpegFile(picture, input);
    // No shaping step here: a plain run must equal a bare conversion followed by encodeJpeg with
    // its default settings.
    ASSERT_EQ(convertToTargetSize(picture, 300, 400, 2), ConvertOutcome::kDone);
    EXPECT_EQ(saved(), encodeJpeg(picture).bytes);
}

// Bad values must end with status 2, one exact message and no output, including those that can be
// judged only once the picture has been read.
TEST_F(CliFitTest, RefusesBadValuesAsUsageErrors) {
    const std::string input = jpeg("photo.jpg", 40, 30);
    // Ends with an open quote; each case adds the refused value and the closing quote.
    const std::string badKb = "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 "
                              "and MIN at most MAX: '";
    const std::string badSize = "--size needs WIDTHxHEIGHT in pixels, each at least 1, joined by x, X, * or ×: '";
    struct Case {
        std::vector<std::string> options;
        // The text between "ombrel-cli: " and the line that points to --help. It names an option
        // by its short form where it has one, so --recursive is told as -r and --output as -o.
        std::string problem;
    };
    const Case cases[] = {
        // Spellings no form uses, or that say two things at once.
        {{"--kb", "20-50MB"}, badKb + "20-50MB'"},
        {{"--kb", "5 KiB"}, badKb + "5 KiB'"},
        {{"--kb", "0-"}, badKb + "0-'"},
        {{"--kb", "20--50"}, badKb + "20--50'"},
        {{"--kb", "20-~50"}, badKb + "20-~50'"},
        {{"--kb", "k"}, badKb + "k'"},
        {{"--kb", "100001-"}, "--kb 100001-: a size in range is at most 100000 KB"},
        {{"--size", "30x40x50"}, badSize + "30x40x50'"},
        {{"--size", "30/40"}, badSize + "30/40'"},
        {{"--size", "30 40"}, badSize + "30 40'"},
        {{"--size", "×40"}, badSize + "×40'"},
        {{"--size", "30.5x40"}, badSize + "30.5x40'"},
        // The options of a batch, without the folder it writes into.
        {{"-r"}, "-r is for a batch: give the output folder with -d DIR"},
        {{"--recursive"}, "-r is for a batch: give the output folder with -d DIR"},
        {{"-j", "4"}, "-j is for a batch: give the output folder with -d DIR"},
        {{"--jobs=2", "-r"}, "-j is for a batch: give the output folder with -d DIR"},
        {{"--kb", "abc"}, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: 'abc'"},
        {{"--kb", "0"}, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: '0'"},
        {{"--kb", "50-20"}, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: '50-20'"},
        {{"--kb", "1-2-3"}, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: '1-2-3'"},
        {{"--kb", "-5"}, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: '-5'"},
        {{"--quality", "0"}, "--quality needs a whole number from 1 to 100: '0'"},
        {{"--quality", "101"}, "--quality needs a whole number from 1 to 100: '101'"},
        {{"--dpi", "0"}, "--dpi needs a whole number from 1 to 65535: '0'"},
        {{"--dpi", "65536"}, "--dpi needs a whole number from 1 to 65535: '65536'"},
        {{"--fit", "squash"}, "--fit must be stretch or crop: 'squash'"},
        {{"--crop", "1,2,3"}, "--crop needs X,Y,W,H in whole pixels, e.g. 100,0,600,800: '1,2,3'"},
        {{"--crop", "-1,0,5,5"}, "--crop needs X,Y,W,H in whole pixels, e.g. 100,0,600,800: '-1,0,5,5'"},
        {{"--crop", "0,0,0,5"}, "--crop 0,0,0,5: the box has no width or no height"},
        {{"--preset", "3inch"}, "--preset '3inch' is not one of the presets listed by --help"},
        {{"--kb", "20", "--quality", "50"}, "--kb and --quality cannot be used together: --kb chooses the quality"},
        // A range of gigabytes would be made in memory before it is written.
        {{"--kb", "1000000-2000000"}, "--kb 1000000-2000000: a size in range is at most 100000 KB"},
        {{"--kb", "100001"}, "--kb 100001: a size in range is at most 100000 KB"},
        {{"--kb", "100001-100001"}, "--kb 100001-100001: a size in range is at most 100000 KB"},
        // libjpeg would refuse it only after the whole conversion.
        {{"--size", "65501x100"}, "--size 65501x100: a JPEG file is at most 65500 pixels wide and high"},
        {{"--size", "100x70000"}, "--size 100x70000: a JPEG file is at most 65500 pixels wide and high"},
        {{"--width", "65501"}, "--width 65501: a JPEG file is at most 65500 pixels wide and high"},
        {{"--preset", "1inch", "--height", "2147483647"},
         "--height 2147483647: a JPEG file is at most 65500 pixels wide and high"},
        // An empty name is no name, not the option left out.
        {{"-o", ""}, "-o needs a name, not an empty one"},
        {{"--output="}, "-o needs a name, not an empty one"},
        {{"--bmp-out", ""}, "--bmp-out needs a name, not an empty one"},
        {{"-d", ""}, "-d needs a name, not an empty one"},
        // Known only once the picture's size is read.
        {{"--crop", "30,0,11,30"},
         "--crop 30,0,11,30: the box does not lie inside the upright picture of 40×30 pixels"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        // The good "-o out.jpg" comes after the options of the case, so an empty name given
        // earlier must be refused and not just replaced by the later one.
        args.insert(args.end(), {"-o", "out.jpg", input});
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2) << c.problem;
        // The whole of standard error is compared, so a second complaint or a warning beside the
        // expected one fails too.
        EXPECT_EQ(o.err, "ombrel-cli: " + c.problem + "\nTry 'ombrel-cli --help' for more information.\n");
        // No earlier run of this test may write out.jpg, so finding it means that a refused
        // command still produced output.
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg"))) << c.problem;
    }
    // The same batch options with their folder are a batch.
    EXPECT_EQ(run({"-r", "-j", "2", "-d", "out", input}).status, 0);
    // The largest range and side taken are taken.
    EXPECT_EQ(run({"--kb", "1-100000", input}).status, 0);
    // 65500 is the last side accepted, one below the 65501 refused above, and a side of 1 pixel is
    // enough.
    EXPECT_EQ(run({"--size", "65500x1", input}).status, 0);
    // Sideways, the same box lies inside: the picture stands 30 x 40.
    const std::string sideways = oriented("sideways.jpg", 40, 30, 8);
    // Orientation 8 makes the stored 40×30 stand 30×40, and this box fills it exactly. Its height
    // of 40 would not fit the stored 30 rows, so the box must be checked after turning; the next
    // one is 40 wide and goes past the upright width of 30.
    EXPECT_EQ(run({"--crop", "0,0,30,40", sideways}).status, 0);
    EXPECT_EQ(run({"--crop", "0,0,40,30", sideways}).status, 2);
}

// Only parts of the help text are looked for, so other lines can change freely, but the spacing of
// the preset lines is part of what is checked.
TEST_F(CliFitTest, HelpExplainsBothReadingsOfAKbAndListsThePresets) {
    const Outcome o = run({"--help"});
    ASSERT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("1000 or 1024 bytes"), std::string::npos);
    // The millimetres agree with the pixels at 300 dpi: 295 / 300 × 25.4 is about 25 and 413 / 300
    // × 25.4 about 35. A change to a preset must keep the two in step.
    EXPECT_NE(o.out.find("  1inch        295×413 pixels, 300 dpi (25×35 mm)\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  small2inch   390×567 pixels, 300 dpi (33×48 mm)\n"), std::string::npos);
    // The help follows the locale as the messages do.
    locale = "LANG=zh_CN.UTF-8";
    EXPECT_NE(run({"--help"}).out.find("1000 或 1024 字节"), std::string::npos);
}

}  // namespace
}  // namespace ombrel
