// The 8-, 4- and 1-bit branches: nearest neighbour on colour indices, with
// the 8-bit grid anchored at the far end and the packed grids at the start.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Pictures.h"
#include "resample/ImageResizer.h"

namespace ombrel::test {
namespace {

const CImageResizer resizer;

// A one-row palette picture whose pixel c has index c mod (the depth's
// colour count), packed as the depth stores it.
void makeNumberedRow(CDib& picture, int32_t width, uint8_t bits) {
    ASSERT_TRUE(picture.CreateBlank(width, 1, bits));
    const int32_t colors = 1 << bits;
    for (int32_t c = 0; c < width; ++c) {
        const uint8_t index = static_cast<uint8_t>(c % colors);
        uint8_t* pixels = picture.GetPixels();
        switch (bits) {
            case 8: pixels[c] = index; break;
            case 4: pixels[c / 2] |= (c % 2 == 0) ? index << 4 : index; break;
            default: pixels[c / 8] |= index << (7 - c % 8); break;
        }
    }
}

struct PickCase {
    int32_t sourceWidth, targetWidth;
    std::vector<int32_t> farEnd;  // 8 bits
    std::vector<int32_t> start;   // 4 and 1 bits
};

TEST(ResamplePalette, PicksColumnsByTheDepthsGrid) {
    const PickCase cases[] = {
        {4, 2, {1, 3}, {0, 2}},
        {5, 3, {1, 3, 4}, {0, 1, 3}},
        {7, 3, {2, 4, 6}, {0, 2, 4}},
        {2, 4, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {3, 5, {0, 1, 1, 2, 2}, {0, 0, 1, 1, 2}},
        {3, 1, {2}, {0}},
    };
    for (const auto& c : cases) {
        for (uint8_t bits : {8, 4}) {
            CDib picture;
            makeNumberedRow(picture, c.sourceWidth, bits);
            resizer.Resample(picture, c.targetWidth, 1, kResampleBilinear);
            const std::vector<int32_t>& expected = bits == 8 ? c.farEnd : c.start;
            for (int32_t i = 0; i < c.targetWidth; ++i)
                EXPECT_EQ(indexAt(picture, 0, i), expected[i])
                    << int(bits) << " bits, " << c.sourceWidth << " -> " << c.targetWidth << ", column " << i;
        }
    }
}

// A 1-bit row can only number columns by parity; a wide row of alternating
// bits still tells the picks apart where they differ in parity.
TEST(ResamplePalette, OneBitPicksColumnsFromTheStart) {
    const PickCase cases[] = {{5, 3, {}, {0, 1, 3}}, {7, 3, {}, {0, 2, 4}}, {3, 5, {}, {0, 0, 1, 1, 2}}};
    for (const auto& c : cases) {
        CDib picture;
        makeNumberedRow(picture, c.sourceWidth, 1);
        resizer.Resample(picture, c.targetWidth, 1, kResampleNearest);
        for (int32_t i = 0; i < c.targetWidth; ++i)
            EXPECT_EQ(indexAt(picture, 0, i), c.start[i] % 2) << c.sourceWidth << " -> " << c.targetWidth;
    }
}

// 4 x 4 to 2 x 2: the 8-bit grid takes rows and columns 1 and 3, the packed
// grids rows and columns 0 and 2.
TEST(ResamplePalette, FourByFourToTwoByTwo) {
    for (uint8_t bits : {8, 4, 1}) {
        CDib picture;
        ASSERT_TRUE(picture.CreateBlank(4, 4, bits));
        const int32_t mask = (1 << bits) - 1;
        // Index of (r, c): distinct for 8 and 4 bits; a checker of rows for 1 bit.
        auto index = [&](int32_t r, int32_t c) { return bits == 1 ? (r * 3 + c) % 2 : (r * 4 + c) & mask; };
        const uint32_t stride = CDib::RowBytes(4, bits);
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c) {
                uint8_t* row = picture.GetPixels() + r * stride;
                if (bits == 8) row[c] = index(r, c);
                else if (bits == 4) row[c / 2] |= index(r, c) << (c % 2 ? 0 : 4);
                else row[0] |= index(r, c) << (7 - c);
            }
        resizer.Resample(picture, 2, 2, kResampleBilinear);
        const int32_t first = bits == 8 ? 1 : 0;
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 2; ++c)
                EXPECT_EQ(indexAt(picture, r, c), index(first + 2 * r, first + 2 * c))
                    << int(bits) << " bits, row " << r << " column " << c;
    }
}

struct PackingCase {
    uint8_t bits;
    int32_t sourceWidth;
    std::vector<uint8_t> source;
    int32_t targetWidth;
    std::vector<uint8_t> stride;  // the whole destination row, fill bytes included
};

TEST(ResamplePalette, PacksPixelsFromTheHighBitsAndZeroesTheRest) {
    const PackingCase cases[] = {
        {4, 4, {0x12, 0x34}, 2, {0x13, 0, 0, 0}},
        {4, 4, {0x12, 0x34}, 3, {0x12, 0x30, 0, 0}},
        {1, 8, {0xAA}, 4, {0xF0, 0, 0, 0}},
        {1, 8, {0xAA}, 8, {0xAA, 0, 0, 0}},
        {1, 3, {0xA0}, 12, {0xF0, 0xF0, 0, 0}},  // columns 0,0,0,0, 1,1,1,1, 2,2,2,2
        {8, 3, {7, 8, 9}, 5, {7, 8, 8, 9, 9, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        CDib picture;
        makePalette(picture, c.sourceWidth, c.bits, {c.source});
        // Whatever the source's fill bytes held, the destination's are 0.
        std::memset(picture.GetPixels() + c.source.size(), 0xFF,
                    CDib::RowBytes(c.sourceWidth, c.bits) - c.source.size());
        resizer.Resample(picture, c.targetWidth, 1, kResampleBilinear);
        ASSERT_EQ(picture.GetPixelBytes(), static_cast<int64_t>(c.stride.size()));
        EXPECT_EQ(std::vector<uint8_t>(picture.GetPixels(), picture.GetPixels() + c.stride.size()), c.stride)
            << int(c.bits) << " bits, " << c.sourceWidth << " -> " << c.targetWidth;
    }
}

// 1000 / 300 rounded to single precision is 3.3333332...: destination column
// 3 of a packed picture takes source column 9 (an exact quotient gives 10),
// and column 296 of an 8-bit picture takes 999 - trunc(3 * 3.33..) = 990.
TEST(ResamplePalette, SinglePrecisionScalePicksTheColumn) {
    struct Case {
        uint8_t bits;
        int32_t column;
        int32_t expected;
    } const cases[] = {{8, 296, 990}, {4, 3, 9}, {1, 3, 9}};
    for (const auto& c : cases) {
        CDib picture;
        makeNumberedRow(picture, 1000, c.bits);
        resizer.Resample(picture, 300, 1, kResampleBilinear);
        const int32_t colors = 1 << c.bits;
        EXPECT_EQ(indexAt(picture, 0, c.column), c.expected % colors) << int(c.bits) << " bits";
        if (c.bits != 8) {
            EXPECT_NE(indexAt(picture, 0, c.column), 10 % colors);
        }
    }
}

TEST(ResamplePalette, KeepsTheColourTableWhateverTheMethod) {
    for (uint8_t bits : {8, 4, 1}) {
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic, 0}) {
            CDib picture;
            makePalette(picture, 9, bits, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, 2);
            resizer.Resample(picture, 4, 7, method);
            ASSERT_EQ(picture.GetColors(), 2u);
            EXPECT_EQ(picture.GetInfoHeader().biClrUsed, 2u);
            EXPECT_EQ(picture.GetBitCount(), bits);
            EXPECT_EQ(picture.GetInfoHeader().biBitCount, bits);
            for (uint8_t i = 0; i < 2; ++i) {
                EXPECT_EQ(picture.GetColorTable()[i].rgbBlue, i);
                EXPECT_EQ(picture.GetColorTable()[i].rgbGreen, 255 - i);
            }
        }
    }
}

TEST(ResamplePalette, UnchangedSizeReproducesEveryIndex) {
    for (uint8_t bits : {8, 4, 1}) {
        const size_t rowBytes = (13 * bits + 7) / 8;
        std::vector<std::vector<uint8_t>> rows(3);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t i = 0; i < rowBytes; ++i) rows[r].push_back(static_cast<uint8_t>(0x9D * (r * 16 + i + 1)));
        // The last byte's unused bits are 0, as a row's stored bits beyond its pixels are.
        for (auto& row : rows) row.back() &= static_cast<uint8_t>(0xFF << (rowBytes * 8 - 13 * bits));
        CDib picture;
        makePalette(picture, 13, bits, rows);
        CDib source;
        source.CopyFrom(&picture);
        resizer.Resample(picture, 13, 3, kResampleBilinear);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t c = 0; c < 13; ++c)
                EXPECT_EQ(indexAt(picture, r, c), indexAt(source, r, c)) << int(bits) << " bits";
    }
}

}  // namespace
}  // namespace ombrel::test
