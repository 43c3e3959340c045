#pragma once
// A view of a pixel block as rows: where the block starts, its width and
// height in pixels and its row stride in bytes. Row 0 is the first row in
// memory (the bottom row of a bottom-up picture).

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

    Byte* row(int32_t r) const { return data + static_cast<size_t>(r) * stride; }
};

using SourceRows = BasicPixelRows<const uint8_t>;
using TargetRows = BasicPixelRows<uint8_t>;

// Sets the bytes after the first `usedBytes` of every row to zero: the fill
// bytes that bring a row to its stride.
inline void clearRowPadding(const TargetRows& target, size_t usedBytes) {
    if (usedBytes >= target.stride) return;
    for (int32_t r = 0; r < target.height; ++r)
        std::memset(target.row(r) + usedBytes, 0, target.stride - usedBytes);
}

}  // namespace ombrel
