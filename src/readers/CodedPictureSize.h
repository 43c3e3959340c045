#pragma once
// The size a HEIF item's coded picture will decode to, as its decoder
// reads it from the coded stream's own headers: an HEVC sequence parameter
// set, an AV1 sequence header. A file's spatial extent property may claim
// far less than these, and the decoder allocates for what these say.
// Internal to readers/.

#include <cstddef>
#include <cstdint>

namespace ombrel {

struct CodedSize {
    int64_t width = 0;
    int64_t height = 0;
};

// An HEVC NAL unit (its two-byte header first, emulation prevention bytes
// as stored): true with the luma size when it is a sequence parameter set
// that says it.
bool hevcSequenceSize(const uint8_t* nal, size_t size, CodedSize& coded);

// AV1 OBUs one after another (each with its size field, as AVIF stores
// them): true with the largest frame size of any sequence header among
// them.
bool av1SequenceSize(const uint8_t* obus, size_t size, CodedSize& coded);

}  // namespace ombrel
