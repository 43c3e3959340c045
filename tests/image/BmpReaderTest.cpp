/*
 * Builds small BMP files in memory, writes them to a temporary folder, reads them into one CDib
 * and checks the record and, for many refusals, the outcome returned. Files that are read must
 * give rows stored bottom row first, with 32-bit pixels cut to 24 bits and 16-bit pixels held as
 * 5-6-5 words. A refused file must leave the record invalid and without pixels, and the reader
 * must not speak to the user about it. The record is shared by the steps of a test, so a loop
 * reads each case into whatever the case before it left there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "support/BmpBuilder.h"
#include "support/Fifo.h"
#include "support/FileReads.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using test::BmpBuilder;
using test::MessageRecorder;
using test::paddedRows;
using test::TempDir;

// A new fixture is made for each test, so nothing carries over between tests; within one test,
// load() reads into the same dib and writes to the same in.bmp each time. Members are destroyed in
// reverse order, so dib goes before the recorder and the folder.
class BmpReaderTest : public ::testing::Test {
protected:
    // Writes the bytes to a file and reads it into `dib`.
    void load(const std::vector<uint8_t>& bytes) { test::readBmpFile(dib, dir.write("in.bmp", bytes)); }

    // Rows are counted as they lie in memory, so row(0) is the bottom row of the picture. The step
    // is the padded row length: 3 pixels of 24 bits fill 9 bytes but step by 12. Needs a valid
    // dib, since GetPixels() is null after a refusal.
    const uint8_t* row(int r) const {
        return dib.GetPixels() + r * CDib::RowBytes(dib.GetWidth(), dib.GetBitCount());
    }

    TempDir dir;
    MessageRecorder recorder;
    CDib dib;
};

TEST_F(BmpReaderTest, BadFilesAreRefused) {
    // A complete 2 x 2 picture at 24 bits, from which the cut cases are made. Each row is 6 bytes
    // padded to 8, so the file is 14 + 40 + 16 = 70 bytes.
    const std::vector<uint8_t> plain = [] {
        BmpBuilder b;
        b.width = 2;
        b.height = 2;
        b.pixels = paddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
        return b.build();
    }();
    // The cuts fall in different parts of the file. Keeping 40 bytes of plain ends inside the info
    // header, 26 bytes into it. Dropping the last 3 bytes loses the two padding bytes of the last
    // row and one byte of its last pixel.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // True where refusedAt must be kSignature. The JPEG's 16 bytes cover the 14-byte file
        // header, so its first two bytes can be judged. The empty file has the same status but no
        // signature to look at, so its flag is false.
        bool notBitmapMessage;
        ReadStatus status;  // what the outcome says
    } const cases[] = {
        {"empty file", {}, false, ReadStatus::kNotThisKind},
        {"shorter than the file header", {'B', 'M', 1, 2, 3}, false, ReadStatus::kDamaged},
        {"a JPEG named .bmp", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1}, true,
         ReadStatus::kNotThisKind},
        {"BM but shorter than 54 bytes", std::vector<uint8_t>(plain.begin(), plain.begin() + 40), false,
         ReadStatus::kDamaged},
        {"pixel rows cut short", std::vector<uint8_t>(plain.begin(), plain.end() - 3), false, ReadStatus::kDamaged},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a message is blamed on the case that caused it.
        recorder.messages.clear();
        const ReadOutcome outcome = test::readBmpFile(dib, dir.write("in.bmp", c.bytes));
        EXPECT_EQ(outcome.status, c.status) << c.what;
        // Said exactly for a whole file header without "BM", which the
        // window tells in its own words; the reader tells no one.
        EXPECT_EQ(outcome.refusedAt == RefusedAt::kSignature, c.notBitmapMessage) << c.what;
        EXPECT_FALSE(dib.IsValid()) << c.what;
        EXPECT_EQ(dib.GetPixels(), nullptr) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
        // The busy count must be back at 0 on these early ways out too.
        EXPECT_EQ(recorder.busyDepth, 0) << c.what;
    }
}

TEST_F(BmpReaderTest, MissingFileLeavesAnEmptyInvalidRecord) {
    // dir.file() only names a path here; nothing has been written to it.
    test::readBmpFile(dib, dir.file("nothing-here.bmp"));
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(BmpReaderTest, TwentyFourBitRowsAreTakenAsTheyStand) {
    BmpBuilder b;
    b.width = 3;
    b.height = 2;
    b.pixels = paddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 3);
    EXPECT_EQ(dib.GetHeight(), 2);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.GetColors(), 0u);
    // 9 bytes a row padded to 12, times 2 rows. The padding is part of the block, which is why
    // row(1) starts at byte 12.
    EXPECT_EQ(dib.GetPixelBytes(), 24);
    EXPECT_EQ(row(1)[0], 10);
    EXPECT_EQ(row(1)[8], 18);
    // 'B' is 0x42 and 'M' is 0x4D; the file stores the low byte first, so the word reads 0x4D42.
    EXPECT_EQ(dib.GetFileHeader().bfType, 0x4D42);
    EXPECT_EQ(dib.GetInfoHeader().biXPelsPerMeter, 2835);
    EXPECT_EQ(recorder.busyDepth, 0);
}

// A count of 0 in the file means the full table of the depth: 256, 16 or 2 entries. Any other
// count is taken as it is, also at 24 bits, where the table is not needed to read the pixels but
// still lies before them and must be stepped over.
TEST_F(BmpReaderTest, ColourTableFollowsTheColourCount) {
    struct Case {
        uint16_t bits;
        uint32_t clrUsed;
        uint32_t colors;
    } const cases[] = {{8, 0, 256}, {8, 16, 16}, {4, 0, 16}, {1, 0, 2}, {24, 3, 3}};
    for (const auto& c : cases) {
        BmpBuilder b;
        b.width = 4;
        b.height = 1;
        b.bitCount = c.bits;
        b.clrUsed = c.clrUsed;
        // Blue holds the entry's own index, so the check on the last entry below shows that the
        // table was read from the right place and to its end.
        for (uint32_t i = 0; i < c.colors; ++i)
            b.palette.push_back({static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i), 0});
        // One row of 4 pixels with its padding: 4 bytes at 1, 4 and 8 bits, 12 at 24 bits.
        b.pixels.assign(CDib::RowBytes(4, static_cast<uint8_t>(c.bits)), 0);
        load(b.build());
        ASSERT_TRUE(dib.IsValid()) << c.bits << "/" << c.clrUsed;
        EXPECT_EQ(dib.GetColors(), c.colors);
        // The header in the record carries the real count, not the file's 0: an 8-bit file with 0
        // comes back with 256. Code that uses the record may rely on both counts agreeing after a
        // read.
        EXPECT_EQ(dib.GetInfoHeader().biClrUsed, c.colors);
        ASSERT_NE(dib.GetColorTable(), nullptr);
        EXPECT_EQ(dib.GetColorTable()[c.colors - 1].rgbBlue, static_cast<uint8_t>(c.colors - 1));
        EXPECT_EQ(dib.GetPixelBytes(), static_cast<int64_t>(b.pixels.size()));
    }
}

TEST_F(BmpReaderTest, ThirtyTwoBitBecomesTwentyFour) {
    BmpBuilder b;
    b.width = 2;
    b.height = 1;
    b.bitCount = 32;
    // Two pixels of four bytes, blue first. The fourth byte of each, 40 and 80, has no place in a
    // 24-bit row and is dropped.
    b.pixels = {10, 20, 30, 40, 50, 60, 70, 80};
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetBitCount(), 24);
    // The info header must follow the change of depth, or the row length worked out from it would
    // not match the pixels.
    EXPECT_EQ(dib.GetInfoHeader().biBitCount, 24);
    EXPECT_EQ(dib.GetInfoHeader().biClrUsed, 0u);
    EXPECT_EQ(dib.GetColors(), 0u);
    // Two pixels of 3 bytes make 6, and the row is padded with zeros to 8.
    const uint8_t expected[8] = {10, 20, 30, 50, 60, 70, 0, 0};
    EXPECT_EQ(std::memcmp(dib.GetPixels(), expected, 8), 0);
}

TEST_F(BmpReaderTest, BytesAfterTheLastRowStayAtTheEndOfTheBlock) {
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    // The row of this one pixel ends after 4 bytes; 0xAA and 0xBB follow it. They count in
    // GetPixelBytes(), so that size may be larger than the rows need.
    b.pixels = {1, 2, 3, 0, 0xAA, 0xBB};
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetPixelBytes(), 6);
    EXPECT_EQ(dib.GetPixels()[5], 0xBB);
}

// The colour table starts after the info header at its stated size, and the pixels start where
// bfOffBits says. Taking either from a fixed 40 bytes would read header or gap bytes as colours or
// pixels.
TEST_F(BmpReaderTest, LongerInfoHeadersAndGapsAreHonoured) {
    for (uint32_t infoSize : {40u, 108u, 124u}) {
        for (uint32_t gap : {0u, 6u}) {
            BmpBuilder b;
            b.infoSize = infoSize;
            b.gap = gap;
            b.width = 2;
            b.height = 1;
            b.bitCount = 8;
            b.clrUsed = 2;
            b.palette = {{1, 2, 3, 0}, {4, 5, 6, 0}};
            b.pixels = {1, 0, 0, 0};
            load(b.build());
            ASSERT_TRUE(dib.IsValid()) << infoSize << "+" << gap;
            // biSize keeps the size the file gave, so it can be 108 or 124 and must not be taken
            // as the size of a 40-byte structure.
            EXPECT_EQ(dib.GetInfoHeader().biSize, infoSize);
            EXPECT_EQ(dib.GetColorTable()[1].rgbRed, 6) << infoSize << "+" << gap;
            EXPECT_EQ(dib.GetPixels()[0], 1) << infoSize << "+" << gap;
            // Two 8-bit pixels padded to 4 bytes; the gap is not counted among the pixel bytes.
            EXPECT_EQ(dib.GetPixelBytes(), 4) << infoSize << "+" << gap;
        }
    }
}

TEST_F(BmpReaderTest, OffBitsInsideTheTableIsIgnored) {
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    b.pixels = {7, 8, 9, 0};
    // Byte 20 lies inside the info header, before the pixels could possibly start at 14 + 40 = 54.
    // Such an offset is passed over and the pixels are taken from byte 54, where the 7 is.
    b.offBitsOverride = 20;
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetPixels()[0], 7);
}

TEST_F(BmpReaderTest, TopDownFileIsStoredBottomUp) {
    BmpBuilder b;
    b.width = 1;
    // A negative height says that the file's first row is the top one. The reader turns the rows
    // over and makes the height positive, so users of the record need to know only one row order.
    b.height = -3;
    b.pixels = paddedRows({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});  // top row first
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetHeight(), 3);
    EXPECT_EQ(dib.GetInfoHeader().biHeight, 3);
    EXPECT_EQ(row(0)[0], 3);  // bottom row first in memory
    EXPECT_EQ(row(1)[0], 2);
    EXPECT_EQ(row(2)[0], 1);
}

// Each channel is moved from the file's masks to 5-6-5 by shifts that fill with zeros. In 5-5-5
// white, red and blue stay 31 and green 31 becomes 62, which gives 0xFFDF and not 0xFFFF. In 4-4-4
// grey, the value 8 becomes 16 in the five-bit channels and 32 in green.
TEST_F(BmpReaderTest, SixteenBitPixelsKeepTheirColours) {
    // The record's 16-bit words are 5-6-5 whatever the file's layout.
    struct Case {
        const char* what;
        uint32_t compression;
        // With a 40-byte header the masks follow it; in the 124-byte one they are fields of the
        // header itself. Both places have a case.
        uint32_t infoSize;
        // In the order red, green, blue. Left empty for kBiRgb, where 16 bits mean 5-5-5.
        std::vector<uint32_t> masks;
        uint16_t filePixel;
        uint16_t stored;
    } const cases[] = {
        {"5-5-5 red", kBiRgb, 40, {}, 0x7C00, 0xF800},
        {"5-5-5 blue", kBiRgb, 40, {}, 0x001F, 0x001F},
        // Green widened by the shift: 5-5-5 channels all end as value x 8.
        {"5-5-5 white", kBiRgb, 40, {}, 0x7FFF, 0xFFDF},
        {"5-5-5 green 16", kBiRgb, 40, {}, 16 << 5, 32 << 5},
        {"5-6-5 masks after the header", kBiBitfields, 40, {0xF800, 0x07E0, 0x001F}, 0x1234, 0x1234},
        {"5-6-5 masks in a V5 header", kBiBitfields, 124, {0xF800, 0x07E0, 0x001F}, 0xABCD, 0xABCD},
        {"4-4-4 masks", kBiBitfields, 40, {0x0F00, 0x00F0, 0x000F}, 0x0F00, 0xF000},
        {"4-4-4 grey", kBiBitfields, 40, {0x0F00, 0x00F0, 0x000F}, 0x0888, (16 << 11) | (32 << 5) | 16},
        {"5-5-5 masks, grey 16", kBiBitfields, 40, {0x7C00, 0x03E0, 0x001F}, 0x4210, (16 << 11) | (32 << 5) | 16},
    };
    for (const auto& c : cases) {
        BmpBuilder b;
        b.width = 1;
        b.height = 1;
        b.bitCount = 16;
        b.compression = c.compression;
        b.infoSize = c.infoSize;
        b.masks = c.masks;
        // Low byte first, then two bytes of padding, since a row of one 16-bit pixel is filled up
        // to 4 bytes.
        b.pixels = {static_cast<uint8_t>(c.filePixel), static_cast<uint8_t>(c.filePixel >> 8), 0, 0};
        load(b.build());
        ASSERT_TRUE(dib.IsValid()) << c.what;
        EXPECT_EQ(dib.GetBitCount(), 16) << c.what;
        const uint16_t stored = static_cast<uint16_t>(dib.GetPixels()[0] | (dib.GetPixels()[1] << 8));
        EXPECT_EQ(stored, c.stored) << c.what;
    }
}

TEST_F(BmpReaderTest, FiveFiveFiveGreysStayNeutralIn24Bits) {
    // Each channel of a 5-5-5 pixel ends as its value times 8, as a plain
    // shift gives it: no green cast on a grey.
    for (const uint32_t v : {0u, 1u, 16u, 30u, 31u}) {
        BmpBuilder b;
        b.bitCount = 16;
        // The same value in all three channels: 16 gives 0x4210.
        const uint32_t word = (v << 10) | (v << 5) | v;
        b.pixels = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), 0, 0};
        load(b.build());
        ASSERT_TRUE(dib.IsValid()) << v;
        // The pixel goes through two steps: reading doubles green to fit six bits, and this widens
        // five-bit channels by 8 and green by 4. For 31, green is 62 and then 248, the same as red
        // and blue at 31 x 8. Changing one step without the other would tint the greys.
        dib.ConvertTo24Bit();
        ASSERT_TRUE(dib.IsValid()) << v;
        const uint8_t* p = dib.GetPixels();
        for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(p[channel], v * 8) << v << " channel " << channel;
    }
}

TEST_F(BmpReaderTest, ThirtyTwoBitMasksPickTheChannels) {
    BmpBuilder b;
    b.width = 1;
    b.height = 1;
    b.bitCount = 32;
    b.compression = kBiBitfields;
    // These masks put red where a plain 32-bit file has blue, so a reader that ignored them would
    // give 10, 20, 30. The last byte, 255, is in no mask and is dropped.
    b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the first byte
    b.pixels = {10, 20, 30, 255};
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetBitCount(), 24);
    const uint8_t expected[3] = {30, 20, 10};  // blue, green, red
    EXPECT_EQ(std::memcmp(dib.GetPixels(), expected, 3), 0);
}

// Files the reader tells apart by reason: a variant it does not support, a size too large to hold,
// or damage. The expected outcome is built with the same factories, so all of its fields can be
// compared, including those a reason leaves at their defaults.
TEST_F(BmpReaderTest, CompressedAndImpossibleFilesAreRefused) {
    struct Case {
        const char* what;
        BmpBuilder builder;
        ReadOutcome expected;  // its status, variant and claimed size
    };
    std::vector<Case> cases;
    {
        BmpBuilder b;  // RLE8: two pixels of index 1, end of bitmap
        b.bitCount = 8;
        b.width = 2;
        b.compression = kBiRle8;
        b.palette.resize(256);
        // These 4 bytes would also fill one plain row of two 8-bit pixels, and the table is
        // complete, so the compression alone must lead to the refusal.
        b.pixels = {2, 1, 0, 1};
        cases.push_back({"RLE8", b, ReadOutcome::unsupported(UnsupportedVariant::kCompressed)});
    }
    {
        BmpBuilder b;  // PNG rows have no depth of their own
        // Depth 0 is refused by itself as well, so getting kCompressed here needs the compression
        // to be judged before the depth.
        b.bitCount = 0;
        b.compression = 5;
        b.pixels = {1, 2, 3, 4};
        cases.push_back({"PNG rows", b, ReadOutcome::unsupported(UnsupportedVariant::kCompressed)});
    }
    {
        BmpBuilder b;
        b.bitCount = 2;
        b.pixels = {1, 2, 3, 4};
        cases.push_back({"2 bits per pixel", b, ReadOutcome::unsupported(UnsupportedVariant::kDepth)});
    }
    {
        BmpBuilder b;  // the OS/2 core header
        b.infoSize = 12;
        b.pixels = {1, 2, 3, 4};
        cases.push_back({"OS/2 header", b, ReadOutcome::unsupported(UnsupportedVariant::kOldHeader)});
    }
    {
        BmpBuilder b;  // claims 100000 x 100000 in a file of a few bytes
        b.width = 100000;
        b.height = 100000;
        b.pixels = {1, 2, 3, 4};
        // 100000 pixels of 3 bytes make 300000 a row, already a multiple of 4, so the block would
        // be 30,000,000,000 bytes. That is beyond 32 bits, hence the 64-bit product. The claimed
        // size is reported before the missing rows are.
        cases.push_back({"enormous size", b, ReadOutcome::tooLarge(100000, 100000, int64_t{300000} * 100000)});
    }
    {
        BmpBuilder b;  // a colour table far longer than the file
        // At 4 bytes an entry this is exactly 4 GiB, which wraps to 0 in 32 bits and would then
        // seem to fit in the file.
        b.clrUsed = 0x40000000;
        b.pixels = {1, 2, 3, 0};
        cases.push_back({"colour table past the end", b, ReadOutcome::failed(ReadStatus::kDamaged)});
    }
    {
        BmpBuilder b;
        // Unlike a negative height, which means top-down rows, a negative width has no meaning and
        // counts as damage.
        b.width = -5;
        b.pixels = {1, 2, 3, 0};
        cases.push_back({"negative width", b, ReadOutcome::failed(ReadStatus::kDamaged)});
    }
    for (const auto& c : cases) {
        const ReadOutcome outcome = test::readBmpFile(dib, dir.write("in.bmp", c.builder.build()));
        EXPECT_EQ(outcome.status, c.expected.status) << c.what;
        EXPECT_EQ(outcome.variant, c.expected.variant) << c.what;
        EXPECT_EQ(outcome.width, c.expected.width) << c.what;
        EXPECT_EQ(outcome.height, c.expected.height) << c.what;
        EXPECT_EQ(outcome.blockBytes, c.expected.blockBytes) << c.what;
        // All these files start with "BM", so none is refused at the signature.
        EXPECT_EQ(outcome.refusedAt, RefusedAt::kOther) << c.what;
        EXPECT_FALSE(dib.IsValid()) << c.what;
        EXPECT_EQ(dib.GetPixels(), nullptr) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
        EXPECT_EQ(recorder.busyDepth, 0) << c.what;
    }
}

// A refused read must also drop what the record held before. The first file gives it pixels and a
// table; the second is a single byte, and neither may be left behind.
TEST_F(BmpReaderTest, LoadingReplacesThePictureHeld) {
    BmpBuilder b;
    b.bitCount = 8;
    b.palette.resize(256);
    b.pixels = {5, 0, 0, 0};
    load(b.build());
    ASSERT_TRUE(dib.IsValid());
    ASSERT_NE(dib.GetColorTable(), nullptr);
    load({'X'});
    EXPECT_FALSE(dib.IsValid());
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_EQ(dib.GetPixels(), nullptr);
}

TEST_F(BmpReaderTest, ClaimedColourTableThatIsNotThereCostsNoMemoryInCopies) {
    // A few bytes claiming up to 4 Gi colour entries: the reader refuses the
    // file before the table, and copying the refused record (as the dialog
    // does) must not make the claimed table either.
    for (const uint32_t claimed : {0x40000000u, 0xFFFFFFFFu}) {
        // Both depths are tried because 8 bits call for a table of their own accord, while at 24
        // bits only the claimed count does.
        for (const uint16_t bits : {uint16_t{8}, uint16_t{24}}) {
            BmpBuilder b;
            b.bitCount = bits;
            b.clrUsed = claimed;
            load(b.build());
            ASSERT_FALSE(dib.IsValid());
            CDib copy;
            copy.CopyFrom(&dib);
            EXPECT_FALSE(copy.IsValid());
            // The count survives in the copy although there is no table, so code must test the
            // table pointer before it trusts GetColors() as a length.
            EXPECT_EQ(copy.GetColors(), claimed);
            EXPECT_EQ(copy.GetColorTable(), nullptr) << "claimed " << claimed << ", " << bits << " bits";
        }
    }
}


// Rows that would lie past the end of the file are not there: the reader
// must not take other bytes of the file for them.
TEST_F(BmpReaderTest, PixelsStartingPastTheirRowsAreRefused) {
    // The file is 58 bytes long. Offset 59 lies one past its end, and offset 56 leaves only 2 of
    // the row's 4 bytes.
    struct Case {
        const char* what;
        int32_t offBits;  // the file holds 14 + 40 header bytes and one row of 4
    } const cases[] = {
        {"bfOffBits past the end of the file", 1000},
        {"bfOffBits one byte past the end", 14 + 40 + 4 + 1},
        {"rows from bfOffBits cut short", 14 + 40 + 2},
    };
    for (const auto& c : cases) {
        BmpBuilder b;
        b.width = 1;
        b.height = 1;
        b.pixels.assign(4, 0x55);
        b.offBitsOverride = c.offBits;
        load(b.build());
        EXPECT_FALSE(dib.IsValid()) << c.what;
        EXPECT_EQ(dib.GetPixels(), nullptr) << c.what;
        EXPECT_TRUE(recorder.messages.empty()) << c.what;
    }
}

TEST_F(BmpReaderTest, OnlyTheSixDepthsAreRead) {
    for (const uint16_t bits : {1, 4, 8, 16, 24, 32}) {
        BmpBuilder b;
        b.bitCount = bits;
        // Up to 8 bits the file needs its full table of 2, 16 or 256 entries, since clrUsed is not
        // set here.
        if (bits <= 8) b.palette.resize(size_t{1} << bits);
        // One pixel fills at most 4 bytes at these depths, so the same 4 bytes are a whole row for
        // each.
        b.pixels.assign(4, 0);
        load(b.build());
        EXPECT_TRUE(dib.IsValid()) << bits << " bits";
    }
    // Each with room for the row the largest depth would need (8192 bytes
    // for one pixel), so that only the depth can refuse it. 264 to 288 are 8
    // to 32 in their low byte.
    for (const uint16_t bits : {0, 2, 3, 5, 7, 9, 12, 15, 17, 31, 33, 48, 64, 264, 272, 280, 288, 65535}) {
        // A depth cut to one byte before it is judged would let 264 pass as 8 and 280 as 24.
        BmpBuilder b;
        b.bitCount = bits;
        b.pixels.assign(8192 + 4, 0x11);
        load(b.build());
        EXPECT_FALSE(dib.IsValid()) << bits << " bits";
        EXPECT_EQ(dib.GetPixels(), nullptr) << bits << " bits";
        EXPECT_TRUE(recorder.messages.empty()) << bits << " bits";
    }
}

// Headers shorter than the 40-byte info header (the 12-byte OS/2 core
// header among them) would have their first pixels read as header fields.
TEST_F(BmpReaderTest, InfoHeadersShorterThanFortyBytesAreRefused) {
    // 39 is one short of the smallest size that is read; 40 itself is covered by the tests above.
    for (const uint32_t infoSize : {0u, 12u, 16u, 39u}) {
        BmpBuilder b;
        b.infoSize = infoSize;
        b.pixels.assign(4, 0x22);
        load(b.build());
        EXPECT_FALSE(dib.IsValid()) << infoSize;
        EXPECT_TRUE(recorder.messages.empty()) << infoSize;
    }
}

TEST_F(BmpReaderTest, AFifoIsNeverOpened) {
    const std::string path = dir.file("pipe.bmp");
    test::makeFifo(path);
    // Opening a FIFO for reading blocks until something opens it for writing. The reader must
    // therefore find out what the path is before it opens it, or the call would hang here.
    EXPECT_TRUE(test::returnsWithoutAWriter(path, [&] { test::readBmpFile(dib, path); }));
    EXPECT_FALSE(dib.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(recorder.busyDepth, 0);
}

// Any name the user can pick opens: UTF-8 inside, whatever the system
// spells names in underneath.
TEST_F(BmpReaderTest, ANameInAnyScriptIsRead) {
    BmpBuilder b;
    b.pixels = {1, 2, 3, 0};
    // The name mixes Chinese characters, accented Latin letters and a space, so it cannot pass
    // through a single-byte code page intact.
    test::readBmpFile(dib, dir.write("证件照 Ünïcode.bmp", b.build()));
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetPixels()[2], 3);
}

// A device reads as endless bytes or none; a folder is no picture either.
TEST_F(BmpReaderTest, ADeviceOrAFolderIsNeverRead) {
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    // The folder carries the .bmp ending, so judging by the name alone would let it through.
    std::filesystem::create_directory(dir.path() / "folder.bmp");
    for (const std::string& path : {device, dir.file("folder.bmp")}) {
        test::readBmpFile(dib, path);
        EXPECT_FALSE(dib.IsValid()) << path;
        EXPECT_TRUE(recorder.messages.empty()) << path;
    }
}

// A sparse tail of gigabytes costs neither the memory nor the picture: the
// block keeps the rows and at most 64 KiB after them.
TEST_F(BmpReaderTest, ALongTailIsCutToItsBound) {
    // The cases stand on both sides of the bound: 65536 bytes are kept whole and 65537 lose one.
    // The last tail is 3 GiB, past what a signed 32-bit size can hold.
    struct Case {
        int64_t tail;
        int64_t kept;
    } const cases[] = {{1, 1}, {65536, 65536}, {65537, 65536}, {int64_t{3} << 30, 65536}};
    for (const auto& c : cases) {
        BmpBuilder b;
        b.pixels = {1, 2, 3, 0};
        const std::string path = dir.write("tail.bmp", b.build());
        // Growing the file this way adds zeros without writing them, so the test needs no
        // gigabytes of data of its own.
        std::filesystem::resize_file(path, b.build().size() + static_cast<uint64_t>(c.tail));
        test::readBmpFile(dib, path);
        ASSERT_TRUE(dib.IsValid()) << c.tail;
        // 4 bytes of row plus the tail that was kept: 65540 at the bound.
        EXPECT_EQ(dib.GetPixelBytes(), 4 + c.kept) << c.tail;
        EXPECT_EQ(dib.GetPixels()[2], 3) << c.tail;
    }
}

}  // namespace
}  // namespace ombrel
