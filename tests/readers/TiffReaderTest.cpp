/*
 * Checks the TIFF reader from encoded bytes to the finished record. A test typically describes a
 * page in a TiffPage, has encodeTiff turn it into a file in a TempDir, reads that into a CDib and
 * compares pixels, colour table or orientation with values computed from the same formula that
 * filled the page. Files that the encoder does not produce are made by patching directory entries
 * of an encoded one, or laid out byte by byte. Refusals are checked by handing such bytes to
 * shared helpers together with the read function.
 */
#include <gtest/gtest.h>
#if OMBREL_WITH_PNG
#include <png.h>
#endif
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "ReaderTestSupport.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/ReaderFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace test;

constexpr int kWidth = 37;  // neither a multiple of 4 nor of the 16-pixel tiles
constexpr int kHeight = 21;

// A page of the image's colour (3 samples), colour and alpha (4), grey (1)
// or grey and alpha (2), 8 bits a sample.
TiffPage colourPage(const RgbaImage& image, int samples) {
    // The page's tile size, planes and compression stay at their defaults here, so that a test can
    // set them afterwards; the samples are laid out pixel by pixel whatever it chooses.
    TiffPage page;
    page.width = image.width;
    page.height = image.height;
    page.samplesPerPixel = samples;
    page.photometric = samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    if (samples == 2 || samples == 4) page.extraSamples = EXTRASAMPLE_UNASSALPHA;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // The end of the range is exclusive, so this copies red, green and blue and leaves out
        // alpha. A grey page takes the red byte alone, which is why greyOf spreads red over the
        // other channels.
        if (samples >= 3) page.packedRows.insert(page.packedRows.end(), &image.rgba[i], &image.rgba[i + 3]);
        else page.packedRows.push_back(image.rgba[i]);
        if (samples == 2 || samples == 4) page.packedRows.push_back(image.rgba[i + 3]);
    }
    return page;
}

// The straight RGBA image a grey page stands for.
RgbaImage greyOf(const RgbaImage& image, bool alpha) {
    RgbaImage grey = image;
    for (size_t i = 0; i < grey.rgba.size(); i += 4) {
        grey.rgba[i + 1] = grey.rgba[i + 2] = grey.rgba[i];
        // A page without an alpha sample cannot carry the image's alpha, so the expected picture
        // must be opaque; otherwise it would be composed over white and differ from what was
        // stored.
        if (!alpha) grey.rgba[i + 3] = 255;
    }
    return grey;
}

// A palette page of `bits` bits: index (x + 3y) mod the colours, and a
// colour map whose 16-bit values round to known bytes.
TiffPage palettePage(int bits, int tileSize) {
    TiffPage page;
    page.width = kWidth;
    page.height = kHeight;
    page.samplesPerPixel = 1;
    page.bitsPerSample = bits;
    page.photometric = PHOTOMETRIC_PALETTE;
    page.tileSize = tileSize;
    const int colors = 1 << bits;
    // Rows are padded to a whole byte: 37 pixels take 5 bytes at 1 bit, 10 at 2 bits, 19 at 4 bits
    // and 37 at 8 bits.
    const size_t rowBytes = (size_t(kWidth) * bits + 7) / 8;
    page.packedRows.assign(rowBytes * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int index = (x + 3 * y) % colors;
            // Pixels fill a byte from its high bits down. At 2 bits, pixel 5 starts at bit 10, so
            // it goes into byte 1 shifted left by 8 - 2 - 2 = 4. The rows start as zeros because
            // the index is or-ed in.
            page.packedRows[y * rowBytes + x * bits / 8] |= static_cast<uint8_t>(index << (8 - bits - x * bits % 8));
        }
    // A TIFF colour map holds all the reds, then all the greens, then all the blues. Multiplying
    // by 257 puts the same byte in both halves of the 16-bit value, so 41 becomes 0x2929 and comes
    // back as 41. As 41 is odd, even 256 entries have different reds, and a shifted map shows up.
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < colors; ++i) page.colorMap.push_back(static_cast<uint16_t>(((i * 41 + channel * 90) % 256) * 257));
    return page;
}

// Reads back what palettePage packs, high bits first. It holds for widths of 1, 2, 4 and 8 bits,
// where an index does not cross a byte boundary; at 8 bits the shift is 0 and the mask 255.
unsigned indexAt(const uint8_t* row, int x, int bits) {
    const int bit = x * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// One layout of the same gradient picture. A tileSize of 0 means strips; otherwise tiles are
// square with that side, and at 37 by 21 pixels the last column and row of tiles are only partly
// covered by the picture.
struct TiffCase {
    const char* name;
    int samples;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    int tileSize;
    int compression;
    bool planes = false;  // each sample in a plane of its own
};

class TiffColourPages : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffColourPages, ReadAsTheFileShowsThem) {
    const TiffCase& c = GetParam();
    // Only samples that reach the file may count: the gradient gets varying alpha just for the
    // layouts that store it.
    const bool alpha = c.samples == 2 || c.samples == 4;
    const RgbaImage image = gradientImage(kWidth, kHeight, alpha);
    TiffPage page = colourPage(image, c.samples);
    page.tileSize = c.tileSize;
    page.compression = c.compression;
    page.planes = c.planes;
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readTiffFile(picture, dir.write("in.tif", encodeTiff(page)));
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    // Grey pages, too, become 24-bit records, so a single comparison serves all the layouts.
    ASSERT_EQ(picture.GetBitCount(), 24);
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedBgr(c.samples >= 3 ? image : greyOf(image, alpha)));
}

