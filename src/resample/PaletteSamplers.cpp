// Nearest-neighbour sampling of colour indices. The 8-bit grid is anchored at
// the far end of the buffer like the 24-bit one; the packed 4- and 1-bit
// grids are anchored at the start, so they pick other pixels for the same
// sizes. Packed destination bytes are assembled whole: the bits that no pixel
// occupies at the end of a row stay 0.

#include <cstring>
#include <vector>

#include "resample/ColumnTiles.h"
#include "resample/SamplingGrid.h"
#include "resample/Samplers.h"

namespace ombrel {
namespace {

// Fills the rows of one column run: rowSource(r) names the source row of
// destination row r, fillSegment(in, out) writes the run's bytes from one
// source row. Rows that pick the same source row as the row before are
// copies of it.
template <typename RowSource, typename FillSegment>
void fillRows(const SourceRows& source, const TargetRows& target, size_t segmentOffset,
              size_t segmentBytes, RowSource rowSource, FillSegment fillSegment) {
    int32_t previousRow = -1;
    for (int32_t r = 0; r < target.height; ++r) {
        uint8_t* out = target.row(r) + segmentOffset;
        const int32_t sourceRow = rowSource(r);
        if (sourceRow == previousRow) {
            std::memcpy(out, out - target.stride, segmentBytes);
            continue;
        }
        previousRow = sourceRow;
        fillSegment(source.row(sourceRow), out);
    }
}

}  // namespace

void resampleIndices8(const SourceRows& source, const TargetRows& target) {
    const double sx = axisScale(source.width, target.width);
    const double sy = axisScale(source.height, target.height);
    clearRowPadding(target, static_cast<size_t>(target.width));

    std::vector<int32_t> sourceColumn(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            sourceColumn[i] = farEndSample(first + i, target.width, source.width, sx).anchor;
        fillRows(
            source, target, static_cast<size_t>(first), static_cast<size_t>(count),
            [&](int32_t r) { return farEndSample(r, target.height, source.height, sy).anchor; },
            [&](const uint8_t* in, uint8_t* out) {
                for (int32_t i = 0; i < count; ++i) out[i] = in[sourceColumn[i]];
            });
    });
}

void resampleIndices4(const SourceRows& source, const TargetRows& target) {
    const double sx = axisScale(source.width, target.width);
    const double sy = axisScale(source.height, target.height);
    clearRowPadding(target, (static_cast<size_t>(target.width) + 1) / 2);

    std::vector<int32_t> sourceColumn(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            sourceColumn[i] = startSample(first + i, source.width, sx);
        fillRows(
            source, target, static_cast<size_t>(first) / 2, (static_cast<size_t>(count) + 1) / 2,
            [&](int32_t r) { return startSample(r, source.height, sy); },
            [&](const uint8_t* in, uint8_t* out) {
                for (int32_t i = 0; i < count; i += 2) {
                    uint8_t byte = 0;
                    for (int32_t j = 0; j < 2 && i + j < count; ++j) {
                        const int32_t c = sourceColumn[i + j];
                        const uint8_t nibble = (c & 1) ? in[c / 2] & 0x0F : in[c / 2] >> 4;
                        byte |= static_cast<uint8_t>(nibble << (j == 0 ? 4 : 0));
                    }
                    out[i / 2] = byte;
                }
            });
    });
}

void resampleIndices1(const SourceRows& source, const TargetRows& target) {
    const double sx = axisScale(source.width, target.width);
    const double sy = axisScale(source.height, target.height);
    clearRowPadding(target, (static_cast<size_t>(target.width) + 7) / 8);

    std::vector<int32_t> sourceColumn(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            sourceColumn[i] = startSample(first + i, source.width, sx);
        fillRows(
            source, target, static_cast<size_t>(first) / 8, (static_cast<size_t>(count) + 7) / 8,
            [&](int32_t r) { return startSample(r, source.height, sy); },
            [&](const uint8_t* in, uint8_t* out) {
                for (int32_t i = 0; i < count; i += 8) {
                    uint8_t byte = 0;
                    for (int32_t j = 0; j < 8 && i + j < count; ++j) {
                        const int32_t c = sourceColumn[i + j];
                        const uint8_t bit = (in[c / 8] >> (7 - c % 8)) & 1;
                        byte |= static_cast<uint8_t>(bit << (7 - j));
                    }
                    out[i / 8] = byte;
                }
            });
    });
}

}  // namespace ombrel
