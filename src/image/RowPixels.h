#pragma once
// Pixels of one row at any depth the record holds: moved one at a time, so
// that every depth is exact, and brought to 24 bits. For the geometry of a
// whole picture (image/DibGeometry.cpp), the depth conversion
// (image/DepthConversion.cpp), and the rows of a picture read a row at a
// time (image/RowSource.h).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image/BmpHeaders.h"

namespace ombrel {

// Copies pixel sx of a source row to pixel dx of a zero-filled target row.
// Sub-byte pixels are packed from the most significant bit.
template <int Bits>
inline void copyPixel(const uint8_t* source, int64_t sx, uint8_t* target, int64_t dx) {
    if constexpr (Bits == 1) {
        const int bit = (source[sx >> 3] >> (7 - (sx & 7))) & 1;
        target[dx >> 3] |= static_cast<uint8_t>(bit << (7 - (dx & 7)));
    } else if constexpr (Bits == 4) {
        const int index = (source[sx >> 1] >> ((sx & 1) ? 0 : 4)) & 0x0F;
        target[dx >> 1] |= static_cast<uint8_t>(index << ((dx & 1) ? 0 : 4));
    } else {
        constexpr int n = Bits / 8;
        std::memcpy(target + dx * n, source + sx * n, n);
    }
}

// Pixels first .. first + count - 1 of a row of `bits` bits (1, 4, 8, 16,
// 24 or 32) as the first `count` pixels of `out`, in reverse order when
// `mirrored` (the last of them first); the row's other `outBytes` are 0.
void copyRowPixels(const uint8_t* in, int64_t first, int64_t count, bool mirrored, uint8_t bits, uint8_t* out,
                   size_t outBytes);

// A row of `width` pixels of `bits` bits as 24-bit blue, green, red, as
// CDib::ConvertTo24Bit makes them: palette indices through the table (an
// index it does not hold is black), 5-6-5 words widened by the shift, the
// fourth byte of 32-bit pixels dropped.
void expandRowTo24(const uint8_t* in, uint8_t* out, int32_t width, uint8_t bits, const RgbQuad* table,
                   uint32_t colors);

}  // namespace ombrel