// Planes are tried with strips and with tiles, since the reader must then bring together samples
// of one pixel that lie in different strips or tiles.
INSTANTIATE_TEST_SUITE_P(
    StripsAndTiles, TiffColourPages,
    ::testing::Values(TiffCase{"rgb_strips", 3, 0, COMPRESSION_NONE}, TiffCase{"rgb_tiles", 3, 16, COMPRESSION_NONE},
                      TiffCase{"rgb_lzw_strips", 3, 0, COMPRESSION_LZW},
                      TiffCase{"rgb_deflate_tiles", 3, 16, COMPRESSION_ADOBE_DEFLATE},
                      TiffCase{"rgba_strips", 4, 0, COMPRESSION_NONE}, TiffCase{"rgba_tiles", 4, 32, COMPRESSION_LZW},
                      TiffCase{"grey_strips", 1, 0, COMPRESSION_NONE}, TiffCase{"grey_tiles", 1, 16, COMPRESSION_NONE},
                      TiffCase{"grey_alpha_strips", 2, 0, COMPRESSION_PACKBITS},
                      TiffCase{"grey_alpha_planes_strips", 2, 0, COMPRESSION_NONE, true},
                      TiffCase{"grey_alpha_planes_tiles", 2, 16, COMPRESSION_LZW, true},
                      TiffCase{"rgba_planes_strips", 4, 0, COMPRESSION_NONE, true}),
    [](const ::testing::TestParamInfo<TiffCase>& info) { return std::string(info.param.name); });

TEST(TiffReader, OneBitGreyIsBlackAndWhite) {
    // White is zero: the form scanners give.
    TiffPage page;
    // Ten pixels need two bytes a row, so the last six bits of each row are padding that must not
    // turn up as pixels.
    page.width = 10;
    page.height = 2;
    page.samplesPerPixel = 1;
    page.bitsPerSample = 1;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.packedRows = {0xF0, 0x40, 0x0F, 0x80};  // row 0: 1111 0000 01, row 1: 0000 1111 10
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(test::readTiffFile(picture, dir.write("in.tif", encodeTiff(page))).ok());
    ASSERT_EQ(picture.GetBitCount(), 24);
    const std::vector<uint8_t> bgr = recordBgr(picture);
    const char* const rows[] = {"1111000001", "0000111110"};
    // A set bit is black here, because zero stands for white. Only the first of a pixel's three
    // bytes is compared.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(bgr[(y * 10 + x) * 3], rows[y][x] == '1' ? 0 : 255) << x << "," << y;
}

struct PaletteCase {
    int bits;
    int tileSize;
};

class TiffPalettePages : public ::testing::TestWithParam<PaletteCase> {};

// Indices and colours are checked apart, so a reader that reordered the palette and remapped the
// pixels to match would fail even though the picture looked the same.
TEST_P(TiffPalettePages, KeepTheirIndicesAndColourMap) {
    const PaletteCase& c = GetParam();
    const TiffPage page = palettePage(c.bits, c.tileSize);
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readTiffFile(picture, dir.write("in.tif", encodeTiff(page)));
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    // The record has no 2-bit form: such a page is widened to 8 bits a pixel, yet its colour table
    // still has 4 entries, not 256.
    const int recordBits = c.bits == 2 ? 8 : c.bits;
    ASSERT_EQ(picture.GetBitCount(), recordBits);
    ASSERT_EQ(picture.GetColors(), 1u << c.bits);
    EXPECT_EQ(layoutProblems(picture), "");
    const int colors = 1 << c.bits;
    for (int i = 0; i < colors; ++i) {
        const RgbQuad& q = picture.GetColorTable()[i];
        // These are the bytes that palettePage multiplied by 257; the offsets 0, 90 and 180 tell
        // the channels apart, so swapped red and blue are caught.
        EXPECT_EQ(q.rgbRed, (i * 41) % 256) << i;
        EXPECT_EQ(q.rgbGreen, (i * 41 + 90) % 256) << i;
        EXPECT_EQ(q.rgbBlue, (i * 41 + 180) % 256) << i;
    }
    const int64_t stride = CDib::RowBytes64(kWidth, static_cast<uint8_t>(recordBits));
    for (int y = 0; y < kHeight; ++y) {
        // The record keeps its bottom row first, so row y of the page lies kHeight - 1 - y strides
        // from the start.
        const uint8_t* row = picture.GetPixels() + (kHeight - 1 - y) * stride;
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(indexAt(row, x, recordBits), unsigned((x + 3 * y) % colors)) << x << "," << y;
    }
}

// A 4-bit tile 16 pixels wide takes 8 bytes a row and a 1-bit one takes 2, so tiles here start on
// byte boundaries; tiles that do not are tested further down.
INSTANTIATE_TEST_SUITE_P(StripsAndTiles, TiffPalettePages,
                         ::testing::Values(PaletteCase{8, 0}, PaletteCase{8, 16}, PaletteCase{4, 0},
                                           PaletteCase{4, 16}, PaletteCase{2, 0}, PaletteCase{2, 32},
                                           PaletteCase{1, 0}, PaletteCase{1, 16}),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) {
                             return std::to_string(info.param.bits) + "bit_" +
                                    (info.param.tileSize ? "tiles" : "strips");
                         });

