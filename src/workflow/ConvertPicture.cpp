#include "workflow/ConvertPicture.h"

#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "resample/SmoothResize.h"

namespace ombrel {
namespace {

// The depths the resampler takes; others come out unchanged.
bool resamplerTakesDepth(uint8_t bitCount) {
    return bitCount == 24 || bitCount == 8 || bitCount == 4 || bitCount == 1;
}

ConvertOutcome outcomeOf(SmoothOutcome smoothed) {
    switch (smoothed) {
        case SmoothOutcome::kDone: return ConvertOutcome::kDone;
        case SmoothOutcome::kRefused: return ConvertOutcome::kNotConvertible;
        case SmoothOutcome::kTooLarge: return ConvertOutcome::kTooLarge;
        case SmoothOutcome::kOutOfMemory: return ConvertOutcome::kOutOfMemory;
        case SmoothOutcome::kPictureLost: return ConvertOutcome::kPictureLost;
    }
    return ConvertOutcome::kOutOfMemory;
}

}  // namespace

int64_t targetBlockBytes(const CDib& picture, int32_t width, int32_t height) {
    const uint8_t depth = resamplerTakesDepth(picture.GetBitCount()) ? picture.GetBitCount() : 24;
    return CDib::BlockBytes64(width, depth, height);
}

ConvertOutcome convertToTargetSize(CDib& picture, int32_t width, int32_t height, int method,
                                   const SmoothArea* area, int threads) {
    if (!picture.IsValid() || picture.GetWidth() < 1 || picture.GetHeight() < 1)
        return ConvertOutcome::kNotConvertible;
    if (method == kResampleSmooth) return outcomeOf(smoothResize(picture, width, height, area, threads));
    // Told apart from a want of memory: no memory would ever be enough.
    if (targetBlockBytes(picture, width, height) > kMaxPixelBlockBytes) return ConvertOutcome::kTooLarge;

    if (!resamplerTakesDepth(picture.GetBitCount())) {
        picture.ConvertTo24Bit();
        if (!picture.IsValid()) return ConvertOutcome::kOutOfMemory;
    }

    CImageResizer resizer;
    resizer.Resample(picture, width, height, method);
    // The resampler leaves the picture as it was, without a word, when the
    // memory for the new size cannot be had (a block above the record's cap
    // included).
    if (!picture.IsValid()) return ConvertOutcome::kPictureLost;
    if (picture.GetWidth() != width || picture.GetHeight() != height) return ConvertOutcome::kOutOfMemory;
    return ConvertOutcome::kDone;
}

}  // namespace ombrel
