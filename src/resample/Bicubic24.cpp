/*
 * Resamples 24-bit rows by cubic convolution over four source rows and four source columns. Column
 * taps are worked out once per tile and reused for each row of the range, row taps once per row
 * within a tile. Each channel is summed down the rows first and then across the columns.
 */
#include <cmath>
#include <vector>

#include "resample/ColumnTiles.h"
#include "resample/CubicTaps.h"
#include "resample/ImageResizer.h"
#include "resample/SamplingGrid.h"
#include "resample/Samplers.h"
#include "resample/SingleRounding.h"

namespace ombrel {

// At 0.5 this gives 1 - 0.5 + 0.125 = 0.625, and at 1.5 it gives 4 - 12 + 11.25 - 3.375 = -0.125,
// so the taps of a midpoint sum to 1.
double CImageResizer::CubicWeight(float x) {
    const double t = std::fabs(static_cast<double>(x));
    const double t2 = roundToSingle(t * t);
    const double t3 = roundToSingle((t * t) * t);
    if (t < 1.0) return (1.0 - 2.0 * t2) + t3;
    if (t < 2.0) return ((4.0 - 8.0 * t) + 5.0 * t2) - t3;
    return 0.0;
}

namespace {

// Negative weights let a sum overshoot near sharp edges, so it is clamped before the cast, which
// is undefined for values outside the byte range.
inline uint8_t roundToByte(double value) {
    if (value < 0.0) return 0;
    if (value > 255.0) return 255;
    return static_cast<uint8_t>(value + 0.5);
}

}  // namespace

void resampleBicubic24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                       RowRange range) {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), range);

    std::vector<CubicTaps> columns(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            columns[i] = cubicTaps(grid.columns.at(first + i), source.width, /*roundWeights=*/false);
        for (int32_t r = range.first; r < range.end; ++r) {
            const CubicTaps rowTaps = cubicRowTaps(grid.rows, r);
            const uint8_t* rows[4];
            for (int n = 0; n < 4; ++n) rows[n] = source.row(rowTaps.index[n]);
            uint8_t* out = target.row(r) + 3 * static_cast<size_t>(first);
            for (int32_t i = 0; i < count; ++i, out += 3) {
                const CubicTaps& col = columns[i];
                for (int k = 0; k < 3; ++k) {
                    double value = 0.0;
                    for (int m = 0; m < 4; ++m) {
                        const size_t at = 3 * static_cast<size_t>(col.index[m]) + k;
                        double columnSum = 0.0;
                        for (int n = 0; n < 4; ++n) columnSum += rowTaps.weight[n] * rows[n][at];
                        value += col.weight[m] * roundToSingle(columnSum);
                    }
                    out[k] = roundToByte(value);
                }
            }
        }
    });
}

}  // namespace ombrel
