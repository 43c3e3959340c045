#include "resample/SourceRowsRead.h"

#include "resample/BilinearTaps.h"
#include "resample/CubicTaps.h"
#include "resample/ResamplePlan.h"

namespace ombrel {
namespace {

// The rows that the plan's sampler reads for each target row, with the taps
// the samplers take: a row whose weight is exactly 0 is not marked.
void markSampledRows(std::vector<bool>& rows, const ResamplePlan& plan) {
    const AxisGrid& grid = plan.grid.rows;
    for (int32_t r = 0; r < plan.targetHeight; ++r) {
        switch (plan.sampler) {
            case Sampler::kNearest24:
            case Sampler::kIndices8:
            case Sampler::kIndices4:
            case Sampler::kIndices1:
                rows[grid.at(r).anchor] = true;
                break;
            case Sampler::kBilinear24: {
                const BilinearRowTaps taps = bilinearRowTaps(grid.at(r));
                rows[taps.anchor] = true;
                // The row before weighs fy; a picture one pixel wide has every
                // column anchored in its first column, and copies anchors.
                if (taps.hasRowBefore() && taps.fy != 0.0 && plan.sourceWidth > 1) rows[taps.anchor - 1] = true;
                break;
            }
            case Sampler::kBicubic24: {
                const CubicTaps taps = cubicRowTaps(grid, r);
                for (int n = 0; n < 4; ++n)
                    if (taps.weight[n] != 0.0) rows[taps.index[n]] = true;
                break;
            }
        }
    }
}

}  // namespace

std::vector<bool> sourceRowsRead(int32_t sourceWidth, int32_t sourceHeight, int32_t targetWidth,
                                 int32_t targetHeight, uint8_t depth, int32_t method) {
    if (sourceHeight <= 0) return {};
    const size_t count = static_cast<size_t>(sourceHeight);
    const ResamplePlan plan = planResample(sourceWidth, sourceHeight, depth, targetWidth, targetHeight, method);
    switch (plan.step) {
        case ResampleStep::kLeaveAsIs:  // its rows are the result
            return std::vector<bool>(count, true);
        case ResampleStep::kEmpty:
        case ResampleStep::kZeroFill:
            return std::vector<bool>(count, false);
        case ResampleStep::kSample:
            break;
    }
    std::vector<bool> rows(count, false);
    markSampledRows(rows, plan);
    return rows;
}

}  // namespace ombrel
