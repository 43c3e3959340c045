#include "resample/ResamplePlan.h"

#include "image/Dib.h"
#include "resample/ResampleMethod.h"

namespace ombrel {
namespace {

bool isResampledDepth(uint8_t depth) { return depth == 24 || depth == 8 || depth == 4 || depth == 1; }

bool isKnownMethod(int32_t method) {
    return method == kResampleNearest || method == kResampleBilinear || method == kResampleBicubic;
}

// The sampler of a depth and method; palette pictures are always sampled
// nearest. Only for the depths resampled, and 24 bits with a known method.
Sampler samplerFor(uint8_t depth, int32_t method) {
    switch (depth) {
        case 8: return Sampler::kIndices8;
        case 4: return Sampler::kIndices4;
        case 1: return Sampler::kIndices1;
        default:
            if (method == kResampleBilinear) return Sampler::kBilinear24;
            if (method == kResampleBicubic) return Sampler::kBicubic24;
            return Sampler::kNearest24;
    }
}

}  // namespace

ResamplePlan planResample(int32_t sourceWidth, int32_t sourceHeight, uint8_t depth, int32_t targetWidth,
                          int32_t targetHeight, int32_t method) {
    ResamplePlan plan;
    plan.sourceWidth = sourceWidth;
    plan.sourceHeight = sourceHeight;
    plan.targetWidth = targetWidth;
    plan.targetHeight = targetHeight;
    plan.depth = depth;
    if (targetWidth < 0 || targetHeight < 0 || !isResampledDepth(depth) || sourceWidth <= 0 || sourceHeight <= 0)
        return plan;
    plan.sourceBytes = CDib::BlockBytes64(sourceWidth, depth, sourceHeight);
    plan.targetBytes = CDib::BlockBytes64(targetWidth, depth, targetHeight);

    // No sampling at the same size leaves the pixels as they are.
    const bool sampled = depth != 24 || isKnownMethod(method);
    const bool sameSize = targetWidth == sourceWidth && targetHeight == sourceHeight;
    if (!sampled && sameSize) return plan;
    // The record could not give the picture a block this large either.
    if (plan.targetBytes > kMaxPixelBlockBytes) return plan;

    if (targetWidth == 0 || targetHeight == 0) {
        plan.step = ResampleStep::kEmpty;
    } else if (!sampled) {
        plan.step = ResampleStep::kZeroFill;
    } else {
        plan.step = ResampleStep::kSample;
        plan.sampler = samplerFor(depth, method);
        const bool fromFarEnd = depth == 24 || depth == 8;
        plan.grid.columns = axisGrid(sourceWidth, targetWidth, fromFarEnd);
        plan.grid.rows = axisGrid(sourceHeight, targetHeight, fromFarEnd);
    }
    return plan;
}

}  // namespace ombrel