// A page's rows come as the file stores them, with its orientation in the
// record for the step that turns every picture upright: colour and palette
// pages alike, for each of the eight orientations.
TEST(TiffReader, PagesComeAsStoredWithTheirOrientation) {
    // The three pages cover a 24-bit, a 4-bit and a 1-bit record, with both strips and tiles among
    // them.
    TiffPage pages[] = {colourPage(gradientImage(kWidth, kHeight, false), 3), palettePage(4, 0), palettePage(1, 16)};
    TempDir dir;
    for (TiffPage& page : pages) {
        SCOPED_TRACE("photometric " + std::to_string(page.photometric) + ", " + std::to_string(page.bitsPerSample) +
                     " bits");
        // The top-left orientation is the plain one and gives the pixels against which all eight
        // values are compared.
        page.orientation = ORIENTATION_TOPLEFT;
        CDib asStored;
        ASSERT_TRUE(test::readTiffFile(asStored, dir.write("a.tif", encodeTiff(page))).ok());
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE("orientation " + std::to_string(orientation));
            page.orientation = orientation;
            CDib picture;
            ASSERT_TRUE(test::readTiffFile(picture, dir.write("b.tif", encodeTiff(page))).ok());
            EXPECT_EQ(picture.GetOrientation(), orientation);
            // Orientations 5 to 8 swap the axes of the picture shown, but width and height must
            // still be those of the stored rows, since turning is left to a later step.
            ASSERT_EQ(picture.GetWidth(), asStored.GetWidth());
            ASSERT_EQ(picture.GetPixelBytes(), asStored.GetPixelBytes());
            // The whole pixel block is compared, bytes that pad the rows included, so the padding
            // has to come out the same on each read as well.
            EXPECT_EQ(std::memcmp(picture.GetPixels(), asStored.GetPixels(), size_t(picture.GetPixelBytes())), 0);
        }
    }
}

// A page whose rows run bottom first shows the same picture once upright,
// colour or palette.
TEST(TiffReader, RowsStoredBottomFirstAreTurnedBack) {
    // The same rows are written twice, top first and then reversed with the matching orientation.
    // Turning the second record upright has to give the first one byte for byte.
    const RgbaImage image = gradientImage(kWidth, kHeight, false);
    TiffPage colour = colourPage(image, 3), palette = palettePage(4, 0);
    CDib topFirst[2];
    TempDir dir;
    ASSERT_TRUE(test::readTiffFile(topFirst[0], dir.write("a.tif", encodeTiff(colour))).ok());
    ASSERT_TRUE(test::readTiffFile(topFirst[1], dir.write("b.tif", encodeTiff(palette))).ok());
    TiffPage* pages[] = {&colour, &palette};
    for (int i = 0; i < 2; ++i) {
        TiffPage& page = *pages[i];
        // The packed rows have no padding beyond a whole byte, so dividing gives the exact row
        // size: 111 bytes for the colour page and 19 for the 4-bit palette.
        const size_t rowBytes = page.packedRows.size() / page.height;
        std::vector<uint8_t> flipped;
        for (int y = page.height - 1; y >= 0; --y)
            flipped.insert(flipped.end(), page.packedRows.begin() + y * rowBytes,
                           page.packedRows.begin() + (y + 1) * rowBytes);
        page.packedRows = flipped;
        page.orientation = ORIENTATION_BOTLEFT;
        CDib bottomFirst;
        ASSERT_TRUE(test::readTiffFile(bottomFirst, dir.write("c.tif", encodeTiff(page))).ok()) << i;
        // Reading alone only records the orientation; until this call the record still holds the
        // rows in their stored order and would not match.
        ASSERT_EQ(bottomFirst.TurnUpright(bottomFirst.GetOrientation()), GeometryOutcome::kDone) << i;
        ASSERT_EQ(bottomFirst.GetPixelBytes(), topFirst[i].GetPixelBytes()) << i;
        EXPECT_EQ(std::memcmp(bottomFirst.GetPixels(), topFirst[i].GetPixels(), size_t(bottomFirst.GetPixelBytes())), 0)
            << i;
    }
}

// A CIE L*a*b* page, 8 bits a sample, with its white point (D50).
TiffPage labPage() {
    TiffPage page;
    page.width = 11;
    page.height = 6;
    page.photometric = PHOTOMETRIC_CIELAB;
    page.whitePoint = {0.3457f, 0.3585f};
    // The second and third samples are signed bytes in this encoding, so the conversions wrap on
    // purpose: for the first pixel, 0 * 7 - 60 is stored as 196, which stands for -60.
    for (int i = 0; i < page.width * page.height; ++i)
        page.packedRows.insert(page.packedRows.end(), {uint8_t(i * 4), uint8_t(i * 7 - 60), uint8_t(90 - i * 3)});
    return page;
}

