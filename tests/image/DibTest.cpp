/*
 * Checks the arithmetic and memory handling of a picture record: row and block sizes, colour
 * count, deep copies and reallocation. Block sizes are computed in 64 bits from signed sizes, and
 * a request that cannot be met leaves a record that is not valid, has no pixels and still reports
 * the sizes asked for. Several tests make such a record on purpose with Reallocate and then copy
 * it. A MessageRecorder, where present, shows whether a failure was reported or stayed silent.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "image/Dib.h"
#include "support/MessageRecorder.h"

namespace ombrel {
namespace {

struct StrideCase {
    int32_t width;
    uint8_t bits;
    uint32_t stride;
};

// Rows round up to four bytes: 301 x 3 = 903 gives 904, and 33 one-bit pixels need 5 bytes, so 8.
// Depth 2 is counted as a whole byte per pixel, hence 300 for 300 pixels.
TEST(DibRowBytes, FollowsTheStrideRule) {
    const StrideCase cases[] = {
        {1, 1, 4},   {1, 4, 4},   {1, 8, 4},   {1, 16, 4},  {1, 24, 4},   {1, 32, 4},
        {300, 24, 900}, {301, 24, 904}, {9, 1, 4}, {33, 1, 8}, {5, 4, 4},  {7, 16, 16},
        {300, 2, 300},  {0, 24, 0},   {302, 24, 908}, {303, 24, 912},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDib::RowBytes(c.width, c.bits), c.stride) << c.width << " px at " << int(c.bits);
}

TEST(DibRowBytes, Wide64BitValueDoesNotWrap) {
    // The result, 8589934588, needs more than 32 bits.
    EXPECT_EQ(CDib::RowBytes64(0x7FFFFFFF, 32), int64_t{0x7FFFFFFF} * 4);
}

TEST(DibBlockBytes, ProductBeyond64BitsSaturatesInsteadOfWrapping) {
    struct Case {
        int32_t width;
        uint8_t bits;
        int32_t height;
        int64_t bytes;
    };
    constexpr int32_t kMax = 0x7FFFFFFF;
    constexpr int32_t kMin = INT32_MIN;
    // At 8 bits a row of 2^31 - 1 rounds up to 2^31 bytes, and that many rows still stay below
    // 2^63. At 24 bits a row is about 6.4 billion bytes and the product passes 2^63, so it
    // saturates towards the sign of the true product: two negative sides give INT64_MAX.
    const Case cases[] = {
        {301, 24, 2, 904 * 2},
        {kMax, 8, kMax, (int64_t{kMax} + 1) * kMax},  // fits in 64 bits
        {kMax, 24, kMax, INT64_MAX},
        {kMax, 32, kMax, INT64_MAX},
        {kMax, 24, kMin, INT64_MIN},
        {kMin, 24, kMax, INT64_MIN},
        {kMin, 32, kMin, INT64_MAX},
        {-4, 24, 7, -12 * 7},
        {kMax, 24, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDib::BlockBytes64(c.width, c.bits, c.height), c.bytes)
            << c.width << " x " << c.height << " at " << int(c.bits);
}

TEST(DibCopyFrom, RefusedRecordOfClaimedEnormousSizeCopiesSafely) {
    // A reader that refuses a file keeps the sizes it claimed; the copy must
    // compute its block size without overflow and refuse it.
    test::MessageRecorder recorder;
    CDib source;
    source.CreateBlank(1, 1, 24);
    // At 16 bits the block is 2^32 bytes a row times 2^31 - 1 rows, just under 2^63.
    source.Reallocate(0x7FFFFFFF, 0x7FFFFFFF, 16);  // 24-bit rows of it overflow 64 bits
    ASSERT_FALSE(source.IsValid());
    CDib copy;
    copy.CopyFrom(&source);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetPixels(), nullptr);
    // Converting a record without pixels must neither touch memory nor make it valid.
    copy.ConvertTo24Bit();
    EXPECT_FALSE(copy.IsValid());
}

TEST(DibColorCount, UsesClrUsedThenTheDepth) {
    struct Case {
        uint16_t bits;
        uint32_t clrUsed;
        uint32_t expected;
    } const cases[] = {{8, 5, 5},    {1, 0, 2},    {4, 0, 16},   {8, 0, 256},
                       {16, 0, 0},   {24, 0, 0},   {32, 0, 0},   {24, 300, 300}};
    for (const auto& c : cases) {
        CDib dib;
        dib.CreateBlank(1, 1, 24);
        // The rule reads the info header alone; CreateBlank gives one to set.
        auto& header = const_cast<BitmapInfoHeader&>(dib.GetInfoHeader());
        header.biBitCount = c.bits;
        header.biClrUsed = c.clrUsed;
        // A non-zero biClrUsed wins at any depth, even 24 bits. With zero, depths 1, 4 and 8 give
        // 2, 16 and 256, and the deeper ones 0.
        EXPECT_EQ(dib.GetColorCount(), c.expected) << c.bits << " bits, clrUsed " << c.clrUsed;
    }
}

TEST(DibCopyFrom, NoSourceOnlyClearsValidity) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(3, 2, 24));
    uint8_t* pixels = dib.GetPixels();
    dib.CopyFrom(nullptr);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetPixels(), pixels);
}

TEST(DibCopyFrom, IsDeepAndKeepsHeadersAndTable) {
    CDib source;
    ASSERT_TRUE(source.CreateBlank(5, 3, 8, 4));
    source.GetColorTable()[3] = RgbQuad{1, 2, 3, 0};
    // A row of 5 pixels is padded to 8 bytes, so this numbers all 24 bytes, padding included.
    for (int i = 0; i < 8 * 3; ++i) source.GetPixels()[i] = static_cast<uint8_t>(i);

    CDib copy;
    copy.CopyFrom(&source);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.GetWidth(), 5);
    EXPECT_EQ(copy.GetBitCount(), 8);
    EXPECT_EQ(copy.GetColors(), 4u);
    EXPECT_EQ(copy.GetInfoHeader().biClrUsed, 4u);
    ASSERT_NE(copy.GetColorTable(), nullptr);
    EXPECT_NE(copy.GetColorTable(), source.GetColorTable());
    // RgbQuad is filled in the order blue, green, red, so the third value is red.
    EXPECT_EQ(copy.GetColorTable()[3].rgbRed, 3);
    ASSERT_NE(copy.GetPixels(), source.GetPixels());
    EXPECT_EQ(std::memcmp(copy.GetPixels(), source.GetPixels(), 24), 0);
}

TEST(DibCopyFrom, TwentyFourBitCopyHasAnEmptyPresentTable) {
    CDib source;
    ASSERT_TRUE(source.CreateBlank(2, 2, 24));
    EXPECT_EQ(source.GetColorTable(), nullptr);
    CDib copy;
    copy.CopyFrom(&source);
    // The source has no table, yet its copy has one with no entries. A non-null table therefore
    // does not mean there are colours to read; GetColors tells that.
    EXPECT_NE(copy.GetColorTable(), nullptr);
    EXPECT_EQ(copy.GetColors(), 0u);
}

TEST(DibCopyFrom, InvalidSourceGivesInvalidCopyWithItsSizes) {
    CDib source;
    source.CreateBlank(4, 4, 24);
    // The row is -12 bytes, so the block would be -84.
    source.Reallocate(-4, 7, 24);  // fails: negative block size
    ASSERT_FALSE(source.IsValid());
    CDib copy;
    copy.CopyFrom(&source);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.GetWidth(), -4);
    EXPECT_EQ(copy.GetHeight(), 7);
}

TEST(DibCopyFrom, HeightZeroKeepsValidityAndNegativeHeightFails) {
    test::MessageRecorder recorder;
    CDib empty;
    ASSERT_TRUE(empty.CreateBlank(10, 0, 24));
    CDib copy;
    copy.CopyFrom(&empty);
    // No rows means a block of 0 bytes, which counts as success and raises no message.
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.GetPixelBytes(), 0);
    EXPECT_TRUE(recorder.messages.empty());

    CDib negative;
    negative.CreateBlank(10, -2, 24);  // a block of negative size cannot be had
    ASSERT_FALSE(negative.IsValid());
    CDib copy2;
    copy2.CopyFrom(&negative);
    EXPECT_FALSE(copy2.IsValid());
    EXPECT_EQ(copy2.GetPixels(), nullptr);
    // CreateBlank and CopyFrom both fail while the recorder listens, yet there is exactly one
    // message between them.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "内存分配失败");
}

TEST(DibReallocate, SameSizeChangesNothing) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(3, 3, 24));
    dib.GetPixels()[0] = 77;
    // Equal width and height return true before the depth counts: 8 is asked for, and the picture
    // stays at 24 bits with its pixels. Reallocate cannot be used to change the depth alone.
    EXPECT_TRUE(dib.Reallocate(3, 3, 8));
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetPixels()[0], 77);
}

TEST(DibReallocate, NewSizeIsZeroFilledAndKeepsOtherHeaders) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(7, 5, 24));
    // Non-zero everywhere, so bytes carried over from the old block would show after the
    // reallocation.
    std::memset(dib.GetPixels(), 0xAB, static_cast<size_t>(dib.GetPixelBytes()));
    const uint32_t sizeImage = dib.GetInfoHeader().biSizeImage;
    ASSERT_TRUE(dib.Reallocate(300, 400, 24));
    EXPECT_EQ(dib.GetPixelBytes(), 900 * 400);
    for (int64_t i = 0; i < dib.GetPixelBytes(); ++i) ASSERT_EQ(dib.GetPixels()[i], 0) << i;
    EXPECT_EQ(dib.GetInfoHeader().biWidth, 300);
    EXPECT_EQ(dib.GetInfoHeader().biHeight, 400);
    EXPECT_EQ(dib.GetInfoHeader().biBitCount, 24);
    // biSizeImage is left as it was and does not follow the new size.
    EXPECT_EQ(dib.GetInfoHeader().biSizeImage, sizeImage);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
}

TEST(DibReallocate, BlockBeyondTheCapFailsSilently) {
    test::MessageRecorder recorder;
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(2, 2, 24));
    EXPECT_FALSE(dib.Reallocate(100000, 100000, 24));  // 30 GB: refused, not wrapped
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetPixels(), nullptr);
    // The refused width stays in the record, so sizes may be relied on only while IsValid holds.
    EXPECT_EQ(dib.GetWidth(), 100000);
    EXPECT_TRUE(recorder.messages.empty());
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Photo-sized blocks come from a different allocator than small ones; the
// record must not be able to tell.
TEST(DibLargeBlocks, AreZeroFilledCopiedAndReleasedLikeSmallOnes) {
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(1600, 1200, 24));  // 5.8 MB
    const size_t bytes = static_cast<size_t>(picture.GetPixelBytes());
    // Samples the block to save time. The odd step makes the samples fall on varying offsets
    // within a row.
    for (size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(picture.GetPixels()[i], 0) << i;
    for (size_t i = 0; i < bytes; ++i) picture.GetPixels()[i] = static_cast<uint8_t>(i * 7);

    CDib copy;
    copy.CopyFrom(&picture);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_EQ(std::memcmp(copy.GetPixels(), picture.GetPixels(), bytes), 0);

    // The copy holds non-zero bytes by now, so zeros afterwards show that the larger block was
    // cleared. Rows are 1700 x 3 = 5100 bytes, already a multiple of four.
    ASSERT_TRUE(copy.Reallocate(1700, 1300, 24));
    const size_t grown = static_cast<size_t>(copy.GetPixelBytes());
    EXPECT_EQ(grown, size_t{5100} * 1300);
    for (size_t i = 0; i < grown; i += 4093) ASSERT_EQ(copy.GetPixels()[i], 0) << i;
    // The sampling step does not land on the last byte, so it is checked by itself.
    EXPECT_EQ(copy.GetPixels()[grown - 1], 0);
}

}  // namespace
}  // namespace ombrel
