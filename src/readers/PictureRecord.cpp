#include "readers/PictureRecord.h"

#include <new>

namespace ombrel {

ReadOutcome checkClaimedSize(int64_t width, int64_t height, uint8_t bitCount) {
    if (width <= 0 || height <= 0) return ReadOutcome::failed(ReadStatus::kDamaged);
    // A TIFF may claim sides of up to 2^32 - 1, beyond the record's int32;
    // its block is then beyond any cap.
    const bool fits = width <= INT32_MAX && height <= INT32_MAX;
    const int64_t block =
        fits ? CDib::BlockBytes64(static_cast<int32_t>(width), bitCount, static_cast<int32_t>(height)) : INT64_MAX;
    if (width > kMaxPictureSide || height > kMaxPictureSide || block > kMaxPixelBlockBytes)
        return ReadOutcome::tooLarge(width, height, block);
    return ReadOutcome::done();
}

ReadOutcome checkBufferSize(int64_t width, int64_t height, int64_t bytes) {
    if (bytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(width, height, bytes);
    return ReadOutcome::done();
}

ReadOutcome makeRecord(CDib& picture, int64_t width, int64_t height, uint8_t bitCount, uint32_t colors) {
    const ReadOutcome size = checkClaimedSize(width, height, bitCount);
    if (!size.ok()) return size;
    if (!picture.CreateBlank(static_cast<int32_t>(width), static_cast<int32_t>(height), bitCount, colors))
        return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    return ReadOutcome::done();
}

uint8_t* rowFromTop(CDib& picture, int32_t y) {
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), picture.GetBitCount());
    return picture.GetPixels() + (int64_t{picture.GetHeight()} - 1 - y) * stride;
}

ReadOutcome runRead(ReadWork work, CDib& picture, const std::string& path) {
    picture.Clear();
    ReadOutcome outcome;
    try {
        outcome = work(picture, path);
    } catch (const std::bad_alloc&) {
        outcome = ReadOutcome::failed(ReadStatus::kOutOfMemory);
    }
    if (!outcome.ok()) picture.Clear();
    return outcome;
}

}  // namespace ombrel
