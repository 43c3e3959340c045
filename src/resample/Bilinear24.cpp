#include <cstring>
#include <vector>

#include "resample/ColumnTiles.h"
#include "resample/SamplingGrid.h"
#include "resample/Samplers.h"
#include "resample/SingleRounding.h"

namespace ombrel {
namespace {

// What a destination column needs, worked out once per column.
struct BilinearColumn {
    size_t offset;         // byte offset of the anchor pixel within a row
    double fraction;       // fx, in double
    double oneMinusFraction;
};

inline uint8_t truncateToByte(double sum) {
    if (sum < 0.0) return 0;
    if (sum > 255.0) return 255;
    return static_cast<uint8_t>(sum);
}

// A row whose anchor lies in the first memory row has no neighbour before it:
// each pixel is a copy of its anchor.
void copyAnchors(const uint8_t* in, const BilinearColumn* columns, int32_t count, uint8_t* out) {
    for (int32_t i = 0; i < count; ++i, out += 3) {
        const uint8_t* pixel = in + columns[i].offset;
        out[0] = pixel[0];
        out[1] = pixel[1];
        out[2] = pixel[2];
    }
}

// One row segment whose anchors all have a neighbour row before them.
// `copyCount` leading columns have their anchor in the first column and are
// copies; the others are interpolated.
void interpolateRow(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                    const BilinearColumn* columns, int32_t count, int32_t copyCount,
                    uint8_t* out) {
    copyAnchors(anchorRow, columns, copyCount, out);
    out += 3 * static_cast<size_t>(copyCount);
    for (int32_t i = copyCount; i < count; ++i, out += 3) {
        const double fx = columns[i].fraction;
        const double wD = roundToSingle(fx * fy);
        const double wA = roundToSingle((columns[i].oneMinusFraction - fy) + wD);
        const double wB = roundToSingle(fy - wD);
        const double wC = roundToSingle(fx - wD);
        const uint8_t* a = anchorRow + columns[i].offset;  // the anchor
        const uint8_t* b = previousRow + columns[i].offset;  // the row before
        const uint8_t* c = a - 3;                            // the column before
        const uint8_t* d = b - 3;                            // diagonally before
        for (int k = 0; k < 3; ++k) {
            const double sum = ((b[k] * wB + c[k] * wC) + d[k] * wD) + a[k] * wA;
            out[k] = truncateToByte(sum);
        }
    }
}

}  // namespace

void resampleBilinear24(const SourceRows& source, const TargetRows& target) {
    const double sx = axisScale(source.width, target.width);
    const double sy = axisScale(source.height, target.height);
    clearRowPadding(target, 3 * static_cast<size_t>(target.width));

    std::vector<BilinearColumn> columns(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        // Anchors move toward the last column as C grows, so the columns whose
        // anchor is the first source column come first.
        int32_t copyCount = 0;
        for (int32_t i = 0; i < count; ++i) {
            const FarEndSample s = farEndSample(first + i, target.width, source.width, sx);
            columns[i] = {3 * static_cast<size_t>(s.anchor), s.fraction, 1.0 - s.fraction};
            if (s.anchor == 0) copyCount = i + 1;
        }
        for (int32_t r = 0; r < target.height; ++r) {
            uint8_t* out = target.row(r) + 3 * static_cast<size_t>(first);
            const FarEndSample s = farEndSample(r, target.height, source.height, sy);
            const uint8_t* anchorRow = source.row(s.anchor);
            if (s.anchor == 0)
                copyAnchors(anchorRow, columns.data(), count, out);
            else
                interpolateRow(anchorRow, source.row(s.anchor - 1), roundToSingle(s.fraction),
                               columns.data(), count, copyCount, out);
        }
    });
}

}  // namespace ombrel
