#pragma once
// Builds the bytes of a BMP file field by field, so that a test can make any
// file it needs, odd and broken ones included.

#include <cstdint>
#include <vector>

#include "image/BmpHeaders.h"

namespace ombrel::test {

struct BmpBuilder {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitCount = 24;
    uint32_t compression = kBiRgb;
    uint32_t clrUsed = 0;
    uint32_t infoSize = kInfoHeaderBytes;   // 108 or 124 for the longer headers
    std::vector<uint32_t> masks;            // red, green, blue[, alpha]: inside a long
                                            // header, or right after a 40-byte one
    std::vector<RgbQuad> palette;
    uint32_t gap = 0;                       // bytes between the table and the pixels
    std::vector<uint8_t> pixels;            // the rows as they stand in the file
    int32_t offBitsOverride = -1;           // bfOffBits to write instead of the true one

    std::vector<uint8_t> build() const;
};

// Pads each row of `rowPixels` bytes to a multiple of 4 and joins them.
std::vector<uint8_t> paddedRows(const std::vector<std::vector<uint8_t>>& rows);

}  // namespace ombrel::test
