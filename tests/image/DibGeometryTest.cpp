// Turning a picture upright and cropping it: exact pixel moves at every depth
// a record holds, memory rows bottom-up, padding left zero.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"

namespace ombrel {
namespace {

const uint8_t kDepths[] = {1, 4, 8, 16, 24, 32};

// The largest pixel value a depth holds, for the values used in the tests.
uint32_t valueMask(uint8_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; }

// The pixel at column x, row y counted from the top, as one number: the
// index of a palette pixel, the bytes of a wider one read little-endian.
uint32_t pixelValue(const CDib& dib, int x, int y) {
    const uint8_t bits = dib.GetBitCount();
    // Rows lie bottom-up, so the top row is last in memory: in a 24-bit 3 x 2 picture with a
    // stride of 12, row 0 starts at byte 12.
    const uint8_t* row = dib.GetPixels() + size_t(dib.GetHeight() - 1 - y) * CDib::RowBytes(dib.GetWidth(), bits);
    // The leftmost pixel is the top bit: column 10 is in byte 1, shifted down by 5.
    if (bits == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
    // Even columns sit in the high nibble, odd ones in the low.
    if (bits == 4) return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    uint32_t v = 0;
    // Runs from the last byte down so that byte 0 ends up lowest: 01 02 03 reads as 0x030201.
    for (int i = bits / 8 - 1; i >= 0; --i) v = v << 8 | row[x * (bits / 8) + i];
    return v;
}

// The inverse of pixelValue. Both must agree on row order, bit order and byte order, or the
// letters the tests compare no longer describe the picture.
void setPixel(CDib& dib, int x, int y, uint32_t value) {
    const uint8_t bits = dib.GetBitCount();
    uint8_t* row = dib.GetPixels() + size_t(dib.GetHeight() - 1 - y) * CDib::RowBytes(dib.GetWidth(), bits);
    if (bits == 1) {
        // Clears the pixel's own bit before setting it, so neighbours in the byte keep theirs.
        // Column 10 clears 0x20 in byte 1 and puts the value's low bit there.
        row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> x % 8)) | (value & 1) << (7 - x % 8));
    } else if (bits == 4) {
        const int shift = x % 2 ? 0 : 4;
        row[x / 2] = uint8_t((row[x / 2] & ~(0x0F << shift)) | (value & 0x0F) << shift);
    } else {
        for (int i = 0; i < bits / 8; ++i) row[x * (bits / 8) + i] = uint8_t(value >> (8 * i));
    }
}

// A picture whose pixel (x, y) holds valueAt(x, y) masked to the depth.
template <typename ValueAt>
void makePicture(CDib& dib, int width, int height, uint8_t bits, ValueAt valueAt) {
    // A failed assertion here returns from this helper alone; the calling test carries on.
    ASSERT_TRUE(dib.CreateBlank(width, height, bits));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(dib, x, y, valueAt(x, y) & valueMask(bits));
}

// The picture's rows from the top, one letter a pixel ('A' + value).
std::vector<std::string> lettersOf(const CDib& dib) {
    std::vector<std::string> rows;
    for (int y = 0; y < dib.GetHeight(); ++y) {
        std::string row;
        // A char keeps the low byte of the sum. Values 0 to 25 read as capital letters; larger
        // ones give other characters, which still serve for comparing two pictures by that byte.
        for (int x = 0; x < dib.GetWidth(); ++x) row += char('A' + pixelValue(dib, x, y));
        rows.push_back(row);
    }
    return rows;
}

// Whether every padding byte after each row's pixels is zero.
bool paddingIsZero(const CDib& dib) {
    const size_t stride = CDib::RowBytes(dib.GetWidth(), dib.GetBitCount());
    // Bytes that hold at least one pixel, rounded up: 13 pixels at 1 bit use 2 bytes of a 4-byte
    // stride, leaving bytes 2 and 3 to check.
    const size_t used = (size_t(dib.GetWidth()) * dib.GetBitCount() + 7) / 8;
    for (int r = 0; r < dib.GetHeight(); ++r)
        for (size_t i = used; i < stride; ++i)
            if (dib.GetPixels()[r * stride + i] != 0) return false;
    // Bits after the last sub-byte pixel are padding too.
    if (dib.GetBitCount() < 8) {
        // Pixel bits in the last used byte. For 13 pixels at 1 bit this is 5, so the mask 0xFF >>
        // 5 = 0x07 picks the three spare low bits.
        const int usedBits = int(size_t(dib.GetWidth()) * dib.GetBitCount() % 8);
        // At zero the last byte is full of pixels, and the mask would be 0xFF and take them for
        // padding.
        if (usedBits != 0)
            for (int r = 0; r < dib.GetHeight(); ++r)
                if ((dib.GetPixels()[r * stride + used - 1] & (0xFF >> usedBits)) != 0) return false;
    }
    return true;
}

// An orientation number and the rows, from the top, that the picture below must show once turned.
// The numbers follow the Exif orientation values; 5 to 8 exchange width and height.
struct TurnCase {
    int32_t orientation;
    std::vector<std::string> upright;
};

