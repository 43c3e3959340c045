#pragma once
// Which memory rows of a picture CImageResizer::Resample reads: a row not
// marked may hold any bytes without changing the result. A reader that only
// feeds the resampler can leave the other rows undecoded.
//
// Exact, not a guess: it is read off the resample's own plan
// (resample/ResamplePlan.h), the same early outs, sampler and grid, with the
// row taps the samplers take. A row that a sampler touches only with a
// weight of exactly 0 (the bilinear row before the anchor when the row
// fraction is 0, the bicubic taps whose weight is 0) is not marked, since a
// finite byte times 0 adds nothing.
// Where Resample leaves the picture as it is (a negative target size, a
// depth it does not resample, no sampling at the same size, a target too
// large to allocate) every row is marked: the rows are the result.

#include <cstdint>
#include <vector>

namespace ombrel {

// One flag per memory row of a sourceWidth x sourceHeight picture of `depth`
// bits per pixel (row 0 the first in memory, the bottom row of the picture);
// empty when the source has no rows.
std::vector<bool> sourceRowsRead(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                 int32_t targetHeight, uint8_t depth, int32_t method);

}  // namespace ombrel
