#pragma once
// Smooth reduction: a picture resized to an exact width and height by a
// separable Lanczos-3 convolution (resample/SmoothWindows.h) whose support
// widens with a reduction of 2 times or more, so that every source pixel counts and fine
// detail (hair, fabric) does not alias into grain. The axes scale
// independently, as by CImageResizer; unlike its methods, the result is
// rounded to the nearest byte, not truncated, and its bytes are not those
// of any described sampling. For form photos, where a large reduction is
// the rule.
//
// Pixels: the result is 24 bits. Any other depth is first brought to 24 bits
// (palette pictures through their colour table, 16 and 32 bits by
// CDib::ConvertTo24Bit); the three channels are filtered alike, so a grey
// picture (all three bytes equal) stays grey.
//
// Arithmetic: down the rows first, each target row the weighted sum of its
// window of source rows, in float, byte by byte; then across, each target
// pixel the weighted sum of its window of those floats, in float; the sum
// clamped into 0 .. 255 and rounded to the nearest integer. Every sum runs
// in window order from 0 with separate multiplies and adds, so the AVX2
// inner loop gives the same bytes as the plain one. Against the same
// convolution in double the result differs only where the exact value lies
// within a few millionths of 255 per tap of a half.
//
// Memory: the target block, every target row's weights (about six floats
// a source row, or a target row when it enlarges) and, per run of 4096
// target columns, the run's weights and one row of floats over the source
// columns the run reads (12 bytes each), that row once for each thread.

#include <cstdint>

#include "resample/PixelRows.h"
#include "resample/SmoothColumns.h"

namespace ombrel {

class CDib;

// The method number that asks the convert step (workflow/ConvertPicture.h)
// and the command line for smooth reduction. CImageResizer::Resample does
// not take it: to the described resampler it is an unknown method.
constexpr int32_t kResampleSmooth = 4;

enum class SmoothOutcome {
    kDone,         // the picture is width x height at 24 bits
    kRefused,      // not a valid picture with pixels, or a size under 1: left as it was
    kTooLarge,     // the 24-bit source or the target block would be above the cap: left as it was
    kOutOfMemory,  // working memory could not be had: left as it was
    kPictureLost,  // memory ran out midway: the picture is no longer valid, the user was told
};

// A part of a picture that need not fall on pixel edges: left, top, width
// and height in pixels, origin at the top-left corner of the upright
// picture (as a CropBox), width and height above 0. Pixels outside it still
// weigh where the filter reaches them; beyond the picture the edge repeats.
struct SmoothArea {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// The whole picture, or the area given, to width x height; on `threads`
// threads at most (image/ParallelTasks.h), with the same bytes.
SmoothOutcome smoothResize(CDib& picture, int32_t width, int32_t height, const SmoothArea* area = nullptr,
                           int threads = 1);

// Fills every byte of the 24-bit target rows (fill bytes included) from the
// 24-bit source rows (the whole of them, or the area given) with the given
// inner loop; false when its working memory cannot be had. Neither view may
// be empty. With `threads` above 1, bands of target rows are filled at
// once, each by a thread: the same bytes.
bool resampleSmooth24(const SourceRows& source, const TargetRows& target, SmoothColumnKernel kernel,
                      const SmoothArea* area = nullptr, int threads = 1);

}  // namespace ombrel
