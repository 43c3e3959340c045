/*
 * Turns decoded samples and pixels into the record's bytes, one forward pass per call, with the
 * rounding left to the header's inline helpers.
 */
#include "readers/RowConversion.h"

namespace ombrel {

void reduceSamples(const uint8_t* in, size_t count, uint32_t max, bool bigEndian, uint8_t* out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* s = in + 2 * i;
        const uint32_t v = bigEndian ? (uint32_t{s[0]} << 8 | s[1]) : (uint32_t{s[1]} << 8 | s[0]);
        // Values above full scale (a 10-bit image's stray high bits) stay
        // within a byte.
        out[i] = reduceToByte(v < max ? v : max, max);
    }
}

void storeRgbRow(const uint8_t* rgb, int32_t width, uint8_t* bgr) {
    for (int32_t x = 0; x < width; ++x, rgb += 3, bgr += 3) {
        // The two rows must not overlap: in place, this write would destroy the red that the third
        // line still has to read.
        bgr[0] = rgb[2];
        bgr[1] = rgb[1];
        bgr[2] = rgb[0];
    }
}

void storeRgbaRow(const uint8_t* rgba, int32_t width, bool premultiplied, uint8_t* bgr) {
    // Chosen once, as `premultiplied` holds for the whole row.
    auto compose = premultiplied ? premultipliedOverWhite : overWhite;
    for (int32_t x = 0; x < width; ++x, rgba += 4, bgr += 3) {
        const uint32_t a = rgba[3];
        bgr[0] = compose(rgba[2], a);
        bgr[1] = compose(rgba[1], a);
        bgr[2] = compose(rgba[0], a);
    }
}

}  // namespace ombrel
