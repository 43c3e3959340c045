#pragma once
// CImageResizer: resizes a picture in place to an exact width and height.
// The two axes scale independently (the aspect ratio is not kept).
//
// Depths and methods:
// - 24 bits: method 1 nearest neighbour, 2 bilinear, 3 bicubic (cubic
//   convolution with a = -1). Any other method gives the target size with
//   every byte 0, or leaves the picture as it is when the size is unchanged.
// - 8, 4 and 1 bits: always nearest neighbour, whatever the method; colour
//   indices are copied, never mixed, and the colour table is kept.
// - any other depth (16, 32): the picture is left as it is.
//
// The output bytes are exact. The scales are source size over target size
// rounded to single precision; 24- and 8-bit pictures sample on a grid
// anchored at the last row and column of the buffer, 4- and 1-bit pictures
// on one anchored at the first. Bilinear weights are rounded to single
// precision and the weighted sum is truncated, not rounded.
//
// Bicubic, pixel by pixel and channel by channel: the four source rows
// around the sampling position are weighted (row weights rounded to single
// precision) into four column sums, each rounded to single precision; these
// are weighted by the four column weights (CubicWeight, in double) and
// summed in column order in double. The sum is clamped into 0 .. 255 and
// rounded to the nearest integer, halves upward. Near the edges the missing
// rows and columns repeat the edge.
//
// The result keeps the picture's headers, colour table and colour count,
// with the new width and height. Nothing changes when the width or height is
// negative, when the picture is invalid or has no pixels, or when memory for
// the new size cannot be had (the caller can tell by the size). A width or
// height of 0 gives an empty picture of that size.

#include <cstdint>

#include "image/Dib.h"
#include "resample/ResampleMethod.h"

namespace ombrel {

class CImageResizer {
public:
    void Resample(CDib& picture, int32_t width, int32_t height, int32_t method) const;

    // The cubic convolution weight (a = -1) for the distance x; the square
    // and cube of |x| are rounded to single precision.
    static double CubicWeight(float x);
};

}  // namespace ombrel
