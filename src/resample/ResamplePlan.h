#pragma once
// What one CImageResizer::Resample does with a picture of a given size and
// depth, decided in one place: whether it is left as it is, which sampler
// fills the target and on which grid. Resample carries the plan out, and the
// list of source rows it reads (resample/SourceRowsRead.h) is read off the
// same plan, so the two cannot disagree.

#include <cstdint>

#include "resample/SamplingGrid.h"

namespace ombrel {

enum class ResampleStep {
    kLeaveAsIs,  // the picture stays as it is: a negative target size, a depth not
                 // resampled (16, 32), a source without pixels, no sampling at the
                 // same size, a target block beyond kMaxPixelBlockBytes
    kEmpty,      // a target width or height of 0: a picture of that size, nothing sampled
    kZeroFill,   // 24 bits with a method that samples nothing: every target byte 0
    kSample,     // the sampler fills every target byte
};

enum class Sampler {
    kNearest24,
    kBilinear24,
    kBicubic24,
    kIndices8,  // nearest, grid at the far end
    kIndices4,  // nearest, grid at the start
    kIndices1,  // nearest, grid at the start
};

struct ResamplePlan {
    ResampleStep step = ResampleStep::kLeaveAsIs;
    Sampler sampler = Sampler::kNearest24;  // for kSample
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    uint8_t depth = 0;
    int64_t sourceBytes = 0;  // the source's rows, as CDib::BlockBytes64 counts them
    int64_t targetBytes = 0;  // the target's
    SamplingGrid grid;        // for kSample
};

ResamplePlan planResample(int32_t sourceWidth, int32_t sourceHeight, uint8_t depth, int32_t targetWidth,
                          int32_t targetHeight, int32_t method);

}  // namespace ombrel
