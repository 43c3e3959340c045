#pragma once
// The samplers work out what each destination column needs once and reuse it
// for every row. They do so for a bounded run of columns at a time, so that a
// very wide target (a user may type any width) needs no table proportional
// to its width. The run is a multiple of 8, so that no packed 1- or 4-bit
// byte is shared by two runs.

#include <algorithm>
#include <cstdint>

namespace ombrel {

constexpr int32_t kColumnTile = 4096;

// Calls visit(firstColumn, columnCount) for consecutive runs covering
// 0 .. width - 1.
template <typename Visit>
void forEachColumnTile(int32_t width, Visit&& visit) {
    for (int32_t first = 0; first < width; first += kColumnTile)
        visit(first, std::min(kColumnTile, width - first));
}

inline int32_t columnTileSize(int32_t width) { return std::min(kColumnTile, width); }

}  // namespace ombrel
