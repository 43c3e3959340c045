// The 24-bit branch: sampling positions, weights and truncation on worked
// values small enough to check by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Pictures.h"
#include "resample/ImageResizer.h"

namespace ombrel::test {
namespace {

const CImageResizer resizer;

// The grey level of every pixel, row by row in memory order.
std::vector<std::vector<uint8_t>> greyRows(const CDib& picture) {
    std::vector<std::vector<uint8_t>> rows(picture.GetHeight());
    for (int32_t r = 0; r < picture.GetHeight(); ++r)
        for (int32_t c = 0; c < picture.GetWidth(); ++c) {
            const uint8_t* p = pixel24(picture, r, c);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "row " << r << " column " << c;
            rows[r].push_back(p[0]);
        }
    return rows;
}

struct PickCase {
    int32_t sourceWidth;
    int32_t targetWidth;
    std::vector<int32_t> columns;
};

// Each source column carries its own number, so the result names the column
// picked. The same rule picks rows (checked in the row test below).
TEST(Resample24Nearest, PicksColumnsFromTheFarEnd) {
    const PickCase cases[] = {
        {4, 2, {1, 3}},       {5, 3, {1, 3, 4}},       {2, 4, {0, 0, 1, 1}},
        {3, 5, {0, 1, 1, 2, 2}}, {10, 4, {2, 4, 7, 9}},
    };
    for (const auto& c : cases) {
        CDib picture;
        make24(picture, c.sourceWidth, 1, [](int32_t, int32_t col, int k) { return col * 10 + k; });
        resizer.Resample(picture, c.targetWidth, 1, kResampleNearest);
        ASSERT_EQ(picture.GetWidth(), c.targetWidth);
        for (int32_t i = 0; i < c.targetWidth; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pixel24(picture, 0, i)[k], c.columns[i] * 10 + k)
                    << c.sourceWidth << " -> " << c.targetWidth << ", column " << i;
    }
}

// 1024 / 400 rounded to single precision is 2.5599999...; row 374 lies at
// 25 rows from the last, 25 * 2.5599999 = 63.999.. so it takes source row
// 1023 - 63 = 960, where the exact quotient would give 959.
TEST(Resample24Nearest, SinglePrecisionScalePicksTheRow) {
    CDib picture;
    make24(picture, 1, 1024, [](int32_t r, int32_t, int k) { return k == 0 ? r & 0xFF : r >> 8; });
    resizer.Resample(picture, 1, 400, kResampleNearest);
    const uint8_t* p = pixel24(picture, 374, 0);
    EXPECT_EQ(p[0] | (p[1] << 8), 960);
}

TEST(Resample24Bilinear, TwoByTwoToThreeByThreeTruncates) {
    CDib picture;
    makeGrey24(picture, {{0, 90}, {30, 120}});
    resizer.Resample(picture, 3, 3, kResampleBilinear);
    const std::vector<std::vector<uint8_t>> expected = {{0, 90, 90}, {30, 39, 99}, {30, 59, 120}};
    EXPECT_EQ(greyRows(picture), expected);
}

// Weights rounded to single precision and a truncated sum take one level off
// a flat area in three places.
TEST(Resample24Bilinear, FlatAreaLosesOneLevelInThreePixels) {
    CDib picture;
    make24(picture, 3, 3, [](int32_t, int32_t, int) { return 200; });
    resizer.Resample(picture, 5, 5, kResampleBilinear);
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c) {
            const bool lower = (r == 1 && c == 2) || (r == 2 && c == 1) || (r == 2 && c == 2);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pixel24(picture, r, c)[k], lower ? 199 : 200) << "row " << r << " column " << c;
        }
}

// Both scales are rounded side by side; an optimiser that drops the roundings
// (g++ 12's SLP vectoriser does) makes this pixel 254.
TEST(Resample24Bilinear, FlatAreaKeepsItsLevelWhereTheRoundedScalesSaySo) {
    CDib picture;
    make24(picture, 2, 3, [](int32_t, int32_t, int) { return 255; });
    resizer.Resample(picture, 15, 9, kResampleBilinear);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pixel24(picture, 5, 9)[k], 255);
}

