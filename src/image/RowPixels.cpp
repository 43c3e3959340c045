/*
 * Turns one row into another, either as 24-bit blue, green, red or as a run of its pixels at the
 * same depth, in order or reversed. Both entry points switch on the depth once per row, so the
 * loops inside need no test of it. They keep no state and check no input length: the caller's
 * buffers must hold the pixels asked for.
 */
#include "image/RowPixels.h"

namespace ombrel {
namespace {

// The colour of a palette index. An index the table does not hold (or any
// index when there is no table) is black; the table is never read past its
// end.
inline void putIndexed(uint8_t* out, const RgbQuad* table, uint32_t colors, uint32_t index) {
    if (table != nullptr && index < colors) {
        const RgbQuad& c = table[index];
        out[0] = c.rgbBlue;
        out[1] = c.rgbGreen;
        out[2] = c.rgbRed;
    } else {
        out[0] = out[1] = out[2] = 0;
    }
}

}  // namespace

void expandRowTo24(const uint8_t* in, uint8_t* out, int32_t width, uint8_t bitCount, const RgbQuad* table,
                   uint32_t colors) {
    switch (bitCount) {
        case 1:
            // The leftmost pixel is the top bit: j = 10 reads byte 1, shifted right by 7 - 2 = 5.
            for (int32_t j = 0; j < width; ++j)
                putIndexed(out + 3 * j, table, colors, (in[j / 8] >> (7 - j % 8)) & 1);
            break;
        case 4:
            for (int32_t j = 0; j < width; ++j) {
                const uint8_t b = in[j / 2];
                putIndexed(out + 3 * j, table, colors, (j % 2 == 0) ? (b >> 4) : (b & 0x0F));
            }
            break;
        case 8:
            for (int32_t j = 0; j < width; ++j) putIndexed(out + 3 * j, table, colors, in[j]);
            break;
        case 16:
            // 5-6-5, widened by the shift alone: the low bits stay zero.
            for (int32_t j = 0; j < width; ++j) {
                // Low byte first on any machine: bytes 0x1F, 0xF8 make 0xF81F, written as blue
                // 248, green 0, red 248.
                const unsigned w = in[2 * j] | (unsigned{in[2 * j + 1]} << 8);
                out[3 * j] = static_cast<uint8_t>((w & 31) * 8);
                out[3 * j + 1] = static_cast<uint8_t>(((w >> 5) & 63) * 4);
                out[3 * j + 2] = static_cast<uint8_t>((w >> 11) * 8);
            }
            break;
        case 32:
            for (int32_t j = 0; j < width; ++j) std::memcpy(out + 3 * j, in + 4 * j, 3);
            break;
        default:
            break;  // a depth without a colour rule stays black
    }
}

namespace {

template <int Bits>
void copyPixels(const uint8_t* in, int64_t first, int64_t count, bool mirrored, uint8_t* out) {
    if constexpr (Bits % 8 == 0) {
        // Sub-byte pixels may start inside a byte and mirrored ones change places, so neither can
        // take this single memcpy.
        if (!mirrored) {
            std::memcpy(out, in + first * (Bits / 8), static_cast<size_t>(count * (Bits / 8)));
            return;
        }
    }
    // Mirrored, first = 2 and count = 3 put source pixels 4, 3, 2 at 0, 1, 2.
    for (int64_t x = 0; x < count; ++x) copyPixel<Bits>(in, mirrored ? first + count - 1 - x : first + x, out, x);
}

}  // namespace

void copyRowPixels(const uint8_t* in, int64_t first, int64_t count, bool mirrored, uint8_t bits, uint8_t* out,
                   size_t outBytes) {
    // Must precede the copy: copyPixel ORs sub-byte pixels into the target, where old bits would
    // mix in.
    std::memset(out, 0, outBytes);
    switch (bits) {
        case 1: copyPixels<1>(in, first, count, mirrored, out); break;
        case 4: copyPixels<4>(in, first, count, mirrored, out); break;
        case 8: copyPixels<8>(in, first, count, mirrored, out); break;
        case 16: copyPixels<16>(in, first, count, mirrored, out); break;
        case 24: copyPixels<24>(in, first, count, mirrored, out); break;
        case 32: copyPixels<32>(in, first, count, mirrored, out); break;
        default: break;
    }
}

}  // namespace ombrel
