// Reading a JPEG only in the rows its conversion samples gives the same
// converted picture, byte for byte, as reading it whole: on files of every
// row layout, for every method, shrinking by whole and uneven scales,
// keeping the size and growing.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReadPicture.h"

namespace ombrel {
namespace {

const PictureReader& reader(const char* extension) { return *readerForExtension(extension); }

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
                ASSERT_TRUE(readPicture(whole, path, reader("JPG")).ok());
                ASSERT_EQ(convertToTargetSize(whole, t.width, t.height, method), ConvertOutcome::kDone);
                CDib sampled;
                ASSERT_TRUE(readPictureToConvert(sampled, path, reader("JPG"), t.width, t.height, method).ok());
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
    test::readJpegFile(whole, dir.write("a.jpeg", jpeg));
    ASSERT_TRUE(whole.IsValid());
    CDib sampled;
    EXPECT_TRUE(readPictureToConvert(sampled, dir.file("a.jpeg"), reader("JPEG"), 5, 3, kResampleBilinear).ok());
    EXPECT_TRUE(sampled.IsValid());
    EXPECT_FALSE(readerForExtension("PNG")->windowReadsByName);  // the window reads it by content
    CDib notBmp;
    const ReadOutcome refused =
        readPictureToConvert(notBmp, dir.write("a.bmp", jpeg), reader("BMP"), 5, 3, kResampleBilinear);
    EXPECT_EQ(refused.status, ReadStatus::kNotThisKind);
    EXPECT_EQ(refused.refusedAt, RefusedAt::kSignature);  // for the window's text
    EXPECT_FALSE(notBmp.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace ombrel
