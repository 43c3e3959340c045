#pragma once
// Making the record a reader fills: the claimed size checked first, then a
// zeroed record of that size. Internal to readers/.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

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

// kTooLarge for a working buffer of the decoder's (a whole decoded image in
// its own layout) larger than kMaxPixelBlockBytes; kDone otherwise.
ReadOutcome checkBufferSize(int64_t width, int64_t height, int64_t bytes);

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

// Row y of the picture counted from the top: the record holds the bottom
// row first.
uint8_t* rowFromTop(CDib& picture, int32_t y);

// Runs one reader's work: the record is emptied first, a block the heap
// cannot give becomes kOutOfMemory, and on any failure the record is left
// empty and invalid.
using ReadWork = ReadOutcome (*)(CDib& picture, const std::string& path);
ReadOutcome runRead(ReadWork work, CDib& picture, const std::string& path);

}  // namespace ombrel
