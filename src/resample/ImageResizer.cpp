#include "resample/ImageResizer.h"

#include <cstring>
#include <memory>
#include <new>

#include "image/MessageSink.h"
#include "resample/Samplers.h"

namespace ombrel {
namespace {

bool isResampledDepth(uint8_t depth) {
    return depth == 24 || depth == 8 || depth == 4 || depth == 1;
}

bool isKnownMethod(int32_t method) {
    return method == kResampleNearest || method == kResampleBilinear || method == kResampleBicubic;
}

// Fills the whole target from the source by the depth's branch.
void sample(const SourceRows& source, const TargetRows& target, uint8_t depth, int32_t method) {
    if (target.width == 0 || target.height == 0) return;
    switch (depth) {
        case 24:
            switch (method) {
                case kResampleNearest: resampleNearest24(source, target); return;
                case kResampleBilinear: resampleBilinear24(source, target); return;
                case kResampleBicubic: resampleBicubic24(source, target); return;
                default:  // no sampling: the reallocated, zeroed buffer is the result
                    std::memset(target.data, 0, target.stride * static_cast<size_t>(target.height));
                    return;
            }
        case 8: resampleIndices8(source, target); return;
        case 4: resampleIndices4(source, target); return;
        case 1: resampleIndices1(source, target); return;
    }
}

SourceRows sourceRowsOf(const CDib& picture) {
    return {picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
            CDib::RowBytes(picture.GetWidth(), picture.GetBitCount())};
}

TargetRows targetRowsOf(CDib& picture) {
    return {picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
            CDib::RowBytes(picture.GetWidth(), picture.GetBitCount())};
}

}  // namespace

// The result is the picture's own record with the new size and new pixels:
// the same headers, depth, colour table and colour count that a deep copy
// of the picture, reallocated to the target and copied back, would have.
// The work is arranged so that the larger of the two pixel blocks is never
// copied:
// - growing (the target block is at least the source's): keep a copy of the
//   source, reallocate the picture and sample into it. If the reallocation
//   fails, the copy puts the picture back as it was.
// - shrinking: sample into a scratch block, then reallocate the picture and
//   move the result in. That reallocation asks for less than it has just
//   released.
void CImageResizer::Resample(CDib& picture, int32_t width, int32_t height, int32_t method) const {
    if (width < 0 || height < 0) return;
    const int32_t sourceWidth = picture.GetWidth();
    const int32_t sourceHeight = picture.GetHeight();
    const uint8_t depth = picture.GetBitCount();
    if (!isResampledDepth(depth)) return;
    if (!picture.IsValid() || picture.GetPixels() == nullptr || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return;
    const int64_t sourceBytes = CDib::RowBytes64(sourceWidth, depth) * sourceHeight;
    if (picture.GetPixelBytes() < sourceBytes) return;

    const bool sameSize = width == sourceWidth && height == sourceHeight;
    if (depth == 24 && !isKnownMethod(method) && sameSize) return;

    const int64_t targetBytes = CDib::RowBytes64(width, depth) * height;
    if (targetBytes > kMaxPixelBlockBytes) return;

    if (targetBytes >= sourceBytes) {
        CDib source;
        source.CopyFrom(&picture);
        if (!source.IsValid()) return;  // the copy has told the user
        if (!picture.Reallocate(width, height, depth)) {
            picture.CopyFrom(&source);
            return;
        }
        sample(sourceRowsOf(source), targetRowsOf(picture), depth, method);
        return;
    }

    const size_t scratchBytes = static_cast<size_t>(targetBytes);
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[scratchBytes > 0 ? scratchBytes : 1]);
    if (!scratch) return;
    const size_t targetStride = CDib::RowBytes(width, depth);
    sample(sourceRowsOf(picture), TargetRows{scratch.get(), width, height, targetStride}, depth,
           method);
    if (!picture.Reallocate(width, height, depth)) {
        showMessage(kMemoryFailureMessage);
        return;
    }
    std::memcpy(picture.GetPixels(), scratch.get(), scratchBytes);
}

}  // namespace ombrel
