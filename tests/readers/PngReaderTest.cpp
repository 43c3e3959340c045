/*
 * Builds PNG files in memory, reads them through a temporary file and compares the resulting
 * record with the samples they were made from. Sound pictures must come back as 24-bit pixels or,
 * for a palette without transparency, as indices with their colour table. The refusal tests cut or
 * patch encoded bytes, or encode a palette that is too short. Where a patch is meant to get past
 * the checksum, fixChunkCrc must run after the last change to that chunk.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "ReaderTestSupport.h"
#include "support/FileReads.h"
#include "support/ReaderFixtures.h"
#include "support/TempDir.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

using namespace test;

// Rewrites the chunk checksum of the chunk starting at `at` (its length field).
void fixChunkCrc(std::vector<uint8_t>& bytes, size_t at) {
    // PNG lengths are big-endian. The two high bytes are widened to uint32_t first, because a byte
    // of 128 or more shifted by 24 would overflow int.
    const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    // The checksum covers the type and the data but not the length field, hence the start at +4
    // and the 4 extra bytes. For an IHDR at 8 with 13 data bytes it is stored at 8 + 8 + 13 = 29.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, bytes.data() + at + 4, length + 4));
    putBe32(bytes, at + 8 + length, crc);
}

// Where the first chunk of the type starts.
size_t findChunk(const std::vector<uint8_t>& bytes, const char* type) {
    // Starts after the eight-byte signature. The bound keeps the length and type fields inside the
    // buffer.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        if (std::memcmp(&bytes[at + 4], type, 4) == 0) return at;
        const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | bytes[at + 2] << 8 | bytes[at + 3];
        // 12 is the length, type and checksum fields: from an IHDR at 8 with 13 data bytes, the
        // next chunk is at 33.
        at += 12 + length;
    }
    // Throws instead of returning an offset, since callers write at the result.
    throw std::runtime_error("no such chunk");
}

// The palette index of pixel x in a record row of 1, 4 or 8 bits.
unsigned indexAt(const uint8_t* row, int x, int bits) {
    const int bit = x * bits;
    // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 is bit 8, so byte 1 shifted
    // by 4; x = 3 is bit 12, so byte 1 shifted by 0. With 8 bits the shift is always 0.
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

struct PngCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int colorType;
    int bitDepth;
    int paletteSize;   // palette pictures
    int transparency;  // 0 none; 1 tRNS (a palette's alphas, or a grey or RGB key)
    bool interlaced;
};

class PngColourTypes : public ::testing::TestWithParam<PngCase> {};

PngPicture pictureFor(const PngCase& c) {
    PngPicture p = samplePng(13, 5, c.colorType, c.bitDepth, c.paletteSize);
    p.interlaced = c.interlaced;
    if (c.transparency && c.colorType == PNG_COLOR_TYPE_PALETTE) {
        // One alpha fewer than there are colours: PNG takes an entry without one as opaque. The
        // alphas run 0, 97, 194, 35 and so on; a palette of two gets just the 0.
        for (int i = 0; i < c.paletteSize - 1; ++i) p.paletteAlpha.push_back(static_cast<uint8_t>(i * 97 % 256));
    } else if (c.transparency) {
        // The key is the colour of pixel 1 of the top row, so some pixels match.
        const int channels = pngChannels(c.colorType);
        // Samples are interleaved, so pixel 1 starts at index `channels`: for RGB the key is
        // samples 3, 4 and 5.
        p.hasKey = true;
        p.keyGrey = p.samples[channels];
        if (channels >= 3) {
            p.keyRed = p.samples[channels];
            p.keyGreen = p.samples[channels + 1];
            p.keyBlue = p.samples[channels + 2];
        }
    }
    return p;
}

TEST_P(PngColourTypes, ReadAsTheFileShowsThem) {
    const PngCase& c = GetParam();
    const PngPicture png = pictureFor(c);
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readPngFile(picture, dir.write("in.png", encodePng(png)));
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    ASSERT_TRUE(picture.IsValid());
    EXPECT_EQ(picture.GetWidth(), 13);
    EXPECT_EQ(picture.GetHeight(), 5);
    EXPECT_EQ(layoutProblems(picture), "");

    // Transparency turns a palette picture into a 24-bit record, like grey and RGB ones, so only a
    // plain palette keeps its indices.
    const bool paletteRecord = c.colorType == PNG_COLOR_TYPE_PALETTE && !c.transparency;
    if (!paletteRecord) {
        ASSERT_EQ(picture.GetBitCount(), 24);
        EXPECT_EQ(recordBgr(picture), expectedBgr(pngAsRgba(png)));
        return;
    }
    // Two-bit indices are expected widened to 8 bits; depths 1, 4 and 8 stay as they are.
    const int bits = c.bitDepth == 2 ? 8 : c.bitDepth;
    ASSERT_EQ(picture.GetBitCount(), bits);
    // The count is the file's own, such as 11 colours at 4 bits, not the 16 that the depth could
    // hold.
    ASSERT_EQ(picture.GetColors(), uint32_t(c.paletteSize));
    for (int i = 0; i < c.paletteSize; ++i) {
        const RgbQuad& q = picture.GetColorTable()[i];
        EXPECT_EQ(q.rgbRed, png.palette[3 * i]) << i;
        EXPECT_EQ(q.rgbGreen, png.palette[3 * i + 1]) << i;
        EXPECT_EQ(q.rgbBlue, png.palette[3 * i + 2]) << i;
    }
    // Rows are padded to four bytes: 13 pixels take 4 bytes at 1 bit, 8 at 4 bits and 16 at 8
    // bits.
    const int64_t stride = CDib::RowBytes64(13, static_cast<uint8_t>(bits));
    for (int y = 0; y < 5; ++y) {
        // The record is bottom-up, so the picture's top row, y = 0, is row 4 in memory.
        const uint8_t* row = picture.GetPixels() + (4 - y) * stride;
        for (int x = 0; x < 13; ++x) EXPECT_EQ(indexAt(row, x, bits), png.samples[y * 13 + x]) << x << "," << y;
    }
}

// Covers each colour type at every bit depth PNG allows it; keys, palette alphas and interlacing
// are tried on a selection.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, PngColourTypes,
    ::testing::Values(PngCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, 0, 0, false},
                      PngCase{"grey2", PNG_COLOR_TYPE_GRAY, 2, 0, 0, false},
                      PngCase{"grey4", PNG_COLOR_TYPE_GRAY, 4, 0, 0, false},
                      PngCase{"grey8", PNG_COLOR_TYPE_GRAY, 8, 0, 0, false},
                      PngCase{"grey16", PNG_COLOR_TYPE_GRAY, 16, 0, 0, false},
                      PngCase{"grey2_key", PNG_COLOR_TYPE_GRAY, 2, 0, 1, false},
                      PngCase{"grey8_key", PNG_COLOR_TYPE_GRAY, 8, 0, 1, false},
                      PngCase{"grey16_key", PNG_COLOR_TYPE_GRAY, 16, 0, 1, false},
                      PngCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, 0, 0, false},
                      PngCase{"rgb16", PNG_COLOR_TYPE_RGB, 16, 0, 0, false},
                      PngCase{"rgb8_key", PNG_COLOR_TYPE_RGB, 8, 0, 1, false},
                      PngCase{"rgb16_key", PNG_COLOR_TYPE_RGB, 16, 0, 1, false},
                      PngCase{"palette1", PNG_COLOR_TYPE_PALETTE, 1, 2, 0, false},
                      PngCase{"palette2", PNG_COLOR_TYPE_PALETTE, 2, 4, 0, false},
                      PngCase{"palette4", PNG_COLOR_TYPE_PALETTE, 4, 11, 0, false},
                      PngCase{"palette8", PNG_COLOR_TYPE_PALETTE, 8, 200, 0, false},
                      PngCase{"palette1_alpha", PNG_COLOR_TYPE_PALETTE, 1, 2, 1, false},
                      PngCase{"palette4_alpha", PNG_COLOR_TYPE_PALETTE, 4, 11, 1, false},
                      PngCase{"palette8_alpha", PNG_COLOR_TYPE_PALETTE, 8, 200, 1, false},
                      PngCase{"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0, 0, false},
                      PngCase{"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0, 0, false},
                      PngCase{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, 0, false},
                      PngCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 0, 0, false},
                      PngCase{"interlaced_rgb8", PNG_COLOR_TYPE_RGB, 8, 0, 0, true},
                      PngCase{"interlaced_palette4", PNG_COLOR_TYPE_PALETTE, 4, 11, 0, true},
                      PngCase{"interlaced_grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0, 0, true}),
    [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

// The longest cut lacks only the last byte of the closing chunk, so a file whose pixels are all
// present must still be refused. The interlaced file adds cuts between and inside passes.
TEST(PngReader, EveryCutOfAFileIsRefused) {
    expectEveryCutRefused(test::readPngFile, encodePng(samplePng(9, 4, PNG_COLOR_TYPE_RGB, 8)));
    PngPicture interlaced = samplePng(9, 4, PNG_COLOR_TYPE_PALETTE, 4, 11);
    interlaced.interlaced = true;
    expectEveryCutRefused(test::readPngFile, encodePng(interlaced));
}

TEST(PngReader, DamagedFilesAreRefused) {
    const std::vector<uint8_t> sound = encodePng(samplePng(9, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8));
    const size_t idat = findChunk(sound, "IDAT");
    std::vector<RefusedFile> cases;
    {
        RefusedFile c{"a pixel byte changed (the checksum fails)", sound};
        // Data starts 8 bytes into the chunk. The stored checksum is left alone, so it no longer
        // matches.
        c.bytes[idat + 8 + 5] ^= 0x40;
        cases.push_back(c);
    }
    {
        RefusedFile c{"compressed data that is not zlib, checksum right", sound};
        // These bytes include the two-byte zlib header, whose low four bits must be 8 for deflate;
        // 0xFF makes them 15.
        for (size_t i = idat + 8; i < idat + 14; ++i) c.bytes[i] = 0xFF;
        // With the checksum right again, only decompression can reject the file.
        fixChunkCrc(c.bytes, idat);
        cases.push_back(c);
    }
    {
        RefusedFile c{"an unknown critical chunk before the data", sound};
        // One data byte, 7, then four zeros where the checksum goes. The capital first letter is
        // what marks a chunk as critical.
        const std::vector<uint8_t> chunk = {0, 0, 0, 1, 'Q', 'Q', 'Q', 'Q', 7, 0, 0, 0, 0};
        c.bytes.insert(c.bytes.begin() + static_cast<std::ptrdiff_t>(idat), chunk.begin(), chunk.end());
        // The new chunk now starts at `idat`, and the real IDAT has moved 13 bytes on.
        fixChunkCrc(c.bytes, idat);
        cases.push_back(c);
    }
    {
        // 3 colours, but the pixels use indices up to 15.
        PngPicture p = samplePng(9, 4, PNG_COLOR_TYPE_PALETTE, 4, 16);
        // Cut after the samples were made, so they keep their indices; 9 bytes are three RGB
        // entries.
        p.palette.resize(9);
        cases.push_back({"palette indices beyond the palette", encodePng(p)});
    }
    expectRefused(test::readPngFile, cases);
}

// An index with no palette entry has no colour, with or without tRNS (which
// makes the picture one of RGBA), and whether or not it is the first index
// past the palette, which libpng's own check lets pass.
TEST(PngReader, PaletteIndicesBeyondThePaletteAreRefused) {
    struct Case {
        const char* what;
        int bits;
        int used;  // the pixels use indices 0 to used - 1
        int kept;  // of a palette of that many entries
        bool transparency;
        bool interlaced;
    };
    const Case table[] = {
        {"4 bits, 3 of 16 colours, tRNS", 4, 16, 3, true, false},
        {"4 bits, 3 of 16 colours, tRNS, interlaced", 4, 16, 3, true, true},
        {"8 bits, the first index past 200 colours, tRNS", 8, 201, 200, true, false},
        {"8 bits, the first index past 200 colours", 8, 201, 200, false, false},
        {"1 bit, 1 of 2 colours, tRNS", 1, 2, 1, true, false},
    };
    std::vector<RefusedFile> cases;
    for (const Case& c : table) {
        // 23 x 17 is 391 pixels, more than the 201 indices of the largest case.
        PngPicture p = samplePng(23, 17, PNG_COLOR_TYPE_PALETTE, c.bits, c.used);
        p.interlaced = c.interlaced;
        // For 200 colours this keeps 600 bytes, entries 0 to 199, and leaves index 200 without a
        // colour.
        p.palette.resize(size_t(3 * c.kept));
        if (c.transparency) p.paletteAlpha.assign(size_t(c.kept), 128);
        cases.push_back({c.what, encodePng(p)});
    }
    expectRefused(test::readPngFile, cases);
}

TEST(PngReader, AClaimTooLargeIsRefusedWithItsSize) {
    struct Case {
        uint32_t width, height;
    } const cases[] = {
        {100000, 100000},  // within each side's limit, not the block's
        {300000, 1},       // beyond the side limit (libpng's own refusal)
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = encodePng(samplePng(2, 2, PNG_COLOR_TYPE_RGB, 8));
        // Width and height open the IHDR data, after the signature (8), length (4) and type (4).
        // Without the new checksum the header would count as damaged before its size mattered.
        // 100000 x 100000 would need a block of 30,000,000,000 bytes.
        putBe32(bytes, 16, c.width);
        putBe32(bytes, 20, c.height);
        fixChunkCrc(bytes, 8);
        expectTooLarge(test::readPngFile, bytes, c.width, c.height);
    }
}

// A PNG written losslessly from a decoded JPEG holds that JPEG's pixels.
TEST(PngReader, APngMadeFromAJpegGivesTheJpegsPixels) {
    TempDir dir;
    CDib source;
    ASSERT_TRUE(source.CreateBlank(37, 23, 24));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            uint8_t* p = source.GetPixels() + y * CDib::RowBytes(37, 24) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            // Only this product needs the remainder: x * 7 reaches 252 and y * 11 reaches 242, but
            // x * y reaches 792.
            p[2] = static_cast<uint8_t>((x * y) % 256);
        }
    const std::string jpegPath = dir.file("photo.jpg");
    ASSERT_TRUE(saveJpeg(source, jpegPath).ok());
    CDib jpeg;
    test::readJpegFile(jpeg, jpegPath);
    // JPEG is lossy, so from here on the decoded picture is the reference, not `source`.
    ASSERT_TRUE(jpeg.IsValid());

    PngPicture png;
    png.width = jpeg.GetWidth();
    png.height = jpeg.GetHeight();
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.bitDepth = 8;
    const std::vector<uint8_t> bgr = recordBgr(jpeg);
    // The record holds blue, green, red and PNG wants red first, so 10, 20, 30 goes in as 30, 20,
    // 10.
    for (size_t i = 0; i < bgr.size(); i += 3) png.samples.insert(png.samples.end(), {bgr[i + 2], bgr[i + 1], bgr[i]});
    CDib fromPng;
    ASSERT_TRUE(test::readPngFile(fromPng, dir.write("photo.png", encodePng(png))).ok());
    EXPECT_EQ(layoutProblems(fromPng), "");
    EXPECT_EQ(recordBgr(fromPng), bgr);
}

}  // namespace
}  // namespace ombrel
