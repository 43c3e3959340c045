#include "resample/SourceRowsRead.h"

#include "image/Dib.h"
#include "resample/CubicTaps.h"
#include "resample/ImageResizer.h"
#include "resample/SamplingGrid.h"
#include "resample/SingleRounding.h"

namespace ombrel {
namespace {

bool resamplesDepth(uint8_t depth) { return depth == 24 || depth == 8 || depth == 4 || depth == 1; }

bool samplesWithMethod(int32_t method) {
    return method == kResampleNearest || method == kResampleBilinear || method == kResampleBicubic;
}

// The rows that the sampler of this depth and method reads for each target
// row, as the samplers in Nearest24, Bilinear24, Bicubic24 and
// PaletteSamplers pick them.
void markSampledRows(std::vector<bool>& rows, int32_t sourceWidth, int32_t sourceHeight,
                     int32_t targetHeight, uint8_t depth, int32_t method) {
    const double sy = axisScale(sourceHeight, targetHeight);
    for (int32_t r = 0; r < targetHeight; ++r) {
        if (depth == 4 || depth == 1) {
            rows[startSample(r, sourceHeight, sy)] = true;
            continue;
        }
        const FarEndSample s = farEndSample(r, targetHeight, sourceHeight, sy);
        if (depth == 8 || method == kResampleNearest) {
            rows[s.anchor] = true;
        } else if (method == kResampleBilinear) {
            rows[s.anchor] = true;
            // The row before weighs fy; a picture one pixel wide copies anchors.
            if (s.anchor > 0 && sourceWidth > 1 && roundToSingle(s.fraction) != 0.0) rows[s.anchor - 1] = true;
        } else {
            const CubicTaps taps = cubicTaps(s, sourceHeight, /*roundWeights=*/true);
            for (int n = 0; n < 4; ++n)
                if (taps.weight[n] != 0.0) rows[taps.index[n]] = true;
        }
    }
}

}  // namespace

std::vector<bool> sourceRowsRead(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                 int32_t targetHeight, uint8_t depth, int32_t method) {
    if (sourceHeight <= 0) return {};
    const size_t count = static_cast<size_t>(sourceHeight);
    // Where the picture is left as it is, its rows are the result.
    const bool sameSize = targetWidth == sourceWidth && targetHeight == sourceHeight;
    if (targetWidth < 0 || targetHeight < 0 || sourceWidth <= 0 || !resamplesDepth(depth) ||
        (depth == 24 && !samplesWithMethod(method) && sameSize) ||
        CDib::BlockBytes64(targetWidth, depth, targetHeight) > kMaxPixelBlockBytes)
        return std::vector<bool>(count, true);

    std::vector<bool> rows(count, false);
    // An empty target, or no sampling (a zeroed target), reads nothing.
    if (targetWidth == 0 || targetHeight == 0) return rows;
    if (depth == 24 && !samplesWithMethod(method)) return rows;
    markSampledRows(rows, sourceWidth, sourceHeight, targetHeight, depth, method);
    return rows;
}

}  // namespace ombrel