// Cuts in the pixels and in the directory, and cuts in the values the
// directory points to, which libtiff would drop with a warning: a colour
// map (an 8-bit palette page would then read as grey) or a white point.
TEST(TiffReader, EveryCutOfAFileIsRefused) {
    // Between them the four files cover compressed strips, tiles, a large colour map and a white
    // point. The pages are a few pixels wide or little more, as a file has as many cuts as bytes.
    TiffPage rgb = colourPage(gradientImage(11, 6, false), 3);
    rgb.compression = COMPRESSION_LZW;
    expectEveryCutRefused(test::readTiffFile, encodeTiff(rgb));
    expectEveryCutRefused(test::readTiffFile, encodeTiff(palettePage(4, 16)));
    expectEveryCutRefused(test::readTiffFile, encodeTiff(palettePage(8, 0)));
    expectEveryCutRefused(test::readTiffFile, encodeTiff(labPage()));
}

TEST(TiffReader, APalettePageWithoutItsColourMapIsRefused) {
    std::vector<RefusedFile> cases;
    for (const int bits : {8, 4, 1}) {
        TiffPage page = palettePage(bits, bits == 4 ? 16 : 0);
        // The colour map is dropped after the page is built, so the indices are still sound and
        // the missing map is the only reason to refuse. The 4-bit page is tiled, the others are in
        // strips.
        page.colorMap.clear();
        cases.push_back({bits == 8 ? "8 bits" : bits == 4 ? "4 bits, tiles" : "1 bit", encodeTiff(page)});
    }
    expectRefused(test::readTiffFile, cases);
}

// No white point at all is D50, as image editors write Lab pages.
TEST(TiffReader, ALabPageWithoutWhitePointIsRead) {
    // The same page as in the cut test, but here the tag is absent from the directory rather than
    // pointing past the end, and the two must be told apart: this one is read, the cut one
    // refused.
    TiffPage page = labPage();
    page.whitePoint.clear();
    TempDir dir;
    CDib picture;
    EXPECT_TRUE(test::readTiffFile(picture, dir.write("lab.tif", encodeTiff(page))).ok());
}

// The little-endian TIFF's first directory, entry by entry.
struct IfdEntry {
    size_t at;  // offset of the 12-byte entry
    uint16_t tag, type;
    uint32_t count, value;
};

// The top byte is widened to unsigned before its shift, since 128 or more shifted by 24 does not
// fit a signed int. The four bytes must lie within the vector; there is no check.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24;
}

void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes 4 to 7 of the header give the directory's offset; there a two-byte count comes first and
// then the entries, 12 bytes each. A missing tag throws, which fails the test at once instead of
// letting it patch a wrong place.
IfdEntry entryFor(const std::vector<uint8_t>& b, uint16_t tag) {
    const size_t ifd = le32(b, 4);
    const unsigned count = b[ifd] | b[ifd + 1] << 8;
    for (unsigned i = 0; i < count; ++i) {
        const size_t at = ifd + 2 + 12 * i;
        const uint16_t t = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
        const uint16_t type = static_cast<uint16_t>(b[at + 2] | b[at + 3] << 8);
        uint32_t value = le32(b, at + 8);
        // A single SHORT (type 3) fills only the low two bytes of the little-endian value field,
        // so the other two are masked off.
        if (type == 3 && le32(b, at + 4) == 1) value &= 0xFFFF;
        if (t == tag) return {at, t, type, le32(b, at + 4), value};
    }
    throw std::runtime_error("no such tag");
}

// Element i of an entry's array of SHORT or LONG values, and its writing.
uint32_t element(const std::vector<uint8_t>& b, const IfdEntry& e, uint32_t i) {
    return e.type == 3 ? uint32_t(b[e.value + 2 * i] | b[e.value + 2 * i + 1] << 8) : le32(b, e.value + 4 * i);
}

// Has the same need for an array outside the entry as element. A SHORT entry keeps only the low 16
// bits of the new value, and the file's length does not change.
void setElement(std::vector<uint8_t>& b, const IfdEntry& e, uint32_t i, uint32_t v) {
    if (e.type == 3) {
        b[e.value + 2 * i] = static_cast<uint8_t>(v);
        b[e.value + 2 * i + 1] = static_cast<uint8_t>(v >> 8);
    } else {
        putLe32(b, e.value + 4 * i, v);
    }
}

// Makes a one-value entry a LONG of `value`.
void setLong(std::vector<uint8_t>& b, uint16_t tag, uint32_t value) {
    const IfdEntry e = entryFor(b, tag);
    b[e.at + 2] = 4;
    b[e.at + 3] = 0;
    putLe32(b, e.at + 4, 1);
    putLe32(b, e.at + 8, value);
}

