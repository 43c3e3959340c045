#pragma once
// The inner loop of smooth reduction down the rows: the weighted sum of a
// window of source rows, byte by byte, into a row of floats. Kept apart so
// that a vectorised form can stand beside the plain one; both give the same
// floats (per byte the same single-precision products and sums in the same
// order: 0, then + w[0] p[0], + w[1] p[1], ...; no fused multiply-add), and
// the tests hold each against the other.

#include <cstddef>
#include <cstdint>

namespace ombrel {

// out[k] = sum over i < count of weights[i] * rows[i][k], for k < bytes.
using SmoothColumnKernel = void (*)(const uint8_t* const* rows, const float* weights, int32_t count,
                                    size_t bytes, float* out);

void smoothColumnsPlain(const uint8_t* const* rows, const float* weights, int32_t count, size_t bytes,
                        float* out);

// AVX2 form, 32 bytes at a time; nullptr where the processor or the build
// has none.
SmoothColumnKernel smoothColumnsAvx2();

// The fastest kernel this processor runs.
SmoothColumnKernel fastestSmoothColumnKernel();

}  // namespace ombrel