// Stored:  ABC
//          DEF
const TurnCase kTurns[] = {
    {1, {"ABC", "DEF"}},
    {2, {"CBA", "FED"}},
    {3, {"FED", "CBA"}},
    {4, {"DEF", "ABC"}},
    {5, {"AD", "BE", "CF"}},
    {6, {"DA", "EB", "FC"}},
    {7, {"FC", "EB", "DA"}},
    {8, {"CF", "BE", "AD"}},
};

TEST(DibTurnUpright, EachOrientationGivesItsUprightPictureAtEveryDepth) {
    for (uint8_t bits : kDepths) {
        if (bits == 1) continue;  // six distinct values do not fit in one bit; see below
        for (const TurnCase& c : kTurns) {
            SCOPED_TRACE("orientation " + std::to_string(c.orientation) + ", " + std::to_string(bits) + " bits");
            CDib dib;
            // Numbers the pixels 0 to 5 in reading order, which lettersOf shows as A to F.
            makePicture(dib, 3, 2, bits, [](int x, int y) { return uint32_t(3 * y + x); });
            ASSERT_EQ(dib.TurnUpright(c.orientation), GeometryOutcome::kDone);
            EXPECT_EQ(lettersOf(dib), c.upright);
            EXPECT_EQ(dib.GetInfoHeader().biWidth, dib.GetWidth());
            EXPECT_EQ(dib.GetInfoHeader().biHeight, dib.GetHeight());
            EXPECT_EQ(dib.GetBitCount(), bits);
            // The block must be sized for the new shape. At 8 bits, 3 x 2 takes 2 rows of 4 bytes,
            // while 2 x 3 takes 3 rows, so 8 bytes become 12.
            EXPECT_EQ(dib.GetPixelBytes(), CDib::BlockBytes64(dib.GetWidth(), bits, dib.GetHeight()));
            EXPECT_TRUE(paddingIsZero(dib));
        }
    }
}

// Sub-byte depths against 8 bits: the same indices in a picture whose rows
// cross byte boundaries at odd places come out in the same places.
TEST(DibTurnUpright, PackedDepthsMoveEachIndexAsEightBitsDo) {
    for (uint8_t bits : {uint8_t{1}, uint8_t{4}}) {
        for (int32_t orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE("orientation " + std::to_string(orientation) + ", " + std::to_string(bits) + " bits");
            // Masked here and not just in makePicture, so that the 8-bit picture stores the same
            // small numbers as the packed one. Pixel (12, 4) gives 144, which is 0 in 4 bits but
            // would stay 144 in 8.
            auto value = [bits](int x, int y) { return uint32_t(x * 7 + y * 3 + x * y) & valueMask(bits); };
            CDib packed, bytes;
            // 13 columns end inside a byte at both depths, and after a quarter turn so do the rows
            // of 5.
            makePicture(packed, 13, 5, bits, value);
            makePicture(bytes, 13, 5, 8, value);
            ASSERT_EQ(packed.TurnUpright(orientation), GeometryOutcome::kDone);
            ASSERT_EQ(bytes.TurnUpright(orientation), GeometryOutcome::kDone);
            EXPECT_EQ(lettersOf(packed), lettersOf(bytes));
            EXPECT_TRUE(paddingIsZero(packed));
        }
    }
}

TEST(DibTurnUpright, KeepsTheColourTable) {
    CDib dib;
    makePicture(dib, 3, 2, 8, [](int x, int y) { return uint32_t(3 * y + x); });
    // Turning moves indices, not colours, so a marked entry must still be found at the same index
    // afterwards.
    dib.GetColorTable()[5] = RgbQuad{1, 2, 3, 0};
    ASSERT_EQ(dib.TurnUpright(6), GeometryOutcome::kDone);
    ASSERT_NE(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.GetColors(), 256u);
    EXPECT_EQ(dib.GetColorTable()[5].rgbGreen, 2);
}

TEST(DibTurnUpright, TurnAndItsInverseGiveTheStoredPictureBack) {
    // 6 needs a quarter clockwise, 8 a quarter anticlockwise; the mirrors
    // and the half turn are their own inverses.
    const std::pair<int32_t, int32_t> inverses[] = {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 8}, {8, 6}, {7, 7}};
    for (const auto& [there, back] : inverses) {
        CDib dib, original;
        makePicture(dib, 7, 4, 24, [](int x, int y) { return uint32_t(x * 40503 + y * 977); });
        // Taken before the turns, as TurnUpright changes the record in place.
        original.CopyFrom(&dib);
        ASSERT_EQ(dib.TurnUpright(there), GeometryOutcome::kDone);
        ASSERT_EQ(dib.TurnUpright(back), GeometryOutcome::kDone);
        EXPECT_EQ(lettersOf(dib), lettersOf(original)) << there << " then " << back;
    }
}

