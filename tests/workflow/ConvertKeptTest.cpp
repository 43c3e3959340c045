// The convert job from a picture kept as it was read (the web page's photo,
// converted again at each setting): the bytes of the same job from the
// picture's file, or from a copy of the picture given, for every shape, and
// the kept picture left as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <optional>
#include <vector>

#include "image/Dib.h"
#include "resample/ResampleMethod.h"
#include "resample/SmoothResize.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "text/MessageText.h"
#include "workflow/ConvertJob.h"
#include "workflow/ConvertKept.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"

namespace ombrel {
namespace {

std::vector<uint8_t> pixelsOf(const CDib& picture) {
    const uint8_t* pixels = picture.GetPixels();
    return std::vector<uint8_t>(pixels, pixels + picture.GetPixelBytes());
}

ConvertRequest formJob(const PictureShape& shape, int32_t width, int32_t height, int method) {
    ConvertRequest request;
    request.shownName = "kept.bmp";
    request.shape = shape;
    request.width = width;
    request.height = height;
    request.method = method;
    request.jpeg.quality = 90;
    request.language = Language::kEnglish;
    return request;
}

class ConvertKeptTest : public ::testing::Test {
protected:
    test::TempDir dir;
};

// 97 pixels a row, so that each row is padded to its stride; boxes that
// touch each edge, so that the reduction's view of the rows starts and ends
// where the picture's do.
TEST_F(ConvertKeptTest, GivesTheBytesOfTheJobFromTheFileAndLeavesThePictureAsItWas) {
    const std::string noise = test::writeNoiseBmp(dir, "noise.bmp", 97, 61);
    const std::string pattern = test::writeBmpPicture(dir, "pattern.bmp", 97, 61);
    const std::string palette = test::writeBmpPicture(dir, "palette.bmp", 97, 61, 8);
    ASSERT_FALSE(noise.empty());
    struct Case {
        const char* name;
        std::string file;
        PictureShape shape;
        int32_t width, height;
        int method;
        bool inPlace;
    };
    const Case cases[] = {
        {"whole, stretched", noise, PictureShape{true, std::nullopt, FitMode::kStretch}, 30, 20, kResampleSmooth, true},
        {"centred box of the target's shape", noise, PictureShape{true, std::nullopt, FitMode::kCrop}, 20, 28,
         kResampleSmooth, true},
        {"box at the bottom right", noise, PictureShape{true, CropBox{40, 21, 57, 40}, FitMode::kStretch}, 11, 9,
         kResampleSmooth, true},
        {"box at the top left, cropped inside", pattern, PictureShape{true, CropBox{0, 0, 50, 61}, FitMode::kCrop},
         13, 7, kResampleSmooth, true},
        {"box one pixel wide", noise, PictureShape{true, CropBox{96, 0, 1, 61}, FitMode::kStretch}, 1, 5,
         kResampleSmooth, true},
        {"enlarged", pattern, PictureShape{false, CropBox{10, 10, 20, 15}, FitMode::kStretch}, 60, 45, kResampleSmooth,
         true},
        {"a described method, from a copy", noise, PictureShape{true, std::nullopt, FitMode::kCrop}, 20, 28,
         kResampleBilinear, false},
        {"a palette, from a copy", palette, PictureShape{true, CropBox{5, 3, 60, 50}, FitMode::kCrop}, 20, 28,
         kResampleSmooth, false},
    };
    for (const Case& c : cases) {
        CDib kept;
        ASSERT_TRUE(readPicture(kept, c.file, *readerForExtension("BMP")).ok()) << c.name;
        const std::vector<uint8_t> before = pixelsOf(kept);
        EXPECT_EQ(reducesKeptInPlace(kept, c.shape, c.method), c.inPlace) << c.name;

        ConvertRequest fromFile = formJob(c.shape, c.width, c.height, c.method);
        fromFile.file = c.file;
        const ConvertResult expected = runConvertJob(fromFile);
        ASSERT_TRUE(expected.ok()) << c.name;
        ConvertRequest fromKept = formJob(c.shape, c.width, c.height, c.method);
        fromKept.kept = &kept;
        const ConvertResult result = runConvertJob(fromKept);
        ASSERT_TRUE(result.ok()) << c.name << ": " << renderMessage(result.message, Language::kEnglish);
        ASSERT_TRUE(result.picture) << c.name;
        EXPECT_EQ(result.picture->GetWidth(), c.width) << c.name;
        EXPECT_EQ(result.picture->GetHeight(), c.height) << c.name;
        EXPECT_EQ(pixelsOf(*result.picture), pixelsOf(*expected.picture)) << c.name;
        EXPECT_EQ(result.jpeg.bytes, expected.jpeg.bytes) << c.name;
        EXPECT_EQ(pixelsOf(kept), before) << c.name;
        EXPECT_TRUE(kept.IsValid()) << c.name;
    }
}

// A picture stored turned (as a JPEG's EXIF says) is turned in a copy: the
// bytes of the job given a copy of it, the kept one still as stored.
TEST_F(ConvertKeptTest, APictureStoredTurnedIsConvertedFromACopyAndStaysAsStored) {
    CDib kept;
    ASSERT_TRUE(readPicture(kept, test::writeNoiseBmp(dir, "turned.bmp", 61, 97), *readerForExtension("BMP")).ok());
    kept.SetOrientation(6);
    const PictureShape shape{true, CropBox{3, 4, 90, 50}, FitMode::kCrop};
    EXPECT_FALSE(reducesKeptInPlace(kept, shape, kResampleSmooth));
    const std::vector<uint8_t> before = pixelsOf(kept);
    CDib copy;
    copy.CopyFrom(&kept);
    ConvertRequest given = formJob(shape, 25, 20, kResampleSmooth);
    given.picture = &copy;
    ASSERT_TRUE(runConvertJob(given).ok());
    ConvertRequest fromKept = formJob(shape, 25, 20, kResampleSmooth);
    fromKept.kept = &kept;
    const ConvertResult result = runConvertJob(fromKept);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(pixelsOf(*result.picture), pixelsOf(copy));
    EXPECT_EQ(pixelsOf(kept), before);
    EXPECT_EQ(kept.GetOrientation(), 6);
    EXPECT_EQ(kept.GetWidth(), 61);
}

// A box that does not fit, or a target of no pixels, ends the job as from
// the file, with the same message, and the kept picture serves the next.
TEST_F(ConvertKeptTest, AJobRefusedEndsAsFromTheFileAndTheNextOneConverts) {
    const std::string file = test::writeBmpPicture(dir, "p.bmp", 60, 50);
    CDib kept;
    ASSERT_TRUE(readPicture(kept, file, *readerForExtension("BMP")).ok());
    struct Case {
        const char* name;
        PictureShape shape;
        int32_t width;
        std::string boxText;
    };
    const Case cases[] = {
        {"box outside", PictureShape{true, CropBox{10, 0, 60, 5}, FitMode::kStretch}, 30, "10,0,60,5"},
        {"empty box", PictureShape{true, CropBox{0, 0, 0, 5}, FitMode::kStretch}, 30, "0,0,0,5"},
        {"no width", PictureShape{true, std::nullopt, FitMode::kStretch}, 0, ""},
    };
    for (const Case& c : cases) {
        ConvertRequest fromFile = formJob(c.shape, c.width, 40, kResampleSmooth);
        fromFile.file = file;
        fromFile.boxText = c.boxText;
        const ConvertResult expected = runConvertJob(fromFile);
        ConvertRequest fromKept = formJob(c.shape, c.width, 40, kResampleSmooth);
        fromKept.kept = &kept;
        fromKept.boxText = c.boxText;
        const ConvertResult result = runConvertJob(fromKept);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.status, expected.status) << c.name;
        EXPECT_EQ(renderMessage(result.message, Language::kEnglish),
                  renderMessage(expected.message, Language::kEnglish))
            << c.name;
    }
    ConvertRequest next = formJob(PictureShape{}, 30, 40, kResampleSmooth);
    next.kept = &kept;
    EXPECT_TRUE(runConvertJob(next).ok());
}

}  // namespace
}  // namespace ombrel
