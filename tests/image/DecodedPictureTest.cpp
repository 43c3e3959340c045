#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "image/Dib.h"

namespace ombrel {
namespace {

// A decode of width x height rows, each byte set to `fill`; the block has
// `spare` bytes beyond what the rows need, as a decoder may allocate.
CDib::DecodedPicture decodedRows(int32_t width, int32_t height, uint8_t fill, int64_t spare = 0) {
    CDib::DecodedPicture d;
    d.result = 0;
    d.blockBytes = CDib::BlockBytes64(width, 24, height) + spare;
    d.block = CDib::AllocatePixels(d.blockBytes, /*zeroFill=*/false);
    std::memset(d.block.get(), fill, size_t(d.blockBytes));
    d.width = width;
    d.height = height;
    return d;
}

TEST(DibTakeDecodedPicture, BecomesThe24BitPictureWithTheDecodedHeaders) {
    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(5, 5, 8));  // a table and a block to replace
    CDib::DecodedPicture d = decodedRows(3, 2, 0x5A, /*spare=*/8);
    const uint8_t* rows = d.block.get();
    dib.TakeDecodedPicture(std::move(d));

    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetPixels(), rows);  // taken over, not copied
    EXPECT_EQ(dib.GetPixelBytes(), 3 * 2 * 3 + 2 * 3 + 8);
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.GetColors(), 0u);
    const BitmapFileHeader& f = dib.GetFileHeader();
    EXPECT_EQ(f.bfType, kBmpSignature);
    EXPECT_EQ(f.bfSize, 72u);  // 54 + 3 x 3 x 2: the rows without their padding
    EXPECT_EQ(f.bfOffBits, 54u);
    const BitmapInfoHeader& i = dib.GetInfoHeader();
    EXPECT_EQ(i.biSize, 40u);
    EXPECT_EQ(i.biWidth, 3);
    EXPECT_EQ(i.biHeight, 2);
    EXPECT_EQ(i.biPlanes, 1);
    EXPECT_EQ(i.biBitCount, 24);
    EXPECT_EQ(i.biCompression, kBiRgb);
    EXPECT_EQ(i.biSizeImage, 0u);
    EXPECT_EQ(i.biXPelsPerMeter, 1024);
    EXPECT_EQ(i.biYPelsPerMeter, 768);
    EXPECT_EQ(i.biClrUsed, 0u);
}

// A failed decode, or a block that cannot hold the rows it claims, leaves
// the record not valid with the picture buffers it had.
TEST(DibTakeDecodedPicture, FailureOnlyClearsValidity) {
    struct Case {
        const char* name;
        void (*spoil)(CDib::DecodedPicture&);
    } const cases[] = {
        {"decoder failed", [](CDib::DecodedPicture& d) { d.result = -6; }},
        {"no block", [](CDib::DecodedPicture& d) { d.block.reset(); }},
        {"block short of the rows", [](CDib::DecodedPicture& d) { d.blockBytes -= 1; }},
        {"negative height", [](CDib::DecodedPicture& d) { d.height = -2; }},
    };
    for (const auto& c : cases) {
        CDib dib;
        ASSERT_TRUE(dib.CreateBlank(4, 4, 8));
        const uint8_t* before = dib.GetPixels();
        CDib::DecodedPicture d = decodedRows(3, 2, 0x11);
        c.spoil(d);
        dib.TakeDecodedPicture(std::move(d));
        EXPECT_FALSE(dib.IsValid()) << c.name;
        EXPECT_EQ(dib.GetPixels(), before) << c.name;
        EXPECT_EQ(dib.GetWidth(), 4) << c.name;
        EXPECT_EQ(dib.GetBitCount(), 8) << c.name;
        EXPECT_NE(dib.GetColorTable(), nullptr) << c.name;
    }
}

}  // namespace
}  // namespace ombrel
