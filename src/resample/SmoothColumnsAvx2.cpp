// Smooth reduction down the rows with AVX2, 32 bytes of a row at a time in
// four registers of eight floats: per byte the same products and sums, in
// the same order, as smoothColumnsPlain, so the floats are identical.
// Multiplies and adds stay separate instructions (no fused multiply-add).

#include "resample/SmoothColumns.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define OMBREL_HAVE_AVX2_KERNEL 1
#include <immintrin.h>
#endif

namespace ombrel {

#ifdef OMBREL_HAVE_AVX2_KERNEL
namespace {

// Eight bytes from p as eight floats.
__attribute__((target("avx2"))) inline __m256 eightBytes(const uint8_t* p) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
}

__attribute__((target("avx2"))) void smoothColumnsAvx2Kernel(const uint8_t* const* rows, const float* weights,
                                                             int32_t count, size_t bytes, float* out) {
    size_t k = 0;
    for (; k + 32 <= bytes; k += 32) {
        __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0;
        for (int32_t i = 0; i < count; ++i) {
            const __m256 w = _mm256_set1_ps(weights[i]);
            const uint8_t* p = rows[i] + k;
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(w, eightBytes(p)));
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(w, eightBytes(p + 8)));
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(w, eightBytes(p + 16)));
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(w, eightBytes(p + 24)));
        }
        _mm256_storeu_ps(out + k, a0);
        _mm256_storeu_ps(out + k + 8, a1);
        _mm256_storeu_ps(out + k + 16, a2);
        _mm256_storeu_ps(out + k + 24, a3);
    }
    for (; k + 8 <= bytes; k += 8) {
        __m256 a = _mm256_setzero_ps();
        for (int32_t i = 0; i < count; ++i)
            a = _mm256_add_ps(a, _mm256_mul_ps(_mm256_set1_ps(weights[i]), eightBytes(rows[i] + k)));
        _mm256_storeu_ps(out + k, a);
    }
    for (; k < bytes; ++k) {
        float a = 0.0f;
        for (int32_t i = 0; i < count; ++i) a += weights[i] * static_cast<float>(rows[i][k]);
        out[k] = a;
    }
}

}  // namespace
#endif

SmoothColumnKernel smoothColumnsAvx2() {
#ifdef OMBREL_HAVE_AVX2_KERNEL
    if (__builtin_cpu_supports("avx2")) return smoothColumnsAvx2Kernel;
#endif
    return nullptr;
}

SmoothColumnKernel fastestSmoothColumnKernel() {
    static const SmoothColumnKernel fastest = [] {
        const SmoothColumnKernel avx2 = smoothColumnsAvx2();
        return avx2 ? avx2 : smoothColumnsPlain;
    }();
    return fastest;
}

}  // namespace ombrel
