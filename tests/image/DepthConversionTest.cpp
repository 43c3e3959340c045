/*
 * Checks the conversion of a picture to 24 bits by comparing raw bytes: pixels come out blue,
 * green, red, in rows padded to four bytes. Tests build a record with CreateBlank, write packed
 * pixels and, for the palette depths, colour table entries, then convert and read the block back
 * through the record. The later tests cover a depth with no colour rule, a record with no pixels
 * and a block that cannot be had.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/Dib.h"

namespace ombrel {
namespace {

// A one-row picture of the given depth whose first row starts with `bytes`.
void makeRow(CDib& dib, int32_t width, uint8_t bits, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(dib.CreateBlank(width, 1, bits));
    // The copy is unchecked, so bytes must fit the row: 8 for two 24-bit pixels, 4 for one 16-bit
    // pixel.
    std::memcpy(dib.GetPixels(), bytes.data(), bytes.size());
}

std::vector<uint8_t> firstBytes(const CDib& dib, size_t n) {
    return std::vector<uint8_t>(dib.GetPixels(), dib.GetPixels() + n);
}

TEST(DepthConversion, TwentyFourBitIsLeftAlone) {
    CDib dib;
    makeRow(dib, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8});
    const uint8_t* before = dib.GetPixels();
    dib.ConvertTo24Bit();
    EXPECT_EQ(dib.GetPixels(), before);
    EXPECT_EQ(firstBytes(dib, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// 16-bit pixels are little-endian 5-6-5 and each field is shifted up without filling the low bits:
// 31 becomes 248 and 63 becomes 252, not 255.
TEST(DepthConversion, DirectColourPixels) {
    struct Case {
        uint8_t bits;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    } const cases[] = {
        {16, {0x1F, 0x00}, {248, 0, 0}},
        {16, {0xE0, 0x07}, {0, 252, 0}},
        {16, {0x00, 0xF8}, {0, 0, 248}},
        {16, {0xFF, 0xFF}, {248, 252, 248}},
        {32, {10, 20, 30, 40}, {10, 20, 30}},
    };
    for (const auto& c : cases) {
        CDib dib;
        makeRow(dib, 1, c.bits, c.in);
        dib.ConvertTo24Bit();
        ASSERT_TRUE(dib.IsValid());
        EXPECT_EQ(dib.GetBitCount(), 24);
        // The fourth byte is row padding, so the fourth source byte of a 32-bit pixel (40) must
        // not survive there.
        EXPECT_EQ(firstBytes(dib, 4), (std::vector<uint8_t>{c.out[0], c.out[1], c.out[2], 0}))
            << int(c.bits) << "-bit " << int(c.in[0]) << "," << int(c.in[1]);
    }
}

TEST(DepthConversion, OneBitRowThroughTheTable) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(8, 1, 1));
    dib.GetColorTable()[1] = RgbQuad{255, 255, 255, 0};
    // 0xA0 is 10100000 and the top bit is the leftmost pixel, so columns 0 and 2 use entry 1.
    dib.GetPixels()[0] = 0xA0;
    dib.ConvertTo24Bit();
    const int white[8] = {1, 0, 1, 0, 0, 0, 0, 0};
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(dib.GetPixels()[3 * j + k], white[j] ? 255 : 0) << j;
}

TEST(DepthConversion, FourBitNibblesAndIndicesBeyondTheTable) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(4, 1, 4, 13));  // entries 0..12
    dib.GetColorTable()[3] = RgbQuad{3, 33, 133, 0};
    dib.GetColorTable()[12] = RgbQuad{12, 112, 212, 0};
    // The high nibble comes first: 0x3C is entry 3, then entry 12.
    dib.GetPixels()[0] = 0x3C;
    dib.GetPixels()[1] = 0xDF;  // 13 and 15 name no entry: black
    dib.ConvertTo24Bit();
    EXPECT_EQ(firstBytes(dib, 12), (std::vector<uint8_t>{3, 33, 133, 12, 112, 212, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dib.GetColors(), 0u);
    EXPECT_EQ(dib.GetInfoHeader().biClrUsed, 0u);
    EXPECT_NE(dib.GetColorTable(), nullptr);  // kept, though no longer counted
}

TEST(DepthConversion, OddWidthRowsEndInZeroPadding) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(301, 2, 8));
    // Every entry is white, so a zero byte can only be padding: 301 x 3 = 903 bytes, padded to
    // 904.
    for (int i = 0; i < 256; ++i) dib.GetColorTable()[i] = RgbQuad{0xFF, 0xFF, 0xFF, 0};
    dib.ConvertTo24Bit();
    ASSERT_EQ(dib.GetPixelBytes(), 904 * 2);
    EXPECT_EQ(dib.GetPixels()[902], 0xFF);
    EXPECT_EQ(dib.GetPixels()[903], 0);
    EXPECT_EQ(dib.GetPixels()[904 + 903], 0);
}

TEST(DepthConversion, DepthWithoutColourRuleGivesBlack) {
    CDib dib;
    makeRow(dib, 3, 2, {0xFF, 0xFF, 0xFF, 0xFF});
    dib.ConvertTo24Bit();
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(firstBytes(dib, 12), std::vector<uint8_t>(12, 0));
}

TEST(DepthConversion, EmptyRecordBecomesAnEmptyTwentyFourBitRecord) {
    CDib dib;
    dib.ConvertTo24Bit();
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetInfoHeader().biBitCount, 24);
    EXPECT_EQ(dib.GetColors(), 0u);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetPixelBytes(), 0);
}

TEST(DepthConversion, NegativeHeightIsAMemoryFailure) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(2, 2, 8));
    dib.Reallocate(2, -2, 8);
    dib.ExpandPixelsTo24Bit(16, 2, -2);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetPixels(), nullptr);
    // A failed expansion must not claim 24 bits.
    EXPECT_EQ(dib.GetBitCount(), 8);
}

}  // namespace
}  // namespace ombrel
