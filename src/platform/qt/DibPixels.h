#pragma once
// The colour of one pixel of a device-independent bitmap row, as the
// desktop's drawing call reads it: indices through the colour table for 1, 4
// and 8 bits (an index past the table is black), 5-6-5 words for 16 bits,
// blue-green-red bytes for 24 and 32 bits. 16-bit colours are widened by the
// shift alone, as the conversion to 24 bits does, so the preview shows the
// colours that will be saved.

#include <QRgb>
#include <cstdint>

#include "image/BmpHeaders.h"

namespace ombrel {

// True for the depths dibPixel can read.
bool isDrawableBitCount(uint16_t bitCount);

// The colour of pixel `x` of `row` (0 <= x < width of the row).
QRgb dibPixel(const uint8_t* row, int32_t x, uint16_t bitCount, const RgbQuad* colors,
              uint32_t colorCount);

}  // namespace ombrel