// Tiles 12 pixels wide, which libtiff reads with a warning (tile widths
// should be multiples of 16): of a 1-bit page the second tile starts in the
// middle of a byte of the page's rows. libtiff cannot write such a file: one
// of 16-pixel tiles, each holding 12 pixels, is renamed.
TEST(TiffReader, PaletteTilesNotStartingOnAByteAreRead) {
    for (const int width : {12, 24, 30}) {
        SCOPED_TRACE("width " + std::to_string(width));
        // Widths 12, 24 and 30 need 1, 2 and 3 tiles; the last is the case where the final tile is
        // only half covered.
        const int tiles = (width + 11) / 12;
        TiffPage page = palettePage(1, 16);
        // The file is encoded with as many 16-pixel tiles as the renamed one will need of 12
        // pixels. Rows of 12 and of 16 one-bit pixels both take two bytes, so each tile keeps its
        // size and the offsets and counts still hold.
        page.width = 16 * tiles;
        page.packedRows.assign(size_t(2 * tiles) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < width; ++x) {
                // Pixel 13 is the second of tile 1, so it is written at bit 16 + 1 = 17; the last
                // four bits of each 16-pixel tile row stay zero and fall away once the tile counts
                // as 12 wide.
                const int bit = 16 * (x / 12) + x % 12;  // in the row of 16-pixel tiles
                if ((x + 3 * y) % 2) page.packedRows[y * 2 * tiles + bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
            }
        std::vector<uint8_t> bytes = encodeTiff(page);
        // Both widths must change together: with the tile width alone, the wider page would claim
        // more tiles than the file holds.
        setLong(bytes, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        setLong(bytes, TIFFTAG_TILEWIDTH, 12);
        TempDir dir;
        CDib picture;
        const ReadOutcome outcome = test::readTiffFile(picture, dir.write("in.tif", bytes));
        ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
        ASSERT_EQ(picture.GetBitCount(), 1);
        ASSERT_EQ(picture.GetWidth(), width);
        EXPECT_EQ(layoutProblems(picture), "");
        const int64_t stride = CDib::RowBytes64(width, 1);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = picture.GetPixels() + (kHeight - 1 - y) * stride;
            // In the record the gaps are gone: pixel 12, the first of the second tile, must have
            // moved to bit 4 of byte 1, right behind pixel 11.
            for (int x = 0; x < width; ++x) ASSERT_EQ(indexAt(row, x, 1), unsigned((x + 3 * y) % 2)) << x << "," << y;
        }
    }
}

TEST(TiffReader, DamagedFilesAreRefused) {
    TiffPage lzw = colourPage(gradientImage(kWidth, kHeight, false), 3);
    lzw.compression = COMPRESSION_LZW;
    const std::vector<uint8_t> sound = encodeTiff(lzw);
    const IfdEntry offsets = entryFor(sound, TIFFTAG_STRIPOFFSETS);
    const IfdEntry counts = entryFor(sound, TIFFTAG_STRIPBYTECOUNTS);
    // More than two strips put both arrays outside their entries even as SHORTs, as element and
    // setElement require. It also makes strip 1 a middle strip, different from the last one
    // patched below.
    ASSERT_GT(offsets.count, 2u);
    std::vector<RefusedFile> cases;
    {
        RefusedFile c{"a strip beyond the end of the file", sound};
        // Only the last strip is moved out, so the strips before it still decode and the refusal
        // has to come from the last.
        setElement(c.bytes, offsets, offsets.count - 1, uint32_t(sound.size() + 100));
        cases.push_back(c);
    }
    {
        RefusedFile c{"a strip's compressed data overwritten", sound};
        const uint32_t at = element(sound, offsets, 1), length = element(sound, counts, 1);
        // An LZW strip begins with the nine-bit clear code 256, whereas 0xFF, 0xFE begins with the
        // code 511. Offset and count stay valid, so only decoding can find the damage.
        for (uint32_t i = 0; i < length; ++i) c.bytes[at + i] = static_cast<uint8_t>(0xFF - i);
        cases.push_back(c);
    }
    {
        RefusedFile c{"a strip's compressed data cut short (its count says less)", sound};
        // The strip's bytes are all still in the file; the halved count alone makes the decoder
        // run out of data before the strip's rows are full.
        setElement(c.bytes, counts, 1, element(sound, counts, 1) / 2);
        cases.push_back(c);
    }
    {
        RefusedFile c{"the directory beyond the end of the file", sound};
        // The header's pointer is the only thing changed, so no directory can be read at all.
        putLe32(c.bytes, 4, uint32_t(sound.size() + 8));
        cases.push_back(c);
    }
    expectRefused(test::readTiffFile, cases);
}

TEST(TiffReader, AClaimTooLargeIsRefusedWithItsSize) {
    TiffPage page = colourPage(gradientImage(8, 4, false), 3);
    // All four rows go into one strip, so the file has a single offset and count. Raising the rows
    // per strip along with the height keeps it at one strip; the claim is then consistent in
    // itself and only its size, 30,000,000,000 bytes of RGB, stands against it.
    page.rowsPerStrip = 4;
    std::vector<uint8_t> bytes = encodeTiff(page);
    setLong(bytes, TIFFTAG_IMAGEWIDTH, 100000);
    setLong(bytes, TIFFTAG_IMAGELENGTH, 100000);
    setLong(bytes, TIFFTAG_ROWSPERSTRIP, 100000);
    expectTooLarge(test::readTiffFile, bytes, 100000, 100000);
}

// An old-style JPEG page (compression 6), as scanners and cameras of the
// 1990s wrote them: its one strip is a whole JPEG stream of YCbCr halved
// both ways, which the JPEGInterchangeFormat tags point to as well. libtiff
// cannot write such a file; it is laid out here, little-endian.
std::vector<uint8_t> oldStyleJpegTiff(const std::vector<uint8_t>& jpeg, uint32_t width, uint32_t height) {
    // The parts follow one another: an 8-byte header, a 2-byte entry count, 13 entries of 12
    // bytes, 4 bytes for the next directory, so the bits per sample start at 170 and the JPEG
    // stream, 6 bytes later, at 176. Adding an entry shifts both through this sum.
    const uint32_t entries = 13, bitsAt = 8 + 2 + 12 * entries + 4, jpegAt = bitsAt + 6;
    const uint32_t length = uint32_t(jpeg.size());
    // Entries must stand in ascending order of tag. The first member, the entry's position, is not
    // used here. The last entry packs two SHORTs into its value field, 2 in the low half and 2 in
    // the high half, as they fit there without an offset.
    const IfdEntry directory[entries] = {
        {0, 256, 4, 1, width},          {0, 257, 4, 1, height},       {0, 258, 3, 3, bitsAt},
        {0, 259, 3, 1, 6},              {0, 262, 3, 1, 6},            {0, 273, 4, 1, jpegAt},
        {0, 277, 3, 1, 3},              {0, 278, 4, 1, height},       {0, 279, 4, 1, length},
        {0, 284, 3, 1, 1},              {0, 513, 4, 1, jpegAt},       {0, 514, 4, 1, length},
        {0, 530, 3, 2, 2 | 2u << 16},
    };
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, entries, 0};
    for (const IfdEntry& e : directory) {
        b.insert(b.end(), {uint8_t(e.tag), uint8_t(e.tag >> 8), uint8_t(e.type), 0});
        // Makes room for count and value, eight bytes, which putLe32 then fills, since it only
        // overwrites bytes that exist.
        b.resize(b.size() + 8);
        putLe32(b, b.size() - 8, e.count);
        putLe32(b, b.size() - 4, e.value);
    }
    b.insert(b.end(), {0, 0, 0, 0, 8, 0, 8, 0, 8, 0});  // no next directory; the bits per sample
    b.insert(b.end(), jpeg.begin(), jpeg.end());
    return b;
}

