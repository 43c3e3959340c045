#include "workflow/ConvertKept.h"

#include "image/Dib.h"
#include "image/Orientation.h"
#include "resample/SmoothResize.h"

namespace ombrel {

bool reducesKeptInPlace(const CDib& kept, const PictureShape& shape, int method) {
    return method == kResampleSmooth && kept.GetBitCount() == 24 &&
           orientationToTurn(shape, kept.GetOrientation()) == kOrientationUpright;
}

KeptReduction reduceKeptBox(const CDib& kept, const PictureShape& shape, int32_t width, int32_t height,
                            int threads, CDib& converted) {
    KeptReduction outcome;
    if (!kept.IsValid() || kept.GetPixels() == nullptr || kept.GetWidth() < 1 || kept.GetHeight() < 1 ||
        !reducesKeptInPlace(kept, shape, kResampleSmooth) ||
        kept.GetPixelBytes() < CDib::BlockBytes64(kept.GetWidth(), 24, kept.GetHeight())) {
        outcome.shape = ShapeOutcome::kNotPicture;
        return outcome;
    }
    const PictureSize upright = uprightSize(kept.GetWidth(), kept.GetHeight(), kOrientationUpright, shape);
    outcome.shape = checkBox(shape, upright);
    if (outcome.shape != ShapeOutcome::kDone) return outcome;
    // As smoothResize judges the target (the box, being inside a 24-bit
    // picture held, is within the cap).
    if (width < 1 || height < 1) {
        outcome.convert = ConvertOutcome::kNotConvertible;
        return outcome;
    }
    const int64_t targetBytes = CDib::BlockBytes64(width, 24, height);
    if (targetBytes > kMaxPixelBlockBytes) {
        outcome.convert = ConvertOutcome::kTooLarge;
        return outcome;
    }
    CDib::PixelBlock block = CDib::AllocatePixels(targetBytes, /*zeroFill=*/false);
    if (!block) {
        outcome.convert = ConvertOutcome::kOutOfMemory;
        return outcome;
    }
    // The box's rows as a view into the picture's own: memory rows run
    // bottom-up, so the box's first one is its bottom row, and each keeps
    // the picture's stride. The reduction reads each row's box columns only
    // (resample/SmoothColumns.h), the very bytes TurnAndCropTo would copy.
    const CropBox box = boxToResample(shape, upright, width, height);
    const size_t stride = CDib::RowBytes(kept.GetWidth(), 24);
    const int64_t bottomRow = kept.GetHeight() - (box.top + box.height);
    const uint8_t* boxStart =
        kept.GetPixels() + static_cast<size_t>(bottomRow) * stride + 3 * static_cast<size_t>(box.left);
    const SourceRows source{boxStart, static_cast<int32_t>(box.width), static_cast<int32_t>(box.height), stride};
    const TargetRows target{block.get(), width, height, CDib::RowBytes(width, 24)};
    if (!resampleSmooth24(source, target, fastestSmoothColumnKernel(), nullptr, threads)) {
        outcome.convert = ConvertOutcome::kOutOfMemory;
        return outcome;
    }
    converted.DescribeBlank(width, height, 24);
    converted.TakeResampledPixels(std::move(block), targetBytes, width, height, 24);
    return outcome;
}

}  // namespace ombrel
