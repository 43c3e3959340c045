/*
 * Writes records with writeBmpFile and reads them back, so that writer and reader are checked
 * against each other. Size, depth, colour table and pixel bytes must return unchanged, and a
 * palette picture that has no table must still give a readable file. Records or paths that cannot
 * be written must be reported by a false result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "support/BmpBuilder.h"
#include "support/FileReads.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// Every depth the record keeps, at widths that give every row padding.
TEST(BmpRoundTrip, EveryDepthAndOddWidthReadsBackUnchanged) {
    test::TempDir dir;
    // A fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (uint8_t bits : {1, 4, 8, 16, 24}) {
        for (int32_t width : {1, 2, 3, 5, 9, 33}) {
            CDib picture;
            const uint32_t colors = bits <= 8 ? (1u << bits) : 0;
            ASSERT_TRUE(picture.CreateBlank(width, 3, bits));
            // The three colours differ in how they follow the index, so swapped channels or
            // shifted entries show up. The green product wraps at 256: entry 100 gets 300 - 256 =
            // 44.
            for (uint32_t i = 0; i < colors; ++i)
                picture.GetColorTable()[i] = RgbQuad{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0};
            const int64_t stride = CDib::RowBytes64(width, bits);
            // Bytes that hold pixels, without the padding: 5 pixels of 4 bits are 20 bits, so 3
            // bytes of a 4-byte row. Only these are filled with random values.
            const int64_t used = (int64_t{width} * bits + 7) / 8;
            for (int r = 0; r < 3; ++r)
                for (int64_t i = 0; i < used; ++i)
                    picture.GetPixels()[r * stride + i] = static_cast<uint8_t>(random());

            const std::string path = dir.file("round.bmp");
            ASSERT_TRUE(writeBmpFile(picture, path.c_str()));
            CDib back;
            test::readBmpFile(back, path);
            ASSERT_TRUE(back.IsValid()) << int(bits) << " bits, width " << width;
            EXPECT_EQ(back.GetWidth(), width);
            EXPECT_EQ(back.GetHeight(), 3);
            EXPECT_EQ(back.GetBitCount(), bits);
            EXPECT_EQ(back.GetColors(), colors);
            // Must hold before the comparison below, which reads this many bytes from both blocks.
            // It also shows that nothing was added after the last row.
            ASSERT_EQ(back.GetPixelBytes(), stride * 3);
            // Whole rows are compared, so the unused bits of a row's last byte must survive as
            // well. At 1 bit and width 1, seven of the eight are unused.
            EXPECT_EQ(std::memcmp(back.GetPixels(), picture.GetPixels(), size_t(stride * 3)), 0)
                << int(bits) << " bits, width " << width;
            if (colors) {
                EXPECT_EQ(std::memcmp(back.GetColorTable(), picture.GetColorTable(), 4 * colors), 0);
            }
        }
    }
}

// A 24-bit record reallocated to 8 bits keeps its headers, which call for no
// colour table. Written out, the picture must still read back.
TEST(BmpRoundTrip, PalettePictureWithoutTableGetsABlackOne) {
    test::TempDir dir;
    CDib odd;
    ASSERT_TRUE(odd.CreateBlank(2, 1, 24));
    // After this the depth says 8 bits while the colour count is still the 0 of the 24-bit
    // picture, as the checks below confirm.
    ASSERT_TRUE(odd.Reallocate(3, 1, 8));
    odd.GetPixels()[0] = 7;
    odd.GetPixels()[1] = 8;
    odd.GetPixels()[2] = 9;
    ASSERT_TRUE(odd.IsValid());
    ASSERT_EQ(odd.GetBitCount(), 8);
    ASSERT_EQ(odd.GetColors(), 0u);
    ASSERT_EQ(odd.GetColorTable(), nullptr);

    const std::string path = dir.file("out.bmp");
    ASSERT_TRUE(writeBmpFile(odd, path.c_str()));
    CDib back;
    test::readBmpFile(back, path);
    ASSERT_TRUE(back.IsValid());
    // In a file, 8 bits with a count of 0 mean 256 entries. Without a table written, the reader
    // would take pixel bytes for colours.
    EXPECT_EQ(back.GetColors(), 256u);
    EXPECT_EQ(back.GetColorTable()[8].rgbRed, 0);
    EXPECT_EQ(back.GetPixels()[1], 8);
}

TEST(BmpRoundTrip, InvalidRecordOrUnwritablePathWritesNothing) {
    test::TempDir dir;
    CDib empty;
    EXPECT_FALSE(writeBmpFile(empty, dir.file("a.bmp").c_str()));
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(2, 2, 24));
    // The folders in this path do not exist, and the writer does not make them.
    EXPECT_FALSE(writeBmpFile(picture, dir.file("no/such/dir/a.bmp").c_str()));
}

}  // namespace
}  // namespace ombrel
