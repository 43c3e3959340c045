#include "resample/ImageResizer.h"

#include <cstring>
#include <memory>
#include <new>

#include "image/MessageSink.h"
#include "resample/ResamplePlan.h"
#include "resample/Samplers.h"

namespace ombrel {
namespace {

// Fills the whole target from the source as the plan says.
void sample(const ResamplePlan& plan, const SourceRows& source, const TargetRows& target) {
    switch (plan.step) {
        case ResampleStep::kLeaveAsIs:
        case ResampleStep::kEmpty:
            return;
        case ResampleStep::kZeroFill:  // no sampling: the reallocated, zeroed buffer is the result
            std::memset(target.data, 0, target.stride * static_cast<size_t>(target.height));
            return;
        case ResampleStep::kSample:
            break;
    }
    runSampler(plan, source, target, allRows(target));
}

SourceRows sourceRowsOf(const CDib& picture) {
    return {picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
            CDib::RowBytes(picture.GetWidth(), picture.GetBitCount())};
}

TargetRows targetRowsOf(CDib& picture) {
    return {picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
            CDib::RowBytes(picture.GetWidth(), picture.GetBitCount())};
}

// Growing (the target block is at least the source's): keep a copy of the
// source, reallocate the picture and sample into it. If the reallocation
// fails, the copy puts the picture back as it was.
void resampleGrowing(CDib& picture, const ResamplePlan& plan) {
    CDib source;
    source.CopyFrom(&picture);
    if (!source.IsValid()) return;  // the copy has told the user
    if (!picture.Reallocate(plan.targetWidth, plan.targetHeight, plan.depth)) {
        picture.CopyFrom(&source);
        return;
    }
    sample(plan, sourceRowsOf(source), targetRowsOf(picture));
}

// Shrinking: sample into a scratch block, then reallocate the picture and
// move the result in. That reallocation asks for less than it has just
// released, so it does not fail for want of memory in practice; if it does,
// the picture is lost and the user is told, as a failed copy would tell.
void resampleShrinking(CDib& picture, const ResamplePlan& plan) {
    const size_t targetBytes = static_cast<size_t>(plan.targetBytes);
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[targetBytes > 0 ? targetBytes : 1]);
    if (!scratch) return;
    sample(plan, sourceRowsOf(picture),
           TargetRows{scratch.get(), plan.targetWidth, plan.targetHeight,
                      CDib::RowBytes(plan.targetWidth, plan.depth)});
    if (!picture.Reallocate(plan.targetWidth, plan.targetHeight, plan.depth)) {
        showMessage({MessageId::kMemoryFailure});
        return;
    }
    std::memcpy(picture.GetPixels(), scratch.get(), targetBytes);
}

}  // namespace

void runSampler(const ResamplePlan& plan, const SourceRows& source, const TargetRows& target, RowRange rows) {
    switch (plan.sampler) {
        case Sampler::kNearest24: resampleNearest24(source, target, plan.grid, rows); return;
        case Sampler::kBilinear24: resampleBilinear24(source, target, plan.grid, rows); return;
        case Sampler::kBicubic24: resampleBicubic24(source, target, plan.grid, rows); return;
        case Sampler::kIndices8: resampleIndices8(source, target, plan.grid, rows); return;
        case Sampler::kIndices4: resampleIndices4(source, target, plan.grid, rows); return;
        case Sampler::kIndices1: resampleIndices1(source, target, plan.grid, rows); return;
    }
}

// The result is the picture's own record with the new size and new pixels:
// the same headers, depth, colour table and colour count that a deep copy of
// the picture, reallocated to the target, filled and copied back, would
// have. The work is arranged so that the larger of the two pixel blocks is
// never copied.
void CImageResizer::Resample(CDib& picture, int32_t width, int32_t height, int32_t method) const {
    if (!picture.IsValid() || picture.GetPixels() == nullptr) return;
    const ResamplePlan plan =
        planResample(picture.GetWidth(), picture.GetHeight(), picture.GetBitCount(), width, height, method);
    if (plan.step == ResampleStep::kLeaveAsIs || picture.GetPixelBytes() < plan.sourceBytes) return;

    if (plan.targetBytes >= plan.sourceBytes)
        resampleGrowing(picture, plan);
    else
        resampleShrinking(picture, plan);
}

}  // namespace ombrel
