// Reading a JPEG only in the rows its conversion samples gives the same
// converted picture, byte for byte, as reading it whole: on files of every
// row layout, for every method, shrinking by whole and uneven scales,
// keeping the size and growing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JpegFixtures.h"
#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "ui/PictureConversion.h"

namespace ombrel {
namespace {

TEST(PictureConversion, ReadingOnlyTheSampledRowsConvertsToTheSamePicture) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    for (const test::NamedFixture& file : test::rowLayouts()) {
        const std::string path = dir.write("photo.JPG", file.fixture.encode());
        const int32_t w = file.fixture.width, h = file.fixture.height;
        const struct {
            int32_t width, height;
        } targets[] = {{1, 1}, {3, 2}, {7, 5}, {w, h / 10 + 1}, {w / 3 + 1, h / 4 + 1}, {w / 2 + 1, h / 7 + 1},
                       {31, 41}, {w, h}, {w + 3, h + 1}, {2 * w, 2 * h}, {300, 400}};
        for (int method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
            for (const auto& t : targets) {
                SCOPED_TRACE(testing::Message() << file.name << ", method " << method << ", to " << t.width
                                                << " x " << t.height);
                CDib whole;
                ASSERT_TRUE(readPictureByExtension(whole, path, "JPG"));
                ASSERT_EQ(convertToTargetSize(whole, t.width, t.height, method), ConvertOutcome::kDone);
                CDib sampled;
                ASSERT_TRUE(readPictureToConvert(sampled, path, "JPG", t.width, t.height, method));
                ASSERT_EQ(convertToTargetSize(sampled, t.width, t.height, method), ConvertOutcome::kDone);
                ASSERT_EQ(sampled.GetPixelBytes(), whole.GetPixelBytes());
                EXPECT_EQ(std::memcmp(sampled.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())), 0);
                EXPECT_EQ(std::memcmp(&sampled.GetInfoHeader(), &whole.GetInfoHeader(), sizeof(BitmapInfoHeader)), 0);
            }
        }
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// Other files are read as the window reads them.
TEST(PictureConversion, ReadingToConvertTakesEveryExtensionTheWindowTakes) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    const std::vector<uint8_t> jpeg = test::busy(20, 30, 3, 1).encode();
    CDib whole;
    whole.ReadJpegFile(dir.write("a.jpeg", jpeg).c_str());
    ASSERT_TRUE(whole.IsValid());
    CDib sampled;
    EXPECT_TRUE(readPictureToConvert(sampled, dir.file("a.jpeg"), "JPEG", 5, 3, kResampleBilinear));
    EXPECT_TRUE(sampled.IsValid());
    CDib unknown;
    EXPECT_FALSE(readPictureToConvert(unknown, dir.write("a.png", jpeg), "PNG", 5, 3, kResampleBilinear));
    EXPECT_FALSE(unknown.IsValid());
    CDib notBmp;
    EXPECT_TRUE(readPictureToConvert(notBmp, dir.write("a.bmp", jpeg), "BMP", 5, 3, kResampleBilinear));
    EXPECT_FALSE(notBmp.IsValid());
    ASSERT_EQ(recorder.messages.size(), 1u);  // as the BMP reader tells
}

}  // namespace
}  // namespace ombrel
