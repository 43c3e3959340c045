#include "readers/PictureRecord.h"

#include <algorithm>

#include <new>

#include "image/DecodeBudget.h"
#include "image/RowSource.h"

namespace ombrel {

namespace {

// The block of a record of that size as CDib lays it out (rows padded to 4
// bytes). A TIFF may claim sides of up to 2^32 - 1, beyond the record's
// int32 (2^32 x 2^32 at 32 bits is 2^69 bytes): the product is made in
// long double and held at INT64_MAX beyond it.
int64_t recordBlockBytes(int64_t width, int64_t height, uint8_t bitCount) {
    const int64_t rowBytes = (width * bitCount + 31) / 32 * 4;  // below 2^38
    const long double block = static_cast<long double>(rowBytes) * height;
    return block >= static_cast<long double>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(block);
}

int64_t saturatedSum(int64_t a, int64_t b) { return a > INT64_MAX - b ? INT64_MAX : a + b; }

}  // namespace

ReadOutcome checkClaimedSize(int64_t width, int64_t height, uint8_t bitCount) {
    if (width <= 0 || height <= 0) return ReadOutcome::failed(ReadStatus::kDamaged);
    const int64_t block = recordBlockBytes(width, height, bitCount);
    if (width > kMaxPictureSide || height > kMaxPictureSide || block > kMaxPixelBlockBytes)
        return ReadOutcome::tooLarge(width, height, block);
    return ReadOutcome::done();
}

ReadOutcome admitDecoding(const DecodeCost& cost, int64_t fileBytes) {
    const ReadOutcome claimed = checkClaimedSize(cost.width, cost.height, cost.recordBits);
    if (!claimed.ok()) return claimed;
    // Sides are at most 2^18 each here, and files below 2^40 bytes: these
    // products stay far from overflowing.
    const int64_t pixels = std::max(cost.width * cost.height, cost.decodedPixels);
    const int64_t plausible = kPixelsAlwaysTaken + kPixelsPerFileByte * std::min<int64_t>(std::max<int64_t>(fileBytes, 0), int64_t{1} << 40);
    if (pixels > plausible) return ReadOutcome::implausible(cost.width, cost.height, fileBytes);
    const int64_t bytes =
        saturatedSum(recordBlockBytes(cost.width, cost.height, cost.recordBits), std::max<int64_t>(cost.workingBytes, 0));
    if (bytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(cost.width, cost.height, bytes);
    reserveForDecoding(cost.recordKept ? bytes : std::max<int64_t>(cost.rowsWorkingBytes, 0));
    return ReadOutcome::done();
}

ReadOutcome makeRecord(CDib& picture, int64_t width, int64_t height, uint8_t bitCount, uint32_t colors) {
    const ReadOutcome size = checkClaimedSize(width, height, bitCount);
    if (!size.ok()) return size;
    if (!picture.CreateBlank(static_cast<int32_t>(width), static_cast<int32_t>(height), bitCount, colors))
        return ReadOutcome::outOfMemory(width, height);
    return ReadOutcome::done();
}

ReadOutcome describeRecord(CDib& picture, int64_t width, int64_t height, uint8_t bitCount, uint32_t colors) {
    const ReadOutcome size = checkClaimedSize(width, height, bitCount);
    if (!size.ok()) return size;
    picture.DescribeBlank(static_cast<int32_t>(width), static_cast<int32_t>(height), bitCount, colors);
    return ReadOutcome::done();
}

uint8_t* rowFromTop(CDib& picture, int32_t y) {
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), picture.GetBitCount());
    return picture.GetPixels() + (int64_t{picture.GetHeight()} - 1 - y) * stride;
}

ReadOutcome runRead(ReadWork work, CDib& picture, const ByteSource& bytes) {
    picture.Clear();
    ReadOutcome outcome;
    try {
        outcome = work(picture, bytes);
    } catch (const std::bad_alloc&) {
        outcome = ReadOutcome::failed(ReadStatus::kOutOfMemory);
    }
    // Memory that failed once the record had its size was for that size.
    outcome = outcome.forPictureOf(picture.GetWidth(), picture.GetHeight());
    if (!outcome.ok()) picture.Clear();
    return outcome;
}

ReadOutcome openRows(RowsWork work, CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    picture.Clear();
    rows.reset();
    ReadOutcome outcome;
    try {
        outcome = work(picture, bytes, rows);
    } catch (const std::bad_alloc&) {
        outcome = ReadOutcome::failed(ReadStatus::kOutOfMemory);
    }
    outcome = outcome.forPictureOf(picture.GetWidth(), picture.GetHeight());
    if (!outcome.ok()) {
        rows.reset();
        picture.Clear();
    }
    return outcome;
}

}  // namespace ombrel
