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

// Growing (the target block is at least the source's): keep a copy of the
// source, reallocate the picture and sample into it. If the reallocation
// fails, the copy puts the picture back as it was.
void resampleGrowing(CDib& picture, int32_t width, int32_t height, int32_t method) {
    CDib source;
    source.CopyFrom(&picture);
    if (!source.IsValid()) return;  // the copy has told the user
    const uint8_t depth = picture.GetBitCount();
    if (!picture.Reallocate(width, height, depth)) {
        picture.CopyFrom(&source);
        return;
    }
    sample(sourceRowsOf(source), targetRowsOf(picture), depth, method);
}

// Shrinking: sample into a scratch block, then reallocate the picture and
// move the result in. That reallocation asks for less than it has just
// released, so it does not fail for want of memory in practice; if it does,
// the picture is lost and the user is told, as a failed copy would tell.
void resampleShrinking(CDib& picture, int32_t width, int32_t height, int32_t method, size_t targetBytes) {
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[targetBytes > 0 ? targetBytes : 1]);
    if (!scratch) return;
    const uint8_t depth = picture.GetBitCount();
    sample(sourceRowsOf(picture), TargetRows{scratch.get(), width, height, CDib::RowBytes(width, depth)},
           depth, method);
    if (!picture.Reallocate(width, height, depth)) {
        showMessage({MessageId::kMemoryFailure});
        return;
    }
    std::memcpy(picture.GetPixels(), scratch.get(), targetBytes);
}

}  // namespace

// The result is the picture's own record with the new size and new pixels:
// the same headers, depth, colour table and colour count that a deep copy of
// the picture, reallocated to the target, filled and copied back, would
// have. The work is arranged so that the larger of the two pixel blocks is
// never copied.
void CImageResizer::Resample(CDib& picture, int32_t width, int32_t height, int32_t method) const {
    if (width < 0 || height < 0) return;
    const int32_t sourceWidth = picture.GetWidth();
    const int32_t sourceHeight = picture.GetHeight();
    const uint8_t depth = picture.GetBitCount();
    if (!isResampledDepth(depth)) return;
    if (!picture.IsValid() || picture.GetPixels() == nullptr || sourceWidth <= 0 ||
        sourceHeight <= 0)
        return;
    const int64_t sourceBytes = CDib::BlockBytes64(sourceWidth, depth, sourceHeight);
    if (picture.GetPixelBytes() < sourceBytes) return;

    // No sampling at the same size leaves the pixels as they are.
    const bool sameSize = width == sourceWidth && height == sourceHeight;
    if (depth == 24 && !isKnownMethod(method) && sameSize) return;

    // The record could not give the picture a block this large either.
    const int64_t targetBytes = CDib::BlockBytes64(width, depth, height);
    if (targetBytes > kMaxPixelBlockBytes) return;

    if (targetBytes >= sourceBytes)
        resampleGrowing(picture, width, height, method);
    else
        resampleShrinking(picture, width, height, method, static_cast<size_t>(targetBytes));
}

}  // namespace ombrel
