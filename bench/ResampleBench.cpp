// Speed of CImageResizer on the sizes that matter: a big photo brought down
// to a form's 300 x 400 (the real use), and an upscale of 300 x 400 to
// 4000 x 3000, where the work per destination pixel dominates. Reported as
// destination megapixels per second (dest_MP/s).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "image/Dib.h"
#include "resample/ImageResizer.h"

namespace ombrel {
namespace {

// A picture of random bytes: no sampler can take a short cut on it.
void fillRandom(CDib& picture, int32_t width, int32_t height, uint8_t bits) {
    picture.CreateBlank(width, height, bits);
    std::mt19937 rng(width * 31 + height);
    uint8_t* pixels = picture.GetPixels();
    for (int64_t i = 0; i < picture.GetPixelBytes(); i += 4) {
        const uint32_t word = rng();
        for (int64_t j = 0; j < 4 && i + j < picture.GetPixelBytes(); ++j)
            pixels[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
}

// Arguments: source width, height, target width, height, depth, method.
void BM_Resample(benchmark::State& state) {
    const auto sourceWidth = static_cast<int32_t>(state.range(0));
    const auto sourceHeight = static_cast<int32_t>(state.range(1));
    const auto targetWidth = static_cast<int32_t>(state.range(2));
    const auto targetHeight = static_cast<int32_t>(state.range(3));
    const auto bits = static_cast<uint8_t>(state.range(4));
    const auto method = static_cast<int32_t>(state.range(5));

    CDib source;
    fillRandom(source, sourceWidth, sourceHeight, bits);
    const CImageResizer resizer;
    // Timed by hand: the fresh copy of the source that each run needs, and
    // its release, are not the resampler's work.
    for (auto _ : state) {
        CDib picture;
        picture.CopyFrom(&source);
        const auto start = std::chrono::steady_clock::now();
        resizer.Resample(picture, targetWidth, targetHeight, method);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(picture.GetPixels());
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
    state.counters["dest_MP/s"] = benchmark::Counter(static_cast<double>(targetWidth) * targetHeight / 1e6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void resampleCases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"sw", "sh", "dw", "dh", "bits", "method"});
    for (int64_t bits : {24, 8}) {
        b->Args({6400, 4000, 300, 400, bits, kResampleBilinear});
        b->Args({300, 400, 4000, 3000, bits, kResampleBilinear});
        b->Args({300, 400, 4000, 3000, bits, kResampleNearest});
    }
    b->Args({300, 400, 4000, 3000, 24, kResampleBicubic});
}

BENCHMARK(BM_Resample)->Apply(resampleCases)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
}  // namespace ombrel
