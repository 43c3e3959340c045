/*
 * Resizes a picture in place: sizes are checked first, the picture is brought to 24 bits,
 * resampleSmooth24 fills a separate block, and only then is the picture reallocated and the block
 * copied in.
 */
#include "resample/SmoothResize.h"

#include <cstring>

#include "image/Dib.h"
#include "image/MessageSink.h"

namespace ombrel {

SmoothOutcome smoothResize(CDib& picture, int32_t width, int32_t height, const SmoothArea* area, int threads) {
    // The area test is negated so that a NaN width or height is refused too.
    if (!picture.IsValid() || picture.GetPixels() == nullptr || picture.GetWidth() < 1 ||
        picture.GetHeight() < 1 || width < 1 || height < 1 ||
        (area && !(area->width > 0 && area->height > 0)))
        return SmoothOutcome::kRefused;
    const int64_t targetBytes = CDib::BlockBytes64(width, 24, height);
    // The source is measured at 24 bits whatever its depth, as an 8-bit one grows about threefold
    // in the conversion below.
    if (targetBytes > kMaxPixelBlockBytes ||
        CDib::BlockBytes64(picture.GetWidth(), 24, picture.GetHeight()) > kMaxPixelBlockBytes)
        return SmoothOutcome::kTooLarge;
    if (picture.GetBitCount() != 24) {
        picture.ConvertTo24Bit();
        if (!picture.IsValid()) return SmoothOutcome::kPictureLost;  // the record has told the user
    }

    // The result goes to a block of its own while the source is read, then
    // into the picture's new block.
    CDib::PixelBlock scratch = CDib::AllocatePixels(targetBytes, /*zeroFill=*/false);
    if (!scratch) return SmoothOutcome::kOutOfMemory;
    // Taken after the conversion, which may change the pixel pointer.
    const SourceRows source{picture.GetPixels(), picture.GetWidth(), picture.GetHeight(),
                            CDib::RowBytes(picture.GetWidth(), 24)};
    const TargetRows target{scratch.get(), width, height, CDib::RowBytes(width, 24)};
    if (!resampleSmooth24(source, target, fastestSmoothColumnKernel(), area, threads))
        return SmoothOutcome::kOutOfMemory;
    // The source view must not be read from here on.
    if (!picture.Reallocate(width, height, 24)) {
        showMessage({MessageId::kMemoryFailure});
        return SmoothOutcome::kPictureLost;
    }
    // Fill bytes are copied too; resampleSmooth24 has set them, though the block began uncleared.
    std::memcpy(picture.GetPixels(), scratch.get(), static_cast<size_t>(targetBytes));
    return SmoothOutcome::kDone;
}

}  // namespace ombrel
