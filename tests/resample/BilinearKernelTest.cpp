// Each bilinear inner loop this build has (the plain one, and the AVX2 one
// where the processor runs it), held against the plain reading of the rules
// on random pictures. Resample itself uses only the fastest, so this is
// where the others are checked.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "Pictures.h"
#include "ReferenceResampler.h"
#include "resample/BilinearRow.h"
#include "resample/ImageResizer.h"
#include "resample/ResamplePlan.h"
#include "resample/Samplers.h"

namespace ombrel::test {
namespace {

std::vector<std::pair<const char*, BilinearRowKernel>> kernels() {
    std::vector<std::pair<const char*, BilinearRowKernel>> all = {{"plain", bilinearRowPlain}};
    if (BilinearRowKernel avx2 = bilinearRowAvx2()) all.emplace_back("avx2", avx2);
    return all;
}

TEST(BilinearKernels, MatchTheRulesOnRandomPictures) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int32_t> size(1, 70);
    for (const auto& [name, kernel] : kernels()) {
        for (int trial = 0; trial < 400; ++trial) {
            const int32_t ws = trial < 20 ? 1 + trial % 4 : size(rng);
            const int32_t hs = size(rng) % 9 + 1;
            const int32_t wd = size(rng), hd = size(rng) % 9 + 1;
            CDib source;
            makeRandom(source, ws, hs, 24, rng);
            CDib expected;
            expected.CopyFrom(&source);
            referenceResample(expected, wd, hd, kResampleBilinear);

            CDib target;
            ASSERT_TRUE(target.CreateBlank(wd, hd, 24));
            std::memset(target.GetPixels(), 0xCD, target.GetPixelBytes());
            const SourceRows from{source.GetPixels(), ws, hs, CDib::RowBytes(ws, 24)};
            const TargetRows to{target.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)};
            resampleBilinear24(from, to, planResample(ws, hs, 24, wd, hd, kResampleBilinear).grid, kernel);
            ASSERT_EQ(0, std::memcmp(target.GetPixels(), expected.GetPixels(), target.GetPixelBytes()))
                << name << ": " << ws << " x " << hs << " -> " << wd << " x " << hd;
        }
    }
}

}  // namespace
}  // namespace ombrel::test
