#pragma once
// The rows one destination row of the bilinear sampler blends, shared by the
// sampler and by the question which source rows it reads.

#include <cstdint>

#include "resample/SamplingGrid.h"
#include "resample/SingleRounding.h"

namespace ombrel {

// The anchor row and the row before it, which weighs fy, the row fraction
// rounded to single precision. An anchor in the first memory row has no row
// before it: the destination row is a copy of the anchor's pixels.
struct BilinearRowTaps {
    int32_t anchor;
    double fy;
    bool hasRowBefore() const { return anchor > 0; }
};

inline BilinearRowTaps bilinearRowTaps(const GridSample& s) { return {s.anchor, roundToSingle(s.fraction)}; }

}  // namespace ombrel
