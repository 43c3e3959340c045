/*
 * Copies one source pixel per target pixel, with no blending, for a range of rows. Each run of
 * columns gets its source byte offsets once, and all rows of the range then reuse them.
 */
#include <cstring>
#include <vector>

#include "resample/ColumnTiles.h"
#include "resample/SamplingGrid.h"
#include "resample/Samplers.h"

namespace ombrel {

void resampleNearest24(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                       RowRange rows) {
    clearRowPadding(target, 3 * static_cast<size_t>(target.width), rows);

    std::vector<size_t> columnOffset(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        // Halving 4 columns to 2 gives anchors 1 and 3, so offsets 3 and 9.
        for (int32_t i = 0; i < count; ++i)
            columnOffset[i] = 3 * static_cast<size_t>(grid.columns.at(first + i).anchor);

        const size_t segmentBytes = 3 * static_cast<size_t>(count);
        // Anchors are never negative, so -1 matches no row: the first row of the range is sampled
        // for each run, never copied from a row before the range.
        int32_t previousRow = -1;
        for (int32_t r = rows.first; r < rows.end; ++r) {
            uint8_t* out = target.row(r) + 3 * static_cast<size_t>(first);
            const int32_t sourceRow = grid.rows.at(r).anchor;
            // Rows that pick the same source row are the same bytes.
            if (sourceRow == previousRow) {
                std::memcpy(out, target.row(r - 1) + 3 * static_cast<size_t>(first), segmentBytes);
                continue;
            }
            previousRow = sourceRow;
            const uint8_t* in = source.row(sourceRow);
            for (int32_t i = 0; i < count; ++i, out += 3) {
                const uint8_t* pixel = in + columnOffset[i];
                out[0] = pixel[0];
                out[1] = pixel[1];
                out[2] = pixel[2];
            }
        }
    });
}

}  // namespace ombrel
