/*
 * Unpacks one pixel by its bit depth, the indexed depths through tableColor, which also answers
 * black for a null table; x is not checked against the row's length, so the caller must keep it
 * inside.
 */
#include "platform/qt/DibPixels.h"

namespace ombrel {
namespace {

QRgb tableColor(const RgbQuad* colors, uint32_t colorCount, uint32_t index) {
    if (colors == nullptr || index >= colorCount) return qRgb(0, 0, 0);
    const RgbQuad& c = colors[index];
    return qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

}  // namespace

bool isDrawableBitCount(uint16_t bitCount) {
    switch (bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: return true;
        default: return false;
    }
}

QRgb dibPixel(const uint8_t* row, int32_t x, uint16_t bitCount, const RgbQuad* colors,
              uint32_t colorCount) {
    switch (bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of row[1].
            return tableColor(colors, colorCount, (row[x / 8] >> (7 - x % 8)) & 1);
        case 4: {
            const uint8_t b = row[x / 2];
            return tableColor(colors, colorCount, x % 2 == 0 ? b >> 4 : b & 0x0F);
        }
        case 8:
            return tableColor(colors, colorCount, row[x]);
        case 16: {
            const unsigned w = row[2 * x] | (unsigned{row[2 * x + 1]} << 8);
            // Low byte first. The shifted fields keep zero low bits, so 0xFFFF becomes (248, 252,
            // 248).
            return qRgb((w >> 11) * 8, ((w >> 5) & 63) * 4, (w & 31) * 8);
        }
        case 24:
            return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case 32:
            return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default:
            return qRgb(0, 0, 0);
    }
}

}  // namespace ombrel
