#pragma once
// How a picture's stored pixels stand to its upright form, by the eight
// values of the EXIF Orientation tag. A camera held sideways stores the rows
// as the sensor gave them and records which way up they are meant to be; the
// saved JPEG carries no such tag, so its pixels must be turned upright.
//
// Coordinates here have their origin at the top-left pixel, x to the right,
// y downwards, in the picture as seen (not the bottom-up memory rows).

#include <cstdint>

namespace ombrel {

// The value for pixels stored upright, and the one a missing, damaged or
// out-of-range tag stands for.
constexpr int32_t kOrientationUpright = 1;

inline bool isOrientation(int32_t value) { return value >= 1 && value <= 8; }

// Values 5 to 8 turn the picture a quarter turn (or mirror it across a
// diagonal): the upright picture's width is the stored height.
inline bool orientationSwapsSides(int32_t orientation) { return orientation >= 5 && orientation <= 8; }

struct PixelPosition {
    int64_t x;
    int64_t y;
};

// The stored pixel that pixel (x, y) of the upright picture comes from, in a
// stored picture of storedWidth x storedHeight. Any other value is taken as
// upright.
//   1 as stored            2 mirrored left-right   3 turned half a turn
//   4 mirrored top-bottom  5 mirrored across the main diagonal
//   6 turned a quarter clockwise to stand upright
//   7 mirrored across the other diagonal
//   8 turned a quarter anticlockwise to stand upright
inline PixelPosition storedPixelOf(int32_t orientation, int64_t storedWidth, int64_t storedHeight,
                                   int64_t x, int64_t y) {
    const int64_t lastX = storedWidth - 1, lastY = storedHeight - 1;
    switch (orientation) {
        case 2: return {lastX - x, y};
        case 3: return {lastX - x, lastY - y};
        case 4: return {x, lastY - y};
        case 5: return {y, x};
        case 6: return {y, lastY - x};
        case 7: return {lastX - y, lastY - x};
        case 8: return {lastX - y, x};
        default: return {x, y};
    }
}

// The orientation that undoes `orientation`: stored pixel (x, y) of a
// picture of that orientation goes to pixel storedPixelOf(inverse, upright
// width, upright height, x, y) of the upright picture. Each value is its own
// inverse but the two quarter turns.
inline int32_t inverseOrientation(int32_t orientation) {
    return orientation == 6 ? 8 : orientation == 8 ? 6 : orientation;
}

}  // namespace ombrel
