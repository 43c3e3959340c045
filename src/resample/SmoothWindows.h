#pragma once
// The weights of smooth reduction along one axis: a Lanczos-3 filter (three
// lobes of sinc windowed by a wider sinc) whose support widens with the
// reduction, so that every source pixel under a target pixel counts.
//
// Positions: source pixel j covers j .. j + 1 on the axis and target pixel i
// covers i * scale .. (i + 1) * scale, scale = source size / target size in
// double. Target pixel i is centred at c = (i + 0.5) * scale; source pixel j
// weighs lanczos3((j + 0.5 - c) / f), f = scale when scale >= 2, else 1:
// for a reduction of 2 times or more the filter is stretched by the factor
// (its support 3 f source pixels each side); for a smaller reduction and
// for an enlargement it stays as it is. Source indices before the
// first or after the last pixel are clamped to it (the edge repeats), so
// their weights go to the edge pixel. The weights of a window are summed and
// divided by their sum in double, then stored as float.
//
// A window is computed on demand: a target may be far longer than any table
// of windows for it should be.

#include <cstdint>
#include <vector>

namespace ombrel {

// sin(pi x) / (pi x) * sin(pi x / 3) / (pi x / 3) for |x| < 3, else 0.
double lanczos3(double x);

struct SmoothWindow {
    int32_t first = 0;  // the first source index weighed
    int32_t count = 0;  // source indices first .. first + count - 1
};

class SmoothWindows {
public:
    // Both sizes at least 1.
    SmoothWindows(int32_t sourceSize, int32_t targetSize);
    // The target stands for source positions start .. start + length
    // (length > 0), which may fall between pixels: scale = length / target
    // size and target pixel i is centred at start + (i + 0.5) * scale.
    SmoothWindows(int32_t sourceSize, int32_t targetSize, double start, double length);

    // The most weights a window of this axis has (at most the source size).
    int32_t maxCount() const { return maxCount_; }
    // Target position i's window, its `count` weights written to `weights`
    // (room for maxCount()), in source order.
    SmoothWindow at(int32_t position, float* weights) const;

private:
    int32_t sourceSize_;
    double start_;
    double scale_;
    double filterScale_;
    double support_;
    int32_t maxCount_;
    mutable std::vector<double> sums_;  // one window's weights in double before storing
};

}  // namespace ombrel