TEST(TiffReader, OldStyleJpegPagesAreRead) {
    const std::vector<uint8_t> jpeg = quadrants(48, 32).encode();
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readTiffFile(picture, dir.write("old.tif", oldStyleJpegTiff(jpeg, 48, 32)));
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    // The points checked below are the middles of the four 24 by 16 quadrants, away from the
    // borders where the halved colour samples mix neighbouring colours.
    ASSERT_EQ(picture.GetWidth(), 48);
    ASSERT_EQ(picture.GetHeight(), 32);
    // libtiff turns YCbCr to RGB by its own arithmetic, not libjpeg's.
    EXPECT_TRUE(near(pixelAt(picture, 12, 8), kTopLeft, 12));
    EXPECT_TRUE(near(pixelAt(picture, 36, 8), kTopRight, 12));
    EXPECT_TRUE(near(pixelAt(picture, 12, 24), kBottomLeft, 12));
    EXPECT_TRUE(near(pixelAt(picture, 36, 24), kBottomRight, 12));
    // The JPEG stream comes last in the file, so most cuts leave the directory whole and shorten
    // only the stream.
    expectEveryCutRefused(test::readTiffFile, oldStyleJpegTiff(jpeg, 48, 32));
}

// ---- 16-bit pages: each sample brought to a byte as (v * 255 + 32767) / 65535,
// the rule of 16-bit PNG, then composed over white as 8-bit pages are.

// Varied 16-bit samples: a hash of the place, with the values where the
// rule parts from libtiff's own rounding ((v + 128) / 257) and from the
// high byte (257 k + 128, 257 k + 129) and both ends at the first pixels.
uint16_t sixteenBitSample(int x, int y, int s) {
    static const uint16_t kFirst[] = {0, 65535, 257 * 100 + 128, 257 * 200 + 129, 32767, 32768};
    // Counts four samples to a pixel whatever the page has, so a given sample of a given pixel has
    // the same value in all layouts. The fixed values therefore reach the first pixel and the
    // first two samples of the second; the fourth of them is seen only by pages of four samples.
    // Of the fixed values, 257 * 100 + 128 rounds down to 100 and 257 * 200 + 129 up to 201.
    const int at = (y * kWidth + x) * 4 + s;
    if (at < 6) return kFirst[at];
    // The product wraps modulo 2^32 by design, and its upper half is kept, so neighbouring places
    // get unrelated values and a misplaced sample is noticed.
    return static_cast<uint16_t>((uint32_t(at) * 2654435761u) >> 16);
}

