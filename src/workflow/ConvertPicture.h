#pragma once
// The convert step of Convert: bringing a picture to the typed size.

#include <cstdint>

namespace ombrel {

class CDib;
struct SmoothArea;

enum class ConvertOutcome {
    kDone,            // the picture has the target size
    kNotConvertible,  // not a valid picture of at least one pixel: left as it was
    kOutOfMemory,     // the new size could not be had: left as it was, not yet told
    kTooLarge,        // the new size's block would be above the cap on every
                      // picture's (targetBlockBytes): left as it was, not yet told
    kPictureLost,     // memory ran out midway: the picture is no longer valid
                      // and the record has told the user
};

// Resamples `picture` in place to width x height (both at least 1) by the
// given method: 1 nearest, 2 bilinear, 3 bicubic by CImageResizer, or
// kResampleSmooth (4) by smooth reduction (resample/SmoothResize.h), which
// gives 24 bits at every depth. A 16- or 32-bit picture is brought to 24
// bits first: the resampler would leave it at its old size, and the JPEG
// gets 24 bits anyway.
// The pixel block the picture would have at width x height once
// converted: at its own depth for the depths the resampler keeps, at 24
// bits for the others.
int64_t targetBlockBytes(const CDib& picture, int32_t width, int32_t height);

// For smooth reduction, `area` (when given) is the part of the picture
// reduced (resample/SmoothResize.h), on `threads` threads at most; the
// other methods take the whole, on one.
ConvertOutcome convertToTargetSize(CDib& picture, int32_t width, int32_t height, int method,
                                   const SmoothArea* area = nullptr, int threads = 1);

}  // namespace ombrel
