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
template <typename PickRow, typename FillSegment>
void fillRows(const SourceRows& source, const TargetRows& target, RowRange rows, size_t segmentOffset,
              size_t segmentBytes, PickRow rowSource, FillSegment fillSegment) {
    int32_t previousRow = -1;
    for (int32_t r = rows.first; r < rows.end; ++r) {
        uint8_t* out = target.row(r) + segmentOffset;
        const int32_t sourceRow = rowSource(r);
        if (sourceRow == previousRow) {
            std::memcpy(out, target.row(r - 1) + segmentOffset, segmentBytes);
            continue;
        }
        previousRow = sourceRow;
        fillSegment(source.row(sourceRow), out);
    }
}

}  // namespace

void resampleIndices8(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows) {
    clearRowPadding(target, static_cast<size_t>(target.width), rows);

    std::vector<int32_t> sourceColumn(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            sourceColumn[i] = grid.columns.at(first + i).anchor;
        fillRows(
            source, target, rows, static_cast<size_t>(first), static_cast<size_t>(count),
            [&](int32_t r) { return grid.rows.at(r).anchor; },
            [&](const uint8_t* in, uint8_t* out) {
                for (int32_t i = 0; i < count; ++i) out[i] = in[sourceColumn[i]];
            });
    });
}

namespace {

// The packed depths (4 and 1 bits): pixel c of a row lies in byte
// c / perByte, the leftmost pixel of a byte in its most significant bits.
template <int Bits>
void resamplePacked(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid, RowRange rows) {
    constexpr int32_t perByte = 8 / Bits;
    constexpr unsigned mask = (1u << Bits) - 1;
    clearRowPadding(target, (static_cast<size_t>(target.width) + perByte - 1) / perByte, rows);

    std::vector<int32_t> sourceColumn(columnTileSize(target.width));
    forEachColumnTile(target.width, [&](int32_t first, int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            sourceColumn[i] = grid.columns.at(first + i).anchor;
        fillRows(
            source, target, rows, static_cast<size_t>(first / perByte),
            static_cast<size_t>((count + perByte - 1) / perByte),
            [&](int32_t r) { return grid.rows.at(r).anchor; },
            [&](const uint8_t* in, uint8_t* out) {
                for (int32_t i = 0; i < count; i += perByte) {
                    unsigned byte = 0;
                    for (int32_t j = 0; j < perByte && i + j < count; ++j) {
                        const int32_t c = sourceColumn[i + j];
                        const unsigned index = (in[c / perByte] >> (8 - Bits - Bits * (c % perByte))) & mask;
                        byte |= index << (8 - Bits - Bits * j);
                    }
                    out[i / perByte] = static_cast<uint8_t>(byte);
                }
            });
    });
}

}  // namespace

void resampleIndices4(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows) {
    resamplePacked<4>(source, target, grid, rows);
}

void resampleIndices1(const SourceRows& source, const TargetRows& target, const SamplingGrid& grid,
                      RowRange rows) {
    resamplePacked<1>(source, target, grid, rows);
}

}  // namespace ombrel
