/*
 * Turns a target position into the source pixels it weighs and their normalised weights. The
 * constructor fixes the scale, the filter's stretch and the largest window; at() then evaluates
 * lanczos3 tap by tap. Its taps gather in sums_, which calls on one object share, so threads that
 * run at once need an object each.
 */
#include "resample/SmoothWindows.h"

#include <algorithm>
#include <cmath>

namespace ombrel {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLobes = 3.0;

}  // namespace

double lanczos3(double x) {
    // The formula below would be 0 / 0 here; 1 is its limit.
    if (x == 0.0) return 1.0;
    if (x <= -kLobes || x >= kLobes) return 0.0;
    const double px = kPi * x;
    return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

SmoothWindows::SmoothWindows(int32_t sourceSize, int32_t targetSize)
    : SmoothWindows(sourceSize, targetSize, 0.0, sourceSize) {}

SmoothWindows::SmoothWindows(int32_t sourceSize, int32_t targetSize, double start, double length)
    : sourceSize_(sourceSize),
      start_(start),
      scale_(length / targetSize),
      // Under 2 times a widened filter blurs more than the little aliasing
      // it would prevent is worth: it stays as for an enlargement.
      filterScale_(scale_ >= 2.0 ? scale_ : 1.0),
      support_(kLobes * filterScale_) {
    // The taps lie in floor(c - support) .. ceil(c + support) - 1.
    const double span = std::ceil(2.0 * support_) + 2.0;
    // The 2 covers the rounding outwards at both ends: a scale of 4 gives support 12 and span 26,
    // cut to 20 for a source of 20.
    maxCount_ = static_cast<int32_t>(std::min<double>(sourceSize_, span));
    sums_.resize(static_cast<size_t>(maxCount_));
}

SmoothWindow SmoothWindows::at(int32_t position, float* weights) const {
    const double centre = start_ + (position + 0.5) * scale_;
    const int64_t lo = static_cast<int64_t>(std::floor(centre - support_));
    const int64_t hi = static_cast<int64_t>(std::ceil(centre + support_));  // one past the last
    const int64_t last = sourceSize_ - 1;
    SmoothWindow window;
    // With scale 4, position 0 has centre 2 and taps -10 to 13: the window is 0 to 13, and pixel 0
    // also takes the ten taps before it.
    window.first = static_cast<int32_t>(std::clamp<int64_t>(lo, 0, last));
    window.count = static_cast<int32_t>(std::clamp<int64_t>(hi - 1, 0, last)) - window.first + 1;

    std::fill(sums_.begin(), sums_.begin() + window.count, 0.0);
    double total = 0.0;
    for (int64_t j = lo; j < hi; ++j) {
        const double w = lanczos3((static_cast<double>(j) + 0.5 - centre) / filterScale_);
        sums_[static_cast<size_t>(std::clamp<int64_t>(j, 0, last) - window.first)] += w;
        total += w;
    }
    for (int32_t k = 0; k < window.count; ++k) weights[k] = static_cast<float>(sums_[static_cast<size_t>(k)] / total);
    return window;
}

}  // namespace ombrel