TEST(DibTurnUpright, RefusesWhatItCannotTurnAndLeavesThePicture) {
    CDib dib;
    makePicture(dib, 3, 2, 24, [](int x, int y) { return uint32_t(3 * y + x); });
    // Just outside 1 to 8 on both sides, and far outside. One picture serves all four, so a
    // refusal that changed it would also show in the next round.
    for (int32_t orientation : {0, 9, -1, 65535}) {
        EXPECT_EQ(dib.TurnUpright(orientation), GeometryOutcome::kRefused) << orientation;
        EXPECT_EQ(lettersOf(dib), (std::vector<std::string>{"ABC", "DEF"}));
    }
    // A record with no picture is refused even for an orientation that is otherwise accepted.
    CDib empty;
    EXPECT_EQ(empty.TurnUpright(6), GeometryOutcome::kRefused);
    EXPECT_FALSE(empty.IsValid());
}

// A box given as left, top, width and height, and the rows it must leave, from the top.
struct CropCase {
    const char* name;
    CropBox box;
    std::vector<std::string> cut;
};

// The box counts rows from the top while memory runs from the bottom, so the first row to keep
// depends on the height. Of 4 rows, the top two are memory rows 2 and 3; counting from the wrong
// end would give KLMNO and PQRST.
TEST(DibCropTo, CutsTheBoxCountedFromTheTopLeft) {
    // ABCDE
    // FGHIJ
    // KLMNO
    // PQRST
    const CropCase cases[] = {
        {"whole", {0, 0, 5, 4}, {"ABCDE", "FGHIJ", "KLMNO", "PQRST"}},
        {"top left pixel", {0, 0, 1, 1}, {"A"}},
        {"bottom right pixel", {4, 3, 1, 1}, {"T"}},
        {"middle", {1, 1, 3, 2}, {"GHI", "LMN"}},
        {"top rows", {0, 0, 5, 2}, {"ABCDE", "FGHIJ"}},
        {"right column", {4, 0, 1, 4}, {"E", "J", "O", "T"}},
    };
    for (uint8_t bits : kDepths) {
        if (bits < 8) continue;  // twenty values; packed depths below
        for (const CropCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(bits) + " bits");
            CDib dib;
            makePicture(dib, 5, 4, bits, [](int x, int y) { return uint32_t(5 * y + x); });
            ASSERT_EQ(dib.CropTo(c.box), GeometryOutcome::kDone);
            EXPECT_EQ(lettersOf(dib), c.cut);
            EXPECT_EQ(dib.GetInfoHeader().biWidth, c.box.width);
            EXPECT_EQ(dib.GetInfoHeader().biHeight, c.box.height);
            // A column one pixel wide at 8 bits leaves three padding bytes a row, which must not
            // keep neighbouring pixels.
            EXPECT_TRUE(paddingIsZero(dib));
        }
    }
}

TEST(DibCropTo, PackedDepthsCutAtAnyColumnAsEightBitsDo) {
    // Odd left edges start in the low nibble at 4 bits and inside a byte at 1 bit, so pixels have
    // to be shifted into place. The box at 7 is 12 wide and ends exactly at the right edge, 19;
    // the one at 18, 5 is the last pixel.
    const CropBox boxes[] = {{0, 0, 19, 6}, {1, 1, 9, 3}, {3, 0, 5, 6}, {7, 2, 12, 4}, {18, 5, 1, 1}, {5, 0, 8, 1}};
    for (uint8_t bits : {uint8_t{1}, uint8_t{4}}) {
        for (const CropBox& box : boxes) {
            SCOPED_TRACE(std::to_string(bits) + " bits, box at " + std::to_string(box.left) + "," +
                         std::to_string(box.top) + " of " + std::to_string(box.width) + "x" +
                         std::to_string(box.height));
            auto value = [bits](int x, int y) { return uint32_t(x * 5 + y * 3 + x * y) & valueMask(bits); };
            CDib packed, bytes;
            makePicture(packed, 19, 6, bits, value);
            makePicture(bytes, 19, 6, 8, value);
            ASSERT_EQ(packed.CropTo(box), GeometryOutcome::kDone);
            ASSERT_EQ(bytes.CropTo(box), GeometryOutcome::kDone);
            EXPECT_EQ(lettersOf(packed), lettersOf(bytes));
            // Pixels right of the box must not leak into spare bits: 5 columns at 1 bit leave
            // three low bits that have to be zero.
            EXPECT_TRUE(paddingIsZero(packed));
        }
    }
}

TEST(DibCropTo, RefusesABoxNotInsideAndLeavesThePicture) {
    // In turn: no width, one column too wide, a negative left edge, and rows 3 + 2 = 5 in a
    // picture of 4.
    const CropBox boxes[] = {{0, 0, 0, 1}, {0, 0, 6, 4}, {-1, 0, 2, 2}, {4, 3, 1, 2}};
    for (const CropBox& box : boxes) {
        // A fresh picture for each box, so that one case cannot affect the next.
        CDib dib;
        makePicture(dib, 5, 4, 24, [](int x, int y) { return uint32_t(5 * y + x); });
        EXPECT_EQ(dib.CropTo(box), GeometryOutcome::kRefused);
        EXPECT_EQ(dib.GetWidth(), 5);
        EXPECT_EQ(lettersOf(dib)[0], "ABCDE");
    }
    CDib empty;
    EXPECT_EQ(empty.CropTo({0, 0, 1, 1}), GeometryOutcome::kRefused);
}

}  // namespace
}  // namespace ombrel
