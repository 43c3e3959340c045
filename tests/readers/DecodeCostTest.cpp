// Pictures that cost far more to decode than their files' size can explain:
// each made here, small, by hand-written bytes; each refused before it is
// decoded, with the claim and the file's size.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"
#include "ReaderTestSupport.h"
#include "support/FileReads.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace test;

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

void putBe(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void pngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    putBe(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    putBe(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG of one colour (every byte of every row `value`), not interlaced.
std::vector<uint8_t> flatPng(uint32_t width, uint32_t height, int bitDepth, int colorType, uint8_t value) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBe(header, width);
    putBe(header, height);
    header.insert(header.end(), {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colorType), 0, 0, 0});
    pngChunk(out, "IHDR", header);
    if (colorType == 3) pngChunk(out, "PLTE", {255, 255, 255, 0, 0, 0});
    const int channels = colorType == 2 ? 3 : 1;
    const size_t rowBytes = (size_t(width) * channels * bitDepth + 7) / 8;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rowBytes, value);
    }
    pngChunk(out, "IDAT", deflated(raw));
    pngChunk(out, "IEND", {});
    return out;
}

// A lossless WebP whose five prefix codes each have one symbol: every pixel
// decodes from no bits at all.
std::vector<uint8_t> emptyCodesWebp(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bits;
    uint64_t acc = 0;
    int used = 0;
    auto put = [&](uint32_t value, int count) {
        acc |= uint64_t(value) << used;
        used += count;
        while (used >= 8) {
            bits.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            used -= 8;
        }
    };
    put(0x2F, 8);         // signature
    put(width - 1, 14);
    put(height - 1, 14);
    put(0, 1);            // no alpha
    put(0, 3);            // version
    put(0, 1);            // no transform
    put(0, 1);            // no colour cache
    put(0, 1);            // no meta prefix codes
    for (int code = 0; code < 5; ++code) put(0b0001, 4);  // simple, one symbol of one bit: 0
    put(0, 8);
    if (used > 0) bits.push_back(static_cast<uint8_t>(acc));
    if (bits.size() % 2) bits.push_back(0);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    putLe(out, static_cast<uint32_t>(4 + 8 + bits.size()), 4);
    out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'});
    putLe(out, static_cast<uint32_t>(bits.size()), 4);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// A grey deflate TIFF whose strips all point at one compressed strip of
// zeros (rowsPerStrip rows), or, with `strips` 0, a page of no strip data
// that claims its size only.
std::vector<uint8_t> sharedStripTiff(uint32_t width, uint32_t height, uint32_t rowsPerStrip) {
    const uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    const std::vector<uint8_t> block = deflated(std::vector<uint8_t>(size_t(width) * rowsPerStrip, 0));
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    const uint32_t entries = 9;
    const uint32_t ifdBytes = 2 + 12 * entries + 4;
    const uint32_t offsets = 8 + ifdBytes, counts = offsets + 4 * strips, data = counts + 4 * strips;
    const std::vector<Entry> ifd = {
        {256, 4, 1, width}, {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 8},  // Adobe deflate
        {262, 3, 1, 1},  // grey, black is zero
        {273, 4, strips, strips == 1 ? data : offsets}, {277, 3, 1, 1}, {278, 4, 1, rowsPerStrip},
        {279, 4, strips, strips == 1 ? uint32_t(block.size()) : counts},
    };
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    putLe(out, 8, 4);
    putLe(out, entries, 2);
    for (const Entry& e : ifd) {
        putLe(out, e.tag, 2);
        putLe(out, e.type, 2);
        putLe(out, e.count, 4);
        putLe(out, e.value, 4);
    }
    putLe(out, 0, 4);
    if (strips > 1) {
        for (uint32_t s = 0; s < strips; ++s) putLe(out, data, 4);
        for (uint32_t s = 0; s < strips; ++s) putLe(out, static_cast<uint32_t>(block.size()), 4);
    }
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

struct Bomb {
    const char* what;
    Reader read;
    std::vector<uint8_t> bytes;
    int64_t width, height;
};

TEST(DecodeCost, PicturesFarLargerThanTheirFilesAreRefusedBeforeDecoding) {
    // 8000 x 8000 is 64 million pixels, within the memory cap at every
    // depth here, from files of a few kilobytes.
    const std::vector<Bomb> bombs = {
        {"PNG, 1-bit palette", test::readPngFile, flatPng(8000, 8000, 1, 3, 0), 8000, 8000},
        {"PNG, grey", test::readPngFile, flatPng(8000, 6000, 8, 0, 255), 8000, 6000},
        {"WebP lossless, prefix codes of one symbol", test::readWebpFile, emptyCodesWebp(8000, 8000), 8000, 8000},
        {"TIFF, deflate strips sharing one block", test::readTiffFile, sharedStripTiff(8000, 8000, 64), 8000, 8000},
    };
    TempDir dir;
    for (const Bomb& bomb : bombs) {
        CDib picture;
        const ReadOutcome outcome = readBytes(bomb.read, picture, dir, bomb.bytes);
        EXPECT_EQ(outcome.status, ReadStatus::kTooLarge) << bomb.what << ": " << statusName(outcome.status);
        EXPECT_EQ(outcome.width, bomb.width) << bomb.what;
        EXPECT_EQ(outcome.height, bomb.height) << bomb.what;
        EXPECT_EQ(outcome.fileBytes, static_cast<int64_t>(bomb.bytes.size())) << bomb.what;
        EXPECT_FALSE(picture.IsValid()) << bomb.what;
    }
}

TEST(DecodeCost, FlatPicturesOfUsualSizesAreRead) {
    // A flat white 4K screenshot (a few kilobytes), and the same sizes as
    // the bombs in files that hold them plausibly are read as they are.
    const std::vector<Bomb> sound = {
        {"PNG, flat white 3840 x 2160", test::readPngFile, flatPng(3840, 2160, 8, 2, 255), 3840, 2160},
        {"PNG, 1-bit palette 5000 x 5000", test::readPngFile, flatPng(5000, 5000, 1, 3, 0x5A), 5000, 5000},
        {"WebP lossless 4000 x 3000", test::readWebpFile, emptyCodesWebp(4000, 3000), 4000, 3000},
        {"TIFF 4000 x 3000", test::readTiffFile, sharedStripTiff(4000, 3000, 64), 4000, 3000},
    };
    TempDir dir;
    for (const Bomb& file : sound) {
        CDib picture;
        const ReadOutcome outcome = readBytes(file.read, picture, dir, file.bytes);
        EXPECT_TRUE(outcome.ok()) << file.what << ": " << statusName(outcome.status);
        EXPECT_EQ(picture.GetWidth(), file.width) << file.what;
        EXPECT_EQ(picture.GetHeight(), file.height) << file.what;
    }
}

TEST(DecodeCost, TheRuleTakesAFloorAndAMultipleOfTheFile) {
    struct Case {
        int64_t width, height, decodedPixels, workingBytes, fileBytes;
        ReadStatus expected;
        bool againstFile;
    };
    const int64_t floor = kPixelsAlwaysTaken;
    const std::vector<Case> cases = {
        {8192, 4096, 0, 0, 1, ReadStatus::kDone, false},                      // 2^25 pixels from any file
        {8192, 4097, 0, 0, 128, ReadStatus::kDone, false},                    // 8192 more for 128 bytes
        {8192, 4097, 0, 0, 127, ReadStatus::kTooLarge, true},
        {10000, 10000, 0, 0, (100000000 - floor) / 64 + 1, ReadStatus::kDone, false},
        {1024, 1024, floor + 65, 0, 1, ReadStatus::kTooLarge, true},           // tiles decoded count
        {1024, 1024, floor + 64, 0, 1, ReadStatus::kDone, false},
        {16384, 16384, 0, 300 << 20, 1 << 30, ReadStatus::kTooLarge, false},  // record and buffers above the cap
        {16384, 16384, 0, 250 << 20, 1 << 30, ReadStatus::kDone, false},
    };
    for (const Case& c : cases) {
        DecodeCost cost{c.width, c.height, 24, c.workingBytes, c.decodedPixels};
        const ReadOutcome outcome = admitDecoding(cost, c.fileBytes);
        EXPECT_EQ(outcome.status, c.expected) << c.width << " x " << c.height << " from " << c.fileBytes;
        EXPECT_EQ(outcome.fileBytes, c.againstFile ? c.fileBytes : 0) << c.width << " x " << c.height;
    }
}

TEST(DecodeCost, AClaimBeyondTheRecordsSidesIsMeasuredExactly) {
    // 2^31 pixels of 3 bytes a row, 48 rows: 288 GiB, not "8 EiB".
    std::vector<uint8_t> bytes = sharedStripTiff(16, 48, 48);
    bytes[8 + 2 + 8] = 0, bytes[8 + 2 + 9] = 0, bytes[8 + 2 + 10] = 0, bytes[8 + 2 + 11] = 0x80;  // width 2^31
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = readBytes(test::readTiffFile, picture, dir, bytes);
    EXPECT_EQ(outcome.status, ReadStatus::kTooLarge);
    EXPECT_EQ(outcome.width, int64_t{1} << 31);
    EXPECT_EQ(outcome.height, 48);
    EXPECT_EQ(outcome.blockBytes, (int64_t{3} << 31) * 48);
    EXPECT_EQ(checkClaimedSize(UINT32_MAX, UINT32_MAX, 32).blockBytes, INT64_MAX);
}

TEST(DecodeCost, AReadInABudgetedJobReservesItsCostUntilTheJobEnds) {
    TempDir dir;
    const std::string path = dir.write("flat.png", flatPng(1000, 500, 8, 2, 255));
    DecodeBudget budget(int64_t{1} << 30);
    {
        DecodeBudgetJob job(budget);
        CDib picture;
        ASSERT_TRUE(test::readPngFile(picture, path).ok());
        // The record (3000 bytes a row) and libpng's one row (3000 bytes).
        EXPECT_EQ(budget.reserved(), 3000 * 500 + 3000);
        EXPECT_EQ(job.reserved(), budget.reserved());
    }
    EXPECT_EQ(budget.reserved(), 0);
    CDib outside;
    ASSERT_TRUE(test::readPngFile(outside, path).ok());
    EXPECT_EQ(budget.peak(), 3000 * 500 + 3000);
}

}  // namespace
}  // namespace ombrel
