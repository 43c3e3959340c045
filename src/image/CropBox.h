#pragma once
// Boxes cut out of a picture before it is resampled: the largest centred box
// of the target's shape (so that a 4:3 photo is not squashed into a 3:4
// form), or a box the user gives. Coordinates have their origin at the
// top-left pixel of the upright picture, y downwards.

#include <cstdint>

namespace ombrel {

struct CropBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};

inline bool operator==(const CropBox& a, const CropBox& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// The largest box of the target's shape inside a pictureWidth x
// pictureHeight picture, centred (its left or top offset truncated), its
// other side rounded to the nearest pixel, halves up. A shape so extreme
// that the rounded side would be 0 (a 1000 x 1 picture for a 1 x 1000
// target) keeps one pixel of it: a box is never empty. All four sizes must
// be at least 1; the arithmetic is in 64 bits, where every product of two
// 32-bit sizes and the rounding terms fit.
CropBox centredBoxOfShape(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight);

enum class CropBoxFit {
    kInside,   // a box of at least one pixel, wholly inside the picture
    kEmpty,    // no width or no height (or a negative one)
    kOutside,  // it starts before the picture or runs past its right or bottom edge
};

CropBoxFit fitOfBox(const CropBox& box, int32_t pictureWidth, int32_t pictureHeight);

}  // namespace ombrel
