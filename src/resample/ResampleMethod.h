#pragma once
// The method codes of CImageResizer::Resample (resample/ImageResizer.h says
// what each does), on their own so that the plan (resample/ResamplePlan.h)
// reads them without the resizer it serves.

#include <cstdint>

namespace ombrel {

constexpr int32_t kResampleNearest = 1;
constexpr int32_t kResampleBilinear = 2;
constexpr int32_t kResampleBicubic = 3;

}  // namespace ombrel
