// What Resample does around the sampling: sizes, depths it leaves alone,
// headers it keeps, and the cases where it must change nothing.

#include <gtest/gtest.h>

#include <cstring>

#include "Pictures.h"
#include "resample/ImageResizer.h"
#include "support/MessageRecorder.h"

namespace ombrel::test {
namespace {

const CImageResizer resizer;

// A random picture, and a copy of it to compare with afterwards.
void makeWithCopy(CDib& picture, CDib& before, int32_t width, int32_t height, uint8_t bits) {
    std::mt19937 rng(bits);
    makeRandom(picture, width, height, bits, rng);
    before.CopyFrom(&picture);
}

TEST(ResampleFrame, NegativeTargetLeavesThePictureAlone) {
    const int32_t sizes[][2] = {{-1, 5}, {5, -1}, {-300, -400}, {0, -1}};
    for (uint8_t bits : {24, 8, 4, 1}) {
        for (const auto& size : sizes) {
            CDib picture, before;
            makeWithCopy(picture, before, 6, 5, bits);
            resizer.Resample(picture, size[0], size[1], kResampleBilinear);
            expectSamePicture(picture, before);
        }
    }
}

TEST(ResampleFrame, ZeroTargetGivesAnEmptyPictureOfThatSize) {
    const int32_t sizes[][2] = {{0, 5}, {5, 0}, {0, 0}};
    for (uint8_t bits : {24, 8, 4, 1}) {
        for (const auto& size : sizes) {
            std::mt19937 rng(bits);
            CDib picture;
            makeRandom(picture, 6, 5, bits, rng);
            resizer.Resample(picture, size[0], size[1], kResampleBilinear);
            EXPECT_TRUE(picture.IsValid());
            EXPECT_EQ(picture.GetWidth(), size[0]);
            EXPECT_EQ(picture.GetHeight(), size[1]);
            EXPECT_EQ(picture.GetInfoHeader().biWidth, size[0]);
            EXPECT_EQ(picture.GetInfoHeader().biHeight, size[1]);
            EXPECT_EQ(picture.GetPixelBytes(), 0);
        }
    }
}

TEST(ResampleFrame, OtherDepthsKeepTheirSizeAndContent) {
    for (uint8_t bits : {16, 32}) {
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
            CDib picture, before;
            makeWithCopy(picture, before, 5, 4, bits);
            resizer.Resample(picture, 300, 400, method);
            expectSamePicture(picture, before);
        }
    }
}

TEST(ResampleFrame, InvalidPictureIsLeftAlone) {
    std::mt19937 rng(1);
    CDib source;
    makeRandom(source, 4, 4, 24, rng);
    CDib picture;
    picture.CopyFrom(&source);
    picture.CopyFrom(nullptr);  // keeps everything but the validity flag
    ASSERT_FALSE(picture.IsValid());
    resizer.Resample(picture, 8, 8, kResampleBilinear);
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 4);
    EXPECT_EQ(0, std::memcmp(picture.GetPixels(), source.GetPixels(), source.GetPixelBytes()));
}

// A target whose pixel block cannot be had leaves the picture as it was,
// readable and valid; nothing is shown beyond what the record itself shows.
TEST(ResampleFrame, TargetTooLargeForMemoryLeavesThePictureAlone) {
    // The largest typed size: its 24-bit block (3 x 2^31 x 2^31) exceeds 64 bits.
    const int32_t sizes[][2] = {{100000, 100000}, {0x7FFFFFFF, 5}, {5, 0x7FFFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}};
    for (uint8_t bits : {24, 8, 4, 1}) {
        for (const auto& size : sizes) {
            CDib picture, before;
            makeWithCopy(picture, before, 7, 3, bits);
            MessageRecorder messages;
            resizer.Resample(picture, size[0], size[1], kResampleBilinear);
            expectSamePicture(picture, before);
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}

// The result keeps the picture's headers but for its width and height, its
// colour table and its colour count, growing or shrinking.
TEST(ResampleFrame, KeepsHeadersAndColourTable) {
    for (uint8_t bits : {24, 8, 4, 1}) {
        const int32_t sizes[][2] = {{30, 2}, {3, 1}};
        for (const auto& size : sizes) {
            CDib picture, before;
            makeWithCopy(picture, before, 9, 4, bits);
            resizer.Resample(picture, size[0], size[1], kResampleBilinear);
            const BitmapInfoHeader& h = picture.GetInfoHeader();
            const BitmapInfoHeader& b = before.GetInfoHeader();
            EXPECT_EQ(h.biWidth, size[0]);
            EXPECT_EQ(h.biHeight, size[1]);
            EXPECT_EQ(h.biBitCount, b.biBitCount);
            EXPECT_EQ(h.biSizeImage, b.biSizeImage);  // not brought up to date, as the record's reallocation leaves it
            EXPECT_EQ(h.biClrUsed, b.biClrUsed);
            EXPECT_EQ(picture.GetFileHeader().bfSize, before.GetFileHeader().bfSize);
            ASSERT_EQ(picture.GetColors(), before.GetColors());
            if (bits != 24) {
                EXPECT_EQ(0, std::memcmp(picture.GetColorTable(), before.GetColorTable(),
                                         picture.GetColors() * sizeof(RgbQuad)));
            }
            EXPECT_TRUE(picture.IsValid());
            EXPECT_EQ(picture.GetPixelBytes(), CDib::RowBytes(size[0], bits) * size[1]);
        }
    }
}

}  // namespace
}  // namespace ombrel::test
