/*
 * Samples 24-bit rows by blending each anchor pixel with the pixel before it and the same two in
 * the previous row. prepareColumns turns the grid into offsets and fractions per column, and
 * fillColumnRun walks the rows with them, copying anchors or calling the kernel.
 * resampleBilinear24 refills one column table for each tile, while BilinearRowSampler keeps its
 * table between calls when the target fits in a single tile.
 */
#include <vector>

#include "resample/BilinearRow.h"
#include "resample/BilinearTaps.h"
#include "resample/ColumnTiles.h"
#include "resample/SamplingGrid.h"
#include "resample/Samplers.h"
#include "resample/SingleRounding.h"

namespace ombrel {
namespace {

// The fraction is dropped, so 127.9 becomes 127. Clamping comes first because casting an
// out-of-range double is undefined.
inline uint8_t truncateToByte(double sum) {
    if (sum < 0.0) return 0;
    if (sum > 255.0) return 255;
    return static_cast<uint8_t>(sum);
}

// Both counts are prefix lengths and hold only because anchors never decrease along the row. With
// three source columns and anchors 0, 0, 1, 2, copyCount ends at 2 and innerEnd at 3. Indices are
// relative to first, and the counts restart at 0 because the table is reused between tiles.
void prepareColumns(BilinearColumns& columns, int32_t first, int32_t count, const AxisGrid& grid) {
    columns.count = count;
    columns.copyCount = 0;
    columns.innerEnd = 0;
    for (int32_t i = 0; i < count; ++i) {
        const GridSample s = grid.at(first + i);
        columns.offset[i] = 3 * static_cast<uint32_t>(s.anchor);
        columns.fraction[i] = s.fraction;
        columns.oneMinusFraction[i] = 1.0 - s.fraction;
        if (s.anchor == 0) columns.copyCount = i + 1;
        if (s.anchor < grid.sourceSize - 1) columns.innerEnd = i + 1;
    }
}

}  // namespace

void copyAnchorColumns(const uint8_t* anchorRow, const BilinearColumns& columns, int32_t begin,
                       int32_t end, uint8_t* out) {
    for (int32_t i = begin; i < end; ++i) {
        const uint8_t* anchor = anchorRow + columns.offset[i];
        uint8_t* pixel = out + 3 * static_cast<size_t>(i);
        pixel[0] = anchor[0];
        pixel[1] = anchor[1];
        pixel[2] = anchor[2];
    }
}

// The weights come from one product and sum to about 1. For fx = 0.25 and fy = 0.5, wD is 0.125,
// wA 0.375, wB 0.375 and wC 0.125.
void interpolateColumnsPlain(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                             const BilinearColumns& columns, int32_t begin, int32_t end, uint8_t* out) {
    for (int32_t i = begin; i < end; ++i) {
        const double fx = columns.fraction[i];
        const double wD = roundToSingle(fx * fy);
        const double wA = roundToSingle((columns.oneMinusFraction[i] - fy) + wD);
        const double wB = roundToSingle(fy - wD);
        const double wC = roundToSingle(fx - wD);
        const uint8_t* a = anchorRow + columns.offset[i];    // the anchor
        const uint8_t* b = previousRow + columns.offset[i];  // the row before
        // An anchor in source column 0 would make this point before the row, so begin must not be
        // below copyCount.
        const uint8_t* c = a - 3;                            // the column before
        const uint8_t* d = b - 3;                            // diagonally before
        uint8_t* pixel = out + 3 * static_cast<size_t>(i);
        // The order of these additions matches the AVX2 kernel; changing it in one place could
        // make their bytes differ.
        for (int k = 0; k < 3; ++k)
            pixel[k] = truncateToByte(((b[k] * wB + c[k] * wC) + d[k] * wD) + a[k] * wA);
    }
}

void bilinearRowPlain(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                      const BilinearColumns& columns, uint8_t* out) {
    copyAnchorColumns(anchorRow, columns, 0, columns.copyCount, out);
    interpolateColumnsPlain(anchorRow, previousRow, fy, columns, columns.copyCount, columns.count, out);
}

namespace {

// The rows of the range, the run of columns from `first` on.
void fillColumnRun(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid, RowRange rows,
                   const BilinearColumns& columns, int32_t first, BilinearRowKernel kernel) {
    for (int32_t r = rows.first; r < rows.end; ++r) {
        uint8_t* out = target.row(r) + 3 * static_cast<size_t>(first);
        const BilinearRowTaps taps = bilinearRowTaps(grid.rows.at(r));
        const uint8_t* anchorRow = source.row(taps.anchor);
        // With no previous row the anchors are copied as they are, so such a row is not blended
        // across columns either.
        if (!taps.hasRowBefore())
            copyAnchorColumns(anchorRow, columns, 0, columns.count, out);
        else
            kernel(anchorRow, source.row(taps.anchor - 1), taps.fy, columns, out);
    }
}

// Sized for the largest tile; a shorter last tile leaves stale entries at the end, so loops must
// stop at columns.count.
void sizeColumns(BilinearColumns& columns, int32_t count) {
    columns.offset.resize(static_cast<size_t>(count));
    columns.fraction.resize(static_cast<size_t>(count));
    columns.oneMinusFraction.resize(static_cast<size_t>(count));
}

}  // namespace

void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        RowRange rows, BilinearRowKernel kernel) {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), rows);

    BilinearColumns columns;
    sizeColumns(columns, columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        prepareColumns(columns, first, count, grid.columns);
        fillColumnRun(source, target, grid, rows, columns, first, kernel);
    });
}

BilinearRowSampler::BilinearRowSampler(const SamplingGrid& grid, int32_t targetWidth)
    : kernel_(fastestBilinearRowKernel()) {
    // Wider targets leave columns_ empty, which fill() takes as the sign to work tile by tile.
    if (targetWidth > kColumnTile) return;
    columns_.emplace();
    sizeColumns(*columns_, targetWidth);
    prepareColumns(*columns_, 0, targetWidth, grid.columns);
}

// The column table comes from the constructor's grid and the row taps from this one, so both calls
// must be given the same grid and width.
void BilinearRowSampler::fill(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                              RowRange rows) const {
    if (!columns_) {
        resampleBilinear24(source, target, grid, rows, kernel_);
        return;
    }
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), rows);
    fillColumnRun(source, target, grid, rows, *columns_, 0, kernel_);
}

void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        BilinearRowKernel kernel) {
    resampleBilinear24(source, target, grid, allRows(target), kernel);
}

void resampleBilinear24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                        RowRange rows) {
    resampleBilinear24(source, target, grid, rows, fastestBilinearRowKernel());
}

}  // namespace ombrel