TEST(Resample24Bilinear, HalvingPicksEverySecondPixelExactly) {
    CDib picture;
    make24(picture, 600, 800, [](int32_t r, int32_t c, int k) { return (r * 7 + c * 13 + k * 101) & 0xFF; });
    CDib source;
    source.CopyFrom(&picture);
    resizer.Resample(picture, 300, 400, kResampleBilinear);
    for (int32_t r = 0; r < 400; ++r)
        for (int32_t c = 0; c < 300; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(pixel24(picture, r, c)[k], pixel24(source, 2 * r + 1, 2 * c + 1)[k])
                    << "row " << r << " column " << c;
}

// A 1-pixel-wide picture has no neighbour column: every pixel is its anchor.
TEST(Resample24Bilinear, OnePixelWideCopiesTheAnchors) {
    CDib picture;
    makeGrey24(picture, {{10}, {200}, {40}});
    resizer.Resample(picture, 2, 5, kResampleBilinear);
    // Rows from the far end with sy = 0.6: anchors 0, 1, 1, 2, 2.
    const std::vector<std::vector<uint8_t>> expected = {{10, 10}, {200, 200}, {200, 200}, {40, 40}, {40, 40}};
    EXPECT_EQ(greyRows(picture), expected);
}

struct SizeCase {
    int32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
};

TEST(Resample24, UnchangedSizeIsAnExactCopy) {
    for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
        CDib picture;
        make24(picture, 7, 5, [](int32_t r, int32_t c, int k) { return (r * 31 + c * 17 + k * 90) & 0xFF; });
        CDib source;
        source.CopyFrom(&picture);
        resizer.Resample(picture, 7, 5, method);
        ASSERT_EQ(picture.GetPixelBytes(), source.GetPixelBytes());
        EXPECT_EQ(0, std::memcmp(picture.GetPixels(), source.GetPixels(), source.GetPixelBytes()))
            << "method " << method;
    }
}

TEST(Resample24, LastRowAndColumnTakeTheLastSourcePixel) {
    const SizeCase cases[] = {{5, 4, 13, 11}, {13, 11, 5, 4}, {3, 7, 8, 2}, {1, 1, 6, 3}};
    for (int32_t method : {kResampleNearest, kResampleBilinear}) {
        for (const auto& s : cases) {
            CDib picture;
            make24(picture, s.sourceWidth, s.sourceHeight,
                   [](int32_t r, int32_t c, int k) { return (r * 40 + c * 11 + k) & 0xFF; });
            CDib source;
            source.CopyFrom(&picture);
            resizer.Resample(picture, s.targetWidth, s.targetHeight, method);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(pixel24(picture, s.targetHeight - 1, s.targetWidth - 1)[k],
                          pixel24(source, s.sourceHeight - 1, s.sourceWidth - 1)[k])
                    << "method " << method << ", " << s.targetWidth << " x " << s.targetHeight;
        }
    }
}

// Every method writes the fill bytes of every row as 0, whatever the rows
// held before (a picture read from a file may carry anything there).
TEST(Resample24, FillBytesAreZero) {
    struct Case {
        int32_t targetWidth;
        uint32_t fillBytes;
    } const cases[] = {{300, 0}, {301, 1}, {302, 2}, {303, 3}};
    for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
        for (const auto& c : cases) {
            for (int32_t sourceWidth : {c.targetWidth, 999, 50}) {
                CDib picture;
                make24(picture, sourceWidth, 3, [](int32_t, int32_t, int) { return 0xEE; });
                std::memset(picture.GetPixels(), 0xEE, picture.GetPixelBytes());
                resizer.Resample(picture, c.targetWidth, 3, method);
                const uint32_t stride = CDib::RowBytes(c.targetWidth, 24);
                ASSERT_EQ(stride, 3 * c.targetWidth + c.fillBytes);
                for (int32_t r = 0; r < 3; ++r)
                    for (uint32_t i = 3 * c.targetWidth; i < stride; ++i)
                        EXPECT_EQ(picture.GetPixels()[r * stride + i], 0)
                            << "method " << method << ", " << sourceWidth << " -> " << c.targetWidth;
            }
        }
    }
}

TEST(Resample24, UnknownMethodGivesABlackPictureOfTheTargetSize) {
    for (int32_t method : {0, 4, -1}) {
        for (const SizeCase& s : {SizeCase{6, 4, 9, 5}, SizeCase{6, 4, 3, 2}}) {
            CDib picture;
            make24(picture, s.sourceWidth, s.sourceHeight, [](int32_t, int32_t, int) { return 77; });
            resizer.Resample(picture, s.targetWidth, s.targetHeight, method);
            EXPECT_TRUE(picture.IsValid());
            EXPECT_EQ(picture.GetWidth(), s.targetWidth);
            EXPECT_EQ(picture.GetHeight(), s.targetHeight);
            ASSERT_EQ(picture.GetPixelBytes(), CDib::RowBytes(s.targetWidth, 24) * s.targetHeight);
            for (int64_t i = 0; i < picture.GetPixelBytes(); ++i)
                ASSERT_EQ(picture.GetPixels()[i], 0) << "method " << method;
        }
    }
}

TEST(Resample24, UnknownMethodAtTheSameSizeKeepsThePixels) {
    CDib picture;
    make24(picture, 5, 3, [](int32_t r, int32_t c, int k) { return r * 50 + c * 9 + k; });
    CDib source;
    source.CopyFrom(&picture);
    resizer.Resample(picture, 5, 3, 7);
    EXPECT_EQ(0, std::memcmp(picture.GetPixels(), source.GetPixels(), source.GetPixelBytes()));
}

}  // namespace
}  // namespace ombrel::test
