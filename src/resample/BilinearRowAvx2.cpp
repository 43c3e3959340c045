// Bilinear inner loop with AVX2, four destination columns at a time: the
// same double-precision operations in the same order as bilinearRowPlain,
// with the weights rounded to single precision by explicit conversions, so
// the bytes are identical. No fused multiply-add is used.

#include "resample/BilinearRow.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define OMBREL_HAVE_AVX2_KERNEL 1
#include <immintrin.h>
#endif

namespace ombrel {

#ifdef OMBREL_HAVE_AVX2_KERNEL
namespace {

__attribute__((target("avx2"))) inline __m256d roundToSingle4(__m256d v) {
    return _mm256_cvtps_pd(_mm256_cvtpd_ps(v));
}

// The four neighbours of one column, channel by channel: dword k of the
// result holds the bytes (anchor, row before, column before, diagonal) of
// channel k. One 8-byte load per row starts at the pixel before the anchor.
__attribute__((target("avx2"))) inline __m128i loadNeighbours(const uint8_t* anchorRow,
                                                              const uint8_t* previousRow,
                                                              uint32_t offset) {
    const __m128i here = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(anchorRow + offset - 3));
    const __m128i before = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(previousRow + offset - 3));
    const __m128i both = _mm_unpacklo_epi64(here, before);
    // bytes 0..5: column before, anchor (B, G, R each); 8..13 the same one row before.
    const __m128i order = _mm_setr_epi8(3, 11, 0, 8, 4, 12, 1, 9, 5, 13, 2, 10, -1, -1, -1, -1);
    return _mm_shuffle_epi8(both, order);
}

__attribute__((target("avx2"))) inline __m256d byteOfEach(__m128i packed, int shift) {
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(packed, shift), lowByte));
}

__attribute__((target("avx2"))) void bilinearRowAvx2Kernel(const uint8_t* anchorRow,
                                                           const uint8_t* previousRow, double fy,
                                                           const BilinearColumns& columns, uint8_t* out) {
    copyAnchorColumns(anchorRow, columns, 0, columns.copyCount, out);
    int32_t i = columns.copyCount;
    const int32_t vectorEnd = columns.innerEnd > i ? i + (columns.innerEnd - i) / 4 * 4 : i;
    const __m256d fy4 = _mm256_set1_pd(fy);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d top = _mm256_set1_pd(255.0);
    const __m128i packPixels = _mm_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
    for (; i < vectorEnd; i += 4) {
        const __m256d fx = _mm256_loadu_pd(&columns.fraction[i]);
        const __m256d oneMinusFx = _mm256_loadu_pd(&columns.oneMinusFraction[i]);
        const __m256d wD = roundToSingle4(_mm256_mul_pd(fx, fy4));
        const __m256d wA = roundToSingle4(_mm256_add_pd(_mm256_sub_pd(oneMinusFx, fy4), wD));
        const __m256d wB = roundToSingle4(_mm256_sub_pd(fy4, wD));
        const __m256d wC = roundToSingle4(_mm256_sub_pd(fx, wD));

        const __m128i q0 = loadNeighbours(anchorRow, previousRow, columns.offset[i]);
        const __m128i q1 = loadNeighbours(anchorRow, previousRow, columns.offset[i + 1]);
        const __m128i q2 = loadNeighbours(anchorRow, previousRow, columns.offset[i + 2]);
        const __m128i q3 = loadNeighbours(anchorRow, previousRow, columns.offset[i + 3]);
        // Transpose: channel k of the four columns into one register.
        const __m128i t0 = _mm_unpacklo_epi32(q0, q1);
        const __m128i t1 = _mm_unpacklo_epi32(q2, q3);
        const __m128i t2 = _mm_unpackhi_epi32(q0, q1);
        const __m128i t3 = _mm_unpackhi_epi32(q2, q3);
        const __m128i channel[3] = {_mm_unpacklo_epi64(t0, t1), _mm_unpackhi_epi64(t0, t1),
                                    _mm_unpacklo_epi64(t2, t3)};
        __m128i result[3];
        for (int k = 0; k < 3; ++k) {
            const __m256d a = byteOfEach(channel[k], 0);
            const __m256d b = byteOfEach(channel[k], 8);
            const __m256d c = byteOfEach(channel[k], 16);
            const __m256d d = byteOfEach(channel[k], 24);
            __m256d sum = _mm256_add_pd(_mm256_mul_pd(b, wB), _mm256_mul_pd(c, wC));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(d, wD));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(a, wA));
            sum = _mm256_min_pd(_mm256_max_pd(sum, zero), top);
            result[k] = _mm256_cvttpd_epi32(sum);
        }
        // Bytes B0 B1 B2 B3 G0 .. R3 after packing; reorder to B0 G0 R0 B1 ...
        const __m128i bg = _mm_packs_epi32(result[0], result[1]);
        const __m128i r = _mm_packs_epi32(result[2], result[2]);
        const __m128i bytes = _mm_shuffle_epi8(_mm_packus_epi16(bg, r), packPixels);
        uint8_t* pixel = out + 3 * static_cast<size_t>(i);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(pixel), bytes);
        const int32_t last = _mm_extract_epi32(bytes, 2);
        __builtin_memcpy(pixel + 8, &last, 4);
    }
    interpolateColumnsPlain(anchorRow, previousRow, fy, columns, vectorEnd, columns.count, out);
}

}  // namespace
#endif

BilinearRowKernel bilinearRowAvx2() {
#ifdef OMBREL_HAVE_AVX2_KERNEL
    if (__builtin_cpu_supports("avx2")) return bilinearRowAvx2Kernel;
#endif
    return nullptr;
}

BilinearRowKernel fastestBilinearRowKernel() {
    static const BilinearRowKernel fastest = [] {
        const BilinearRowKernel avx2 = bilinearRowAvx2();
        return avx2 ? avx2 : bilinearRowPlain;
    }();
    return fastest;
}

}  // namespace ombrel
