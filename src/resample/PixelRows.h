#pragma once
// A view of a pixel block as rows: where the block starts, its width and
// height in pixels and its row stride in bytes. Row 0 is the first row in
// memory (the bottom row of a bottom-up picture).
//
// A view may instead name each row by a table of row pointers (rowTable,
// one per row): the rows of a picture that arrives a row at a time are held
// in a small window of buffers (resample/RowResampler.h), and only the
// entries of the rows held are read.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ombrel {

template <typename Byte>
struct BasicPixelRows {
    Byte* data;
    int32_t width;
    int32_t height;
    size_t stride;
    Byte* const* rowTable = nullptr;

    Byte* row(int32_t r) const { return rowTable ? rowTable[r] : data + static_cast<size_t>(r) * stride; }
};

using SourceRows = BasicPixelRows<const uint8_t>;
using TargetRows = BasicPixelRows<uint8_t>;

// Rows first .. end - 1 of a target: a sampler fills only those.
struct RowRange {
    int32_t first;
    int32_t end;
};

inline RowRange allRows(const TargetRows& target) { return {0, target.height}; }

// Sets the bytes after the first `usedBytes` of every row of the range to
// zero: the fill bytes that bring a row to its stride.
inline void clearRowPadding(const TargetRows& target, size_t usedBytes, RowRange rows) {
    if (usedBytes >= target.stride) return;
    for (int32_t r = rows.first; r < rows.end; ++r)
        std::memset(target.row(r) + usedBytes, 0, target.stride - usedBytes);
}

inline void clearRowPadding(const TargetRows& target, size_t usedBytes) {
    clearRowPadding(target, usedBytes, allRows(target));
}

}  // namespace ombrel
