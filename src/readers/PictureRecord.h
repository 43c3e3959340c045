#pragma once
// Making the record a reader fills: the claimed size checked first, then a
// zeroed record of that size. Internal to readers/.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "image/ByteSource.h"
#include "image/Dib.h"
#include "image/ReadOutcome.h"

namespace ombrel {

// No side of a picture may be longer than this. Decoders keep a few rows of
// up to 8 bytes a pixel (16-bit RGBA), so a 2^30-pixel-wide picture of one
// row would cost them gigabytes while its block still fits the cap; at 2^18
// such rows cost 2 MiB. Photos are a few thousand pixels a side.
constexpr int64_t kMaxPictureSide = int64_t{1} << 18;

// The size a file claims, judged before anything is allocated for it: kDone,
// kDamaged for an empty picture (no side may be 0), or kTooLarge with the
// claim and the record's block at bitCount bits a pixel when a side exceeds
// kMaxPictureSide or that block would exceed kMaxPixelBlockBytes.
ReadOutcome checkClaimedSize(int64_t width, int64_t height, uint8_t bitCount);

// A compressed file may hold a picture of any size in a few bytes: a
// picture of more pixels than its file plausibly holds is refused before
// it is decoded, as a probable bomb, since decoding costs time and memory
// by the pixel (about 15 ns and 3 to 8 bytes a pixel here). The rule takes
// kPixelsAlwaysTaken pixels from a file of any size (an 8K screenshot,
// 7680 x 4320, has 33.2 million; decoding 2^25 pixels costs about half a
// second) and kPixelsPerFileByte more for each byte of the file (1 s a MB
// at that cost). Measured pixels a file byte:
//   photos (2560 x 1600, 4 MP): JPEG 4.5 to 6.5, HEIC 5.7 to 7.7, WebP 6.2
//   to 8, lossless WebP 1, PNG 0.5;
//   a screenshot (1920 x 1080, text on white): PNG 9, JPEG 6, HEIC 16,
//   TIFF deflate 7, lossless WebP 454;
//   flat white (4000 x 3000): JPEG 64 to 169, TIFF deflate 194, PNG 283
//   (grey 656, 1 bit 1751), WebP 554, HEIC 1458, lossless WebP 16216,
//   AVIF 19048.
// So every photo and screenshot is taken at any size, and a flat picture
// up to 2^25 pixels, or more where it is stored less tightly than 64 pixels
// a byte. The bombs met refuse at thousands to millions of pixels a byte.
// Uncompressed files (BMP) are bounded by their size and are not judged.
constexpr int64_t kPixelsAlwaysTaken = int64_t{1} << 25;
constexpr int64_t kPixelsPerFileByte = 64;

// What decoding a picture will cost, judged before anything is decoded.
struct DecodeCost {
    int64_t width = 0;  // the record's size and depth
    int64_t height = 0;
    uint8_t recordBits = 24;
    // The decoder's own buffers beside the record, at their largest: a
    // whole image in its own layout, a strip or tile, the file read whole.
    int64_t workingBytes = 0;
    // The pixels the decoder makes, where more than the record's (the
    // tiles of a HEIF grid, each decoded in full); 0: the record's.
    int64_t decodedPixels = 0;
    // Whether the record's block is made at all: not for a picture handed
    // out a row at a time (image/RowSource.h), whose rows are resampled as
    // they come. Its size is judged all the same, so that every picture is
    // refused or taken alike however it is read.
    bool recordKept = true;
    // What such a picture's decoding holds instead, which is reserved.
    int64_t rowsWorkingBytes = 0;
};

// Judges the cost of decoding a picture from a compressed file of
// `fileBytes`: checkClaimedSize; then kTooLarge with the file's size
// (ReadOutcome::implausible) for more pixels than the file plausibly
// holds; then kTooLarge with the claim and the record and working bytes
// together when they exceed kMaxPixelBlockBytes. Once admitted, the whole cost is
// reserved from this thread's decoding budget (image/DecodeBudget.h),
// which may wait for other pictures to finish.
ReadOutcome admitDecoding(const DecodeCost& cost, int64_t fileBytes);

// A zeroed working buffer of the decoder's. calloc takes a large one from
// the system's zero pages, so that a claim the data never fills costs no
// memory, and a pixel the decoder does not write stays 0, never another
// picture's leftovers.
struct FreeBuffer {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using ZeroedBuffer = std::unique_ptr<T[], FreeBuffer>;
template <typename T>
ZeroedBuffer<T> zeroedBuffer(size_t count) {
    return ZeroedBuffer<T>(static_cast<T*>(std::calloc(count, sizeof(T))));
}

// checkClaimedSize, then the record made by CreateBlank with a colour table
// of `colors` zeroed entries for a palette depth; kOutOfMemory when its
// block cannot be had.
ReadOutcome makeRecord(CDib& picture, int64_t width, int64_t height, uint8_t bitCount, uint32_t colors = 0);

// The same record described (CDib::DescribeBlank), without its block.
ReadOutcome describeRecord(CDib& picture, int64_t width, int64_t height, uint8_t bitCount, uint32_t colors = 0);

// Row y of the picture counted from the top: the record holds the bottom
// row first.
uint8_t* rowFromTop(CDib& picture, int32_t y);

// Runs one reader's work: the record is emptied first, a block the heap
// cannot give becomes kOutOfMemory, and on any failure the record is left
// empty and invalid.
using ReadWork = ReadOutcome (*)(CDib& picture, const ByteSource& bytes);
ReadOutcome runRead(ReadWork work, CDib& picture, const ByteSource& bytes);

// The same for opening a picture's rows (readers/FormatReaders.h): on
// failure the row source is also let go.
class RowSource;
using RowsWork = ReadOutcome (*)(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);
ReadOutcome openRows(RowsWork work, CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows);

}  // namespace ombrel
