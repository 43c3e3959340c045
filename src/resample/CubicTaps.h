#pragma once
// The four taps of one axis of the bicubic sampler around a sampling
// position, shared by the sampler and by the question which source rows it
// reads.

#include <cstdint>

#include "resample/ImageResizer.h"
#include "resample/SamplingGrid.h"
#include "resample/SingleRounding.h"

namespace ombrel {

// Slot n lies at anchor + 1 - n, at the distances 1 + f, f, 1 - f and 2 - f
// from the sampling position.
struct CubicTaps {
    int32_t index[4];  // clamped into the source
    double weight[4];
};

inline CubicTaps cubicTaps(const GridSample& s, int32_t sourceSize, bool roundWeights) {
    const double f = roundToSingle(s.fraction);
    const double distance[4] = {f + 1.0, f, 1.0 - f, 2.0 - f};
    CubicTaps taps{};
    for (int n = 0; n < 4; ++n) {
        int32_t index = s.anchor + 1 - n;
        if (index < 0) index = 0;
        if (index > sourceSize - 1) index = sourceSize - 1;
        taps.index[n] = index;
        const double w = CImageResizer::CubicWeight(static_cast<float>(roundToSingle(distance[n])));
        taps.weight[n] = roundWeights ? roundToSingle(w) : w;
    }
    return taps;
}

// The row taps of destination row r, their weights rounded to single
// precision as the sampler uses them.
inline CubicTaps cubicRowTaps(const AxisGrid& rows, int32_t r) {
    return cubicTaps(rows.at(r), rows.sourceSize, /*roundWeights=*/true);
}

}  // namespace ombrel