// The page's samples as the machine stores 16-bit values, which libtiff
// writes in the file's byte order.
std::vector<uint8_t> sixteenBitRows(int width, int height, int samples) {
    std::vector<uint16_t> values;
    // Samples are interleaved by pixel, also for pages that are to be stored in planes.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s) values.push_back(sixteenBitSample(x, y, s));
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The largest product, 65535 * 255 + 32767, is well within 32 bits. The rule is written out here
// rather than taken from the reader, so the expectation does not depend on the code being tested.
uint8_t byteOf(uint32_t v) { return static_cast<uint8_t>((v * 255 + 32767) / 65535); }

// As in TiffCase, a tileSize of 0 means strips. The byteOrder is 'b' for big-endian, 'l' for
// little-endian, or 0 when the case does not ask for either.
struct SixteenBitCase {
    const char* name;
    int samples;
    int photometric;
    int extraSamples;  // EXTRASAMPLE_*, -1: none
    int tileSize;
    bool planes;
    char byteOrder;
    int compression;
};

// What the record must hold, computed from the rule.
std::vector<uint8_t> expectedSixteenBitBgr(const SixteenBitCase& c) {
    const bool grey = c.photometric != PHOTOMETRIC_RGB;
    const int colours = grey ? 1 : 3;
    // An extra sample of unspecified meaning counts as alpha only on a page of four samples;
    // beside a single grey sample it is ignored. Where it counts, it is treated as premultiplied,
    // since straight is set for unassociated alpha alone.
    const bool alpha = c.samples > colours && (c.extraSamples == EXTRASAMPLE_ASSOCALPHA ||
                                               c.extraSamples == EXTRASAMPLE_UNASSALPHA ||
                                               (c.extraSamples == EXTRASAMPLE_UNSPECIFIED && c.samples > 3));
    const bool straight = c.extraSamples == EXTRASAMPLE_UNASSALPHA;
    std::vector<uint8_t> bgr;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Without alpha, 255 makes the white share zero, so the formula below returns the
            // colour unchanged.
            const unsigned a = alpha ? byteOf(sixteenBitSample(x, y, colours)) : 255;
            for (int channel : {2, 1, 0}) {
                uint32_t v = sixteenBitSample(x, y, grey ? 0 : channel);
                // Inversion happens on the full 16-bit value, before it is reduced to a byte.
                if (c.photometric == PHOTOMETRIC_MINISWHITE) v = 65535 - v;
                const unsigned colour = byteOf(v);
                // A straight colour is scaled by alpha first: 200 at alpha 128 gives 100 + 127 =
                // 227. A premultiplied one only gains the white share, and as the samples are
                // arbitrary, colour can exceed alpha: 200 at alpha 100 would give 355 and is held
                // at 255.
                bgr.push_back(static_cast<uint8_t>(straight ? (colour * a + 127) / 255 + 255 - a
                                                            : std::min(colour + 255 - a, 255u)));
            }
        }
    return bgr;
}

TiffPage sixteenBitPage(const SixteenBitCase& c) {
    TiffPage page;
    page.width = kWidth;
    page.height = kHeight;
    page.samplesPerPixel = c.samples;
    page.bitsPerSample = 16;
    page.photometric = c.photometric;
    page.extraSamples = c.extraSamples;
    page.tileSize = c.tileSize;
    page.planes = c.planes;
    page.byteOrder = c.byteOrder;
    page.compression = c.compression;
    // The 21 rows make seven strips, so rows from several strips have to be joined in the record.
    page.rowsPerStrip = 3;
    page.packedRows = sixteenBitRows(kWidth, kHeight, c.samples);
    return page;
}

class TiffSixteenBitPages : public ::testing::TestWithParam<SixteenBitCase> {};

TEST_P(TiffSixteenBitPages, AreRoundedAsSixteenBitPngIs) {
    const SixteenBitCase& c = GetParam();
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readTiffFile(picture, dir.write("in.tif", encodeTiff(sixteenBitPage(c))));
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    ASSERT_EQ(picture.GetBitCount(), 24);
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedSixteenBitBgr(c));
}

constexpr int kGrey = PHOTOMETRIC_MINISBLACK, kWhiteIsZero = PHOTOMETRIC_MINISWHITE, kRgb = PHOTOMETRIC_RGB;
constexpr int kStraight = EXTRASAMPLE_UNASSALPHA, kPremultiplied = EXTRASAMPLE_ASSOCALPHA;
constexpr int kUnspecified = EXTRASAMPLE_UNSPECIFIED;

// Both byte orders appear with strips, tiles and planes, because a byte-swapped sample would still
// decode without an error and show only in the pixel values.
INSTANTIATE_TEST_SUITE_P(
    Layouts, TiffSixteenBitPages,
    ::testing::Values(
        SixteenBitCase{"grey_strips", 1, kGrey, -1, 0, false, 0, COMPRESSION_NONE},
        SixteenBitCase{"grey_tiles_big_endian", 1, kGrey, -1, 16, false, 'b', COMPRESSION_NONE},
        SixteenBitCase{"white_is_zero_strips_little_endian", 1, kWhiteIsZero, -1, 0, false, 'l', COMPRESSION_LZW},
        SixteenBitCase{"grey_alpha_strips_big_endian", 2, kGrey, kStraight, 0, false, 'b', COMPRESSION_NONE},
        SixteenBitCase{"grey_premultiplied_alpha_tiles", 2, kGrey, kPremultiplied, 16, false, 'l', COMPRESSION_LZW},
        SixteenBitCase{"grey_unspecified_extra_sample", 2, kGrey, kUnspecified, 0, false, 0, COMPRESSION_NONE},
        SixteenBitCase{"rgb_strips_big_endian", 3, kRgb, -1, 0, false, 'b', COMPRESSION_ADOBE_DEFLATE},
        SixteenBitCase{"rgb_tiles_little_endian", 3, kRgb, -1, 16, false, 'l', COMPRESSION_NONE},
        SixteenBitCase{"rgb_planes_strips", 3, kRgb, -1, 0, true, 'b', COMPRESSION_NONE},
        SixteenBitCase{"rgba_strips", 4, kRgb, kStraight, 0, false, 'l', COMPRESSION_NONE},
        SixteenBitCase{"rgba_tiles_big_endian", 4, kRgb, kStraight, 32, false, 'b', COMPRESSION_PACKBITS},
        SixteenBitCase{"rgba_premultiplied_planes_tiles", 4, kRgb, kPremultiplied, 16, true, 'b', COMPRESSION_NONE},
        SixteenBitCase{"rgba_unspecified_extra_sample", 4, kRgb, kUnspecified, 0, false, 'l', COMPRESSION_NONE},
        SixteenBitCase{"grey_alpha_planes_strips", 2, kGrey, kStraight, 0, true, 'l', COMPRESSION_NONE}),
    [](const ::testing::TestParamInfo<SixteenBitCase>& info) { return std::string(info.param.name); });

