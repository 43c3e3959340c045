#pragma once
// Decoded rows into the record's 24-bit pixels: channel order, depth and
// transparency. Internal to readers/.
//
// The rules, exact in integers so that every reader gives the same bytes:
// - a channel of `max` full scale (65535 for 16 bits, 1023 for 10) becomes
//   (v * 255 + max / 2) / max: rounding to the nearest byte;
// - a pixel of colour c and alpha a (0 transparent, 255 opaque) is composed
//   over white as (c * a + 127) / 255 + (255 - a): the colour's share,
//   rounded, plus white's share, which is exact. A premultiplied colour
//   already holds its share, rounded, and only adds white's (at most 255
//   however unsound the file's values).

#include <cstddef>
#include <cstdint>

namespace ombrel {

inline uint8_t reduceToByte(uint32_t v, uint32_t max) {
    return static_cast<uint8_t>((uint64_t{v} * 255 + max / 2) / max);
}

inline uint8_t overWhite(uint32_t c, uint32_t a) {
    return static_cast<uint8_t>((c * a + 127) / 255 + (255 - a));
}

inline uint8_t premultipliedOverWhite(uint32_t c, uint32_t a) {
    const uint32_t v = c + (255 - a);
    return static_cast<uint8_t>(v < 255 ? v : 255);
}

// `count` samples of two bytes (big- or little-endian) with full scale
// `max`, brought to one byte each. `out` may be `in`: each sample is read
// before its byte is written, and written no later than it is read.
void reduceSamples(const uint8_t* in, size_t count, uint32_t max, bool bigEndian, uint8_t* out);

// Red, green, blue bytes to the record's blue, green, red.
void storeRgbRow(const uint8_t* rgb, int32_t width, uint8_t* bgr);

// Red, green, blue, alpha bytes composed over white; `premultiplied` when the
// colours are already multiplied by their alpha.
void storeRgbaRow(const uint8_t* rgba, int32_t width, bool premultiplied, uint8_t* bgr);

}  // namespace ombrel
