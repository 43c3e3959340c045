#pragma once
// Rounding a double to single precision at one exact point of a computation.
//
// The resampler's bytes depend on a few values being rounded to single
// precision and then used as doubles. g++ 12 at -O2 can drop such a rounding
// when two of them stand side by side (its SLP vectoriser turns the pair of
// double -> float -> double conversions into nothing), so a plain cast is not
// enough. The empty asm statement makes the float an opaque value that must
// exist in a register, so the conversion cannot be elided; it costs nothing
// beyond the conversion itself. The resampler's sources are also built with
// -fno-tree-slp-vectorize (see CMakeLists.txt) as a second guard.

namespace ombrel {

inline double roundToSingle(double value) {
    float rounded = static_cast<float>(value);
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __asm__("" : "+x"(rounded));
#elif defined(__GNUC__) && defined(__aarch64__)
    __asm__("" : "+w"(rounded));
#else
    volatile float opaque = rounded;
    rounded = opaque;
#endif
    return rounded;
}

}  // namespace ombrel