#if OMBREL_WITH_PNG
// The same 16-bit samples as a PNG and as a TIFF give the same picture.
TEST(TiffReader, SixteenBitPagesGiveTheBytesOfTheSamePng) {
    const struct {
        int pngType, photometric;
    } kinds[] = {{PNG_COLOR_TYPE_GRAY, kGrey},
                 {PNG_COLOR_TYPE_GRAY_ALPHA, kGrey},
                 {PNG_COLOR_TYPE_RGB, kRgb},
                 {PNG_COLOR_TYPE_RGB_ALPHA, kRgb}};
    TempDir dir;
    for (const auto& kind : kinds) {
        const PngPicture png = samplePng(kWidth, kHeight, kind.pngType, 16);
        const int channels = pngChannels(kind.pngType);
        SCOPED_TRACE(std::to_string(channels) + " channels");
        TiffPage page;
        page.width = kWidth;
        page.height = kHeight;
        page.samplesPerPixel = channels;
        page.bitsPerSample = 16;
        page.photometric = kind.photometric;
        // PNG alpha is not premultiplied, so the TIFF has to say the same of its extra sample;
        // under the other kind the same numbers would be composed differently.
        if (channels == 2 || channels == 4) page.extraSamples = kStraight;
        page.packedRows.resize(png.samples.size() * 2);
        // The samples are copied as the machine holds them, the form in which the page's rows are
        // expected; each encoder then brings them into its own file's order.
        std::memcpy(page.packedRows.data(), png.samples.data(), page.packedRows.size());
        CDib fromPng, fromTiff;
        ASSERT_TRUE(test::readPngFile(fromPng, dir.write("in.png", encodePng(png))).ok());
        ASSERT_TRUE(test::readTiffFile(fromTiff, dir.write("in.tif", encodeTiff(page))).ok());
        EXPECT_EQ(recordBgr(fromTiff), recordBgr(fromPng));
    }
}
#endif

TEST(TiffReader, SixteenBitPagesCutShortOrTooLargeAreRefused) {
    // One file is compressed and in strips, the other uncompressed, tiled and in planes, so a cut
    // meets both a broken stream and missing raw bytes.
    SixteenBitCase strips{"", 4, kRgb, kStraight, 0, false, 'l', COMPRESSION_ADOBE_DEFLATE};
    SixteenBitCase tiles{"", 2, kGrey, kStraight, 16, true, 'l', COMPRESSION_NONE};
    expectEveryCutRefused(test::readTiffFile, encodeTiff(sixteenBitPage(strips)));
    expectEveryCutRefused(test::readTiffFile, encodeTiff(sixteenBitPage(tiles)));

    TiffPage page = sixteenBitPage(SixteenBitCase{"", 3, kRgb, -1, 0, false, 'l', COMPRESSION_ADOBE_DEFLATE});
    // One strip for the whole page, so that the enlarged dimensions set below still agree with the
    // single offset and count in the file.
    page.rowsPerStrip = kHeight;
    std::vector<uint8_t> bytes = encodeTiff(page);
    setLong(bytes, TIFFTAG_IMAGEWIDTH, 100000);
    setLong(bytes, TIFFTAG_IMAGELENGTH, 100000);
    setLong(bytes, TIFFTAG_ROWSPERSTRIP, 100000);
    expectTooLarge(test::readTiffFile, bytes, 100000, 100000);
}

// 16-bit kinds other than grey and RGB of unsigned samples stay unsupported.
TEST(TiffReader, OtherSixteenBitKindsAreNotRead) {
    auto page = [](int samples, int photometric, int sampleFormat) {
        TiffPage p;
        p.width = 4;
        p.height = 2;
        p.samplesPerPixel = samples;
        p.bitsPerSample = 16;
        p.photometric = photometric;
        p.sampleFormat = sampleFormat;
        // Four by two pixels of two bytes make 16 bytes for each sample, so the rows are complete
        // and the kind of page is the only ground for refusal.
        p.packedRows.assign(size_t(16) * samples, 0x80);
        return encodeTiff(p);
    };
    // The status is given for each case, because these files are whole: they must be reported as
    // unsupported and not as damaged.
    expectRefused(test::readTiffFile,
                  {
                      {"floating-point grey", page(1, kGrey, SAMPLEFORMAT_IEEEFP), ReadStatus::kUnsupported},
                      {"signed grey", page(1, kGrey, SAMPLEFORMAT_INT), ReadStatus::kUnsupported},
                      {"CMYK", page(4, PHOTOMETRIC_SEPARATED, SAMPLEFORMAT_UINT), ReadStatus::kUnsupported},
                  });
}

}  // namespace
}  // namespace ombrel
