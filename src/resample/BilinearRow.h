#pragma once
// The inner loop of bilinear sampling: one destination row segment whose
// anchors all have a neighbour row before them. Kept apart so that a
// vectorised form can stand beside the plain one; both give the same bytes
// (the same IEEE operations in the same order), and the tests hold each
// against a plain reading of the rules.

#include <cstdint>
#include <vector>

namespace ombrel {

// What the destination columns of one run need, worked out once per column.
struct BilinearColumns {
    std::vector<uint32_t> offset;          // byte offset of the anchor pixel in a row
    std::vector<double> fraction;          // fx, in double
    std::vector<double> oneMinusFraction;  // 1 - fx
    int32_t count = 0;
    // Anchors move toward the last source column as the destination column
    // grows. The first `copyCount` columns have theirs in the first source
    // column (no neighbour before: the pixel is a copy of the anchor); the
    // columns before `innerEnd` have theirs before the last source column,
    // so 8 bytes from the pixel before the anchor lie inside the row.
    int32_t copyCount = 0;
    int32_t innerEnd = 0;
};

using BilinearRowKernel = void (*)(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                                   const BilinearColumns& columns, uint8_t* out);

// The kernels write pixel i of the run at out + 3 i.
void bilinearRowPlain(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                      const BilinearColumns& columns, uint8_t* out);

// Parts of the plain kernel that a vectorised one reuses: copies of the
// anchors of columns begin .. end - 1, and the interpolation of such columns
// (all at or after copyCount).
void copyAnchorColumns(const uint8_t* anchorRow, const BilinearColumns& columns, int32_t begin,
                       int32_t end, uint8_t* out);
void interpolateColumnsPlain(const uint8_t* anchorRow, const uint8_t* previousRow, double fy,
                             const BilinearColumns& columns, int32_t begin, int32_t end, uint8_t* out);

// AVX2 form, four columns at a time; nullptr where the processor or the
// build has none.
BilinearRowKernel bilinearRowAvx2();

// The fastest kernel this processor runs.
BilinearRowKernel fastestBilinearRowKernel();

}  // namespace ombrel
