#pragma once
// Where a destination row or column samples the source, one axis at a time.
//
// The scale of an axis is the source size over the target size, rounded to
// single precision; the rounding decides which source pixels are picked, so
// it is part of the result. Two grids are in use: the 24- and 8-bit pictures
// anchor it at the far end of the buffer (the last destination position falls
// on the last source position, and the positions run backward in steps of
// the scale), the 4- and 1-bit pictures at the start.
//
// Both clamp the picked position into the source. For sizes below 2^24 the
// clamp never acts; beyond that the single-precision scale could otherwise
// step one position outside the picture.

#include <cstdint>

#include "resample/SingleRounding.h"

namespace ombrel {

inline double axisScale(int32_t sourceSize, int32_t targetSize) {
    return roundToSingle(static_cast<double>(sourceSize) / static_cast<double>(targetSize));
}

struct GridSample {
    int32_t anchor;   // source position at or after the true sampling position
    double fraction;  // how far the true position lies before the anchor, in double
};

// Destination position `position` of `targetSize` on an axis of `sourceSize`
// source positions with the given scale, on the grid anchored at the far end.
inline GridSample farEndSample(int32_t position, int32_t targetSize, int32_t sourceSize, double scale) {
    const double distance = static_cast<double>(targetSize - 1 - position) * scale;
    int64_t steps = static_cast<int64_t>(distance);
    if (steps > sourceSize - 1) steps = sourceSize - 1;
    return {static_cast<int32_t>(sourceSize - 1 - steps), distance - static_cast<double>(steps)};
}

// The same on the grid anchored at the start, which picks without fraction.
inline int32_t startSample(int32_t position, int32_t sourceSize, double scale) {
    const int64_t picked = static_cast<int64_t>(static_cast<double>(position) * scale);
    return picked > sourceSize - 1 ? sourceSize - 1 : static_cast<int32_t>(picked);
}

// One axis of a resample: its sizes, its scale and where its grid is anchored.
struct AxisGrid {
    int32_t sourceSize = 0;
    int32_t targetSize = 0;
    double scale = 0.0;
    bool fromFarEnd = true;

    // Where destination position `position` samples; on the grid at the
    // start the fraction is 0.
    GridSample at(int32_t position) const {
        if (fromFarEnd) return farEndSample(position, targetSize, sourceSize, scale);
        return {startSample(position, sourceSize, scale), 0.0};
    }
};

inline AxisGrid axisGrid(int32_t sourceSize, int32_t targetSize, bool fromFarEnd) {
    return {sourceSize, targetSize, axisScale(sourceSize, targetSize), fromFarEnd};
}

// Both axes: columns across a row, rows down the block (row 0 the first in
// memory).
struct SamplingGrid {
    AxisGrid columns;
    AxisGrid rows;
};

}  // namespace ombrel
