// Smooth reduction held against a plain reading of its definition in
// double precision, written here independently of the code: Lanczos-3
// weights over every source pixel, clamped at the edges, normalised to sum
// to one, applied down and across without any intermediate rounding.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "Pictures.h"
#include "image/Dib.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothWindows.h"

namespace ombrel::test {
namespace {

// The product of sinc(x) and sinc(x / 3), each sine over its own argument. At x = 1.5 the factors
// are about -0.212 and 0.637, so the weight is about -0.135: the negative lobe that lets results
// leave the range 0 to 255.
double referenceLanczos3(double x) {
    const double pi = std::acos(-1.0);
    // Both quotients would be 0 / 0 here and the NaN would spread through the total to the whole
    // row of weights.
    if (x == 0.0) return 1.0;
    // An exact zero, so the spare taps referenceWeights visits add nothing and tapsOf does not
    // count them.
    if (std::fabs(x) >= 3.0) return 0.0;
    return std::sin(pi * x) / (pi * x) * std::sin(pi * x / 3.0) / (pi * x / 3.0);
}

// weights[i][j]: how much source pixel j counts in target pixel i, for an
// axis of n source and m target pixels.
std::vector<std::vector<double>> referenceWeights(int32_t n, int32_t m) {
    // Source pixels per target pixel: 640 to 10 gives 64 and a filter 64 times as wide, 150 to 100
    // gives 1.5 and the filter unwidened.
    const double scale = static_cast<double>(n) / m;
    // Widened for reductions of 2 times or more; reductions under 2 times
    // and enlargements keep the filter as it is.
    const double stretch = scale >= 2.0 ? scale : 1.0;
    std::vector<std::vector<double>> weights(m, std::vector<double>(n, 0.0));
    for (int32_t i = 0; i < m; ++i) {
        // Pixel j covers j to j + 1, so its middle lies at j + 0.5. Going from 9 pixels to 3, the
        // target middles fall at 1.5, 4.5 and 7.5.
        const double centre = (i + 0.5) * scale;
        double total = 0.0;
        // The filter's reach with two positions to spare on each side, which rounding cannot cut
        // short. The range may start below zero: for 200 to 100 and i = 0 the centre is 1 and the
        // reach 6, so j runs from -7 to 9.
        const int64_t from = static_cast<int64_t>(std::floor(centre - 3.0 * stretch)) - 2;
        const int64_t to = static_cast<int64_t>(std::ceil(centre + 3.0 * stretch)) + 2;
        for (int64_t j = from; j <= to; ++j) {
            const double w = referenceLanczos3((j + 0.5 - centre) / stretch);
            // Positions beyond an edge count for the edge pixel, so several j can land in one cell
            // and the weights must be added, not stored. In the 200 to 100 case with i = 0, every
            // j from -7 to 0 goes to pixel 0.
            weights[i][std::clamp<int64_t>(j, 0, n - 1)] += w;
            total += w;
        }
        // Dividing by the sum of what was really added makes up for both the widening and the
        // sampling of the filter, so a flat picture keeps its level.
        for (double& w : weights[i]) w /= total;
    }
    return weights;
}

// The largest number of source pixels with a weight in one target pixel, which bounds how many
// float roundings a result gathers. Cells never reached are exactly 0.0. Taps at whole distances
// such as x = 1 still count, as the sine of pi in double is not quite zero; that only widens the
// bound a little.
int32_t tapsOf(const std::vector<std::vector<double>>& weights) {
    size_t most = 0;
    for (const auto& row : weights)
        most = std::max<size_t>(most, std::count_if(row.begin(), row.end(), [](double w) { return w != 0.0; }));
    return static_cast<int32_t>(most);
}

// The exact value of each target byte, memory row by memory row.
struct ReferenceResult {
    std::vector<double> values;  // (r * width + c) * 3 + k
    double halfBand = 0;         // how near a half the float arithmetic may stray
};

// Reduces across first, into rows of the target width, then down over those rows. Nothing is
// rounded or clamped on the way or at the end; expectMatchesReference clamps, so overshoot in one
// direction can still be made good in the other.
ReferenceResult referenceSmooth(const CDib& source, int32_t width, int32_t height) {
    const int32_t ws = source.GetWidth(), hs = source.GetHeight();
    const auto across = referenceWeights(ws, width);
    const auto down = referenceWeights(hs, height);
    std::vector<double> rows(static_cast<size_t>(hs) * width * 3, 0.0);
    for (int32_t r = 0; r < hs; ++r)
        for (int32_t c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k) {
                double sum = 0.0;
                for (int32_t j = 0; j < ws; ++j) sum += across[c][j] * pixel24(source, r, j)[k];
                rows[(static_cast<size_t>(r) * width + c) * 3 + k] = sum;
            }
    ReferenceResult result;
    result.values.assign(static_cast<size_t>(height) * width * 3, 0.0);
    for (int32_t r = 0; r < height; ++r)
        for (size_t ck = 0; ck < static_cast<size_t>(width) * 3; ++ck) {
            double sum = 0.0;
            for (int32_t i = 0; i < hs; ++i) sum += down[r][i] * rows[i * static_cast<size_t>(width) * 3 + ck];
            result.values[r * static_cast<size_t>(width) * 3 + ck] = sum;
        }
    // Each float product and sum is off by at most half a unit in the last
    // place of a value no larger than about 1.3 x 255 (the lobes).
    result.halfBand = 2.0 * 340.0 * std::ldexp(1.0, -24) * (tapsOf(across) + tapsOf(down) + 2);
    return result;
}

// Every byte within 1 of the exact value rounded, and equal to it unless
// the exact value lies within the float arithmetic's reach of a half.
void expectMatchesReference(const CDib& actual, const ReferenceResult& reference, const char* what) {
    const int32_t width = actual.GetWidth(), height = actual.GetHeight();
    int mismatches = 0;
    for (int32_t r = 0; r < height; ++r)
        for (int32_t c = 0; c < width; ++c)
            for (int k = 0; k < 3; ++k) {
                // Overshoot is cut before the rounding and the test for a half, so an exact 270 is
                // expected as 255 and is not near a half.
                const double exact = std::clamp(reference.values[(r * static_cast<size_t>(width) + c) * 3 + k], 0.0, 255.0);
                const int expected = static_cast<int>(std::floor(exact + 0.5));
                const int got = pixel24(actual, r, c)[k];
                // An exact value of 99.5002 may fall to either side in float, so a byte one off is
                // let pass; 99.3 is far from a half and only 99 will do.
                const bool nearHalf = std::fabs(exact - std::floor(exact) - 0.5) < reference.halfBand;
                if (std::abs(got - expected) > 1 || (!nearHalf && got != expected)) {
                    // The first five are told in full while the count goes on, so a broken kernel
                    // does not flood the output.
                    if (++mismatches <= 5)
                        ADD_FAILURE() << what << ": row " << r << " column " << c << " byte " << k << ": got "
                                      << got << ", exact " << exact;
                }
            }
    EXPECT_EQ(mismatches, 0) << what;
}

// The kernels this machine can run. The AVX2 one is left out when its getter gives null, so the
// tests looping over this list pass on the plain one alone.
std::vector<std::pair<const char*, SmoothColumnKernel>> kernels() {
    std::vector<std::pair<const char*, SmoothColumnKernel>> all = {{"plain", smoothColumnsPlain}};
    if (SmoothColumnKernel avx2 = smoothColumnsAvx2()) all.emplace_back("avx2", avx2);
    return all;
}

struct SizeCase {
    int32_t ws, hs, wd, hd;
};

// One-pixel and odd sizes, reductions from 1.01 to 64 times (on either side
// of 2 times, where the filter starts to widen), enlargements, and an axis
// enlarged while the other shrinks.
const SizeCase kSizes[] = {
    {1, 1, 1, 1},     {1, 1, 7, 5},    {5, 1, 1, 1},     {1, 9, 3, 2},     {7, 5, 7, 5},
    {101, 67, 100, 66}, {640, 384, 10, 6}, {257, 129, 4, 2}, {64, 64, 1, 1},  {33, 17, 66, 51},
    {9, 7, 31, 3},    {299, 41, 295, 13}, {37, 45, 12, 44}, {3, 200, 41, 7}, {150, 199, 100, 100},
    {200, 41, 100, 21}, {3, 2, 2, 1},
};

TEST(SmoothResize, MatchesTheDoublePrecisionReference) {
    // A fixed seed, so each run sees the same pictures and a failure comes back.
    std::mt19937 rng(22);
    for (const SizeCase& size : kSizes) {
        for (int pattern = 0; pattern < 2; ++pattern) {
            CDib source;
            if (pattern == 0) {
                makeRandom(source, size.ws, size.hs, 24, rng);
            } else {  // hard edges: the lobes overshoot and the sums are clamped
                // Blocks of 2 rows by 3 columns, 0 or 255, with the middle byte opposite to its
                // neighbours: the first block holds 0, 255, 0 and the next one 255, 0, 255. A
                // mix-up between the bytes of a pixel would show at once.
                make24(source, size.ws, size.hs, [](int32_t r, int32_t c, int k) {
                    return static_cast<uint8_t>(((r / 2 + c / 3 + k) % 2) * 255);
                });
            }
            const ReferenceResult reference = referenceSmooth(source, size.wd, size.hd);
            for (const auto& [name, kernel] : kernels()) {
                CDib target;
                ASSERT_TRUE(target.CreateBlank(size.wd, size.hd, 24));
                // A byte the reduction leaves unwritten stays 0xCD; without this, fill bytes that
                // happened to be zero already would pass the check below.
                std::memset(target.GetPixels(), 0xCD, static_cast<size_t>(target.GetPixelBytes()));
                const SourceRows from{source.GetPixels(), size.ws, size.hs, CDib::RowBytes(size.ws, 24)};
                const TargetRows to{target.GetPixels(), size.wd, size.hd, CDib::RowBytes(size.wd, 24)};
                ASSERT_TRUE(resampleSmooth24(from, to, kernel));
                const std::string what = std::string(name) + " " + std::to_string(size.ws) + "x" +
                                         std::to_string(size.hs) + " -> " + std::to_string(size.wd) + "x" +
                                         std::to_string(size.hd) + (pattern ? " edges" : " random");
                expectMatchesReference(target, reference, what.c_str());
                // The fill bytes after each row are zero.
                const size_t used = 3 * static_cast<size_t>(size.wd), stride = CDib::RowBytes(size.wd, 24);
                for (int32_t r = 0; r < size.hd; ++r)
                    for (size_t b = used; b < stride; ++b) ASSERT_EQ(target.GetPixels()[r * stride + b], 0) << what;
            }
        }
    }
}

TEST(SmoothResize, WindowWeightsSumToOneAndAreTheReferenceOnes) {
    const std::pair<int32_t, int32_t> axes[] = {{1, 1}, {1, 9}, {9, 1}, {7, 7}, {100, 99}, {640, 10}, {1000, 3}, {13, 40},
                                                {150, 100}, {199, 100}, {200, 100}};
    for (const auto& [n, m] : axes) {
        const SmoothWindows windows(n, m);
        const auto reference = referenceWeights(n, m);
        // One buffer serves all the windows, sized for the widest, so only the first window.count
        // weights belong to the current one.
        std::vector<float> weights(static_cast<size_t>(windows.maxCount()));
        for (int32_t i = 0; i < m; ++i) {
            const SmoothWindow window = windows.at(i, weights.data());
            ASSERT_GE(window.first, 0);
            ASSERT_GE(window.count, 1);
            ASSERT_LE(window.count, windows.maxCount());
            // No window may reach past the source, so the weights of positions beyond an edge must
            // already be folded into the edge pixel, as in the reference.
            ASSERT_LE(window.first + window.count, n);
            double sum = 0.0;
            for (int32_t k = 0; k < window.count; ++k) sum += weights[k];
            EXPECT_NEAR(sum, 1.0, 1e-6) << n << " -> " << m << " at " << i;
            for (int32_t j = 0; j < n; ++j) {
                // Source pixels outside the window are compared as weight zero, so a window cut
                // too short fails as well as one with wrong weights.
                const bool inside = j >= window.first && j < window.first + window.count;
                const double w = inside ? weights[j - window.first] : 0.0;
                EXPECT_NEAR(w, reference[i][j], 1e-7) << n << " -> " << m << " at " << i << ", source " << j;
            }
        }
    }
}

TEST(SmoothResize, AVX2KernelGivesThePlainFloats) {
    const SmoothColumnKernel avx2 = smoothColumnsAvx2();
    if (!avx2) GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> byte(0, 255);
    // Negative weights are included because the lobes give them.
    std::uniform_real_distribution<float> weight(-0.3f, 1.0f);
    // Steps of 7 pass through every remainder modulo 8, the number of floats in an AVX2 register,
    // so tails of each length are met.
    for (size_t bytes = 1; bytes < 120; bytes += 7) {
        for (int32_t count = 1; count < 20; count += 6) {
            std::vector<std::vector<uint8_t>> rows(count, std::vector<uint8_t>(bytes));
            std::vector<const uint8_t*> pointers;
            std::vector<float> weights;
            for (auto& row : rows) {
                for (auto& b : row) b = static_cast<uint8_t>(byte(rng));
                pointers.push_back(row.data());
                weights.push_back(weight(rng));
            }
            // Different fills, so a float that either kernel fails to write makes the comparison
            // fail.
            std::vector<float> plain(bytes, -1.0f), vector(bytes, -2.0f);
            smoothColumnsPlain(pointers.data(), weights.data(), count, bytes, plain.data());
            avx2(pointers.data(), weights.data(), count, bytes, vector.data());
            // The bits are compared, not the values within a tolerance: the kernels must add in
            // the same order and round at the same steps, or a picture would depend on the
            // machine.
            ASSERT_EQ(0, std::memcmp(plain.data(), vector.data(), bytes * sizeof(float))) << bytes << " " << count;
        }
    }
}

TEST(SmoothResize, PlainAndAVX2GiveTheSameBytesOnWholePictures) {
    const SmoothColumnKernel avx2 = smoothColumnsAvx2();
    if (!avx2) GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(9);
    std::uniform_int_distribution<int32_t> side(1, 90);
    for (int trial = 0; trial < 60; ++trial) {
        CDib source;
        const int32_t ws = side(rng), hs = side(rng), wd = side(rng), hd = side(rng);
        makeRandom(source, ws, hs, 24, rng);
        CDib a, b;
        ASSERT_TRUE(a.CreateBlank(wd, hd, 24));
        ASSERT_TRUE(b.CreateBlank(wd, hd, 24));
        const SourceRows from{source.GetPixels(), ws, hs, CDib::RowBytes(ws, 24)};
        ASSERT_TRUE(resampleSmooth24(from, {a.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)}, smoothColumnsPlain));
        ASSERT_TRUE(resampleSmooth24(from, {b.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)}, avx2));
        ASSERT_EQ(0, std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<size_t>(a.GetPixelBytes())))
            << ws << "x" << hs << " -> " << wd << "x" << hd;
    }
}

// Bands of target rows filled on several threads: the bytes of one pass,
// for areas and whole pictures, down to fewer rows than threads.
TEST(SmoothResize, BandsOnSeveralThreadsGiveTheBytesOfOnePass) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int32_t> side(1, 120);
    for (int trial = 0; trial < 40; ++trial) {
        CDib source;
        // Every fifth trial has only 1 to 3 target rows (trial 0 has 1, trial 5 has 3), fewer than
        // most of the thread counts below.
        const int32_t ws = side(rng), hs = side(rng), wd = side(rng), hd = trial % 5 == 0 ? trial % 3 + 1 : side(rng);
        makeRandom(source, ws, hs, 24, rng);
        // Fractions of the source, seldom whole pixels, so the bands must also agree on where an
        // area begins between two pixels.
        const SmoothArea area{ws / 7.0, hs / 5.0, ws * 0.6, hs * 0.7};
        const SmoothArea* areaGiven = trial % 2 ? &area : nullptr;
        const SourceRows from{source.GetPixels(), ws, hs, CDib::RowBytes(ws, 24)};
        CDib one;
        ASSERT_TRUE(one.CreateBlank(wd, hd, 24));
        ASSERT_TRUE(resampleSmooth24(from, {one.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)},
                                     fastestSmoothColumnKernel(), areaGiven));
        for (const int threads : {2, 3, 4, 7}) {
            CDib banded;
            ASSERT_TRUE(banded.CreateBlank(wd, hd, 24));
            // A row missed between two bands keeps this value and shows.
            std::memset(banded.GetPixels(), 0xCD, static_cast<size_t>(banded.GetPixelBytes()));
            ASSERT_TRUE(resampleSmooth24(from, {banded.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)},
                                         fastestSmoothColumnKernel(), areaGiven, threads));
            ASSERT_EQ(0, std::memcmp(one.GetPixels(), banded.GetPixels(), static_cast<size_t>(one.GetPixelBytes())))
                << ws << "x" << hs << " -> " << wd << "x" << hd << (areaGiven ? ", area" : "") << ", " << threads
                << " threads";
        }
    }
}

// Every depth is brought to 24 bits first: the result is that of the
// 24-bit picture the depth conversion gives.
TEST(SmoothResize, EveryDepthIsNormalisedTo24Bits) {
    std::mt19937 rng(11);
    for (uint8_t bits : {1, 4, 8, 16, 32}) {
        CDib picture;
        makeRandom(picture, 23, 17, bits, rng);
        // The copy is converted by hand before its resize while the picture goes in at its own
        // depth, so the two differ only in who does the conversion.
        CDib expected;
        expected.CopyFrom(&picture);
        expected.ConvertTo24Bit();
        ASSERT_EQ(smoothResize(expected, 9, 30), SmoothOutcome::kDone);

        ASSERT_EQ(smoothResize(picture, 9, 30), SmoothOutcome::kDone) << int(bits);
        EXPECT_EQ(picture.GetBitCount(), 24);
        // Must hold before the comparison, which reads this many bytes from both pictures.
        ASSERT_EQ(picture.GetPixelBytes(), expected.GetPixelBytes());
        EXPECT_EQ(0, std::memcmp(picture.GetPixels(), expected.GetPixels(), static_cast<size_t>(picture.GetPixelBytes())))
            << int(bits);
    }
}

TEST(SmoothResize, GreyStaysGreyAndAConstantStaysConstant) {
    std::mt19937 rng(13);
    CDib grey;
    makePalette(grey, 31, 8, std::vector<std::vector<uint8_t>>(19, std::vector<uint8_t>(31)), 256);
    // Any byte is a valid index into 256 entries, so the fill bytes may be random too.
    for (int64_t i = 0; i < grey.GetPixelBytes(); ++i) grey.GetPixels()[i] = static_cast<uint8_t>(rng());
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t level = static_cast<uint8_t>(i);
        // Entry i is grey level i. The three bytes of a pixel then go through the same weights and
        // must come out equal exactly, not nearly.
        grey.GetColorTable()[i] = {level, level, level, 0};
    }
    ASSERT_EQ(smoothResize(grey, 7, 40), SmoothOutcome::kDone);
    for (int32_t r = 0; r < 40; ++r)
        for (int32_t c = 0; c < 7; ++c) {
            const uint8_t* p = pixel24(grey, r, c);
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << r << ", " << c;
        }

    for (const SizeCase& size : kSizes) {
        CDib flat;
        // A different level for each byte, 200, 201 and 202, so swapped bytes would show. The
        // weights sum to one so closely that rounding must give the level back.
        make24(flat, size.ws, size.hs, [](int32_t, int32_t, int k) { return static_cast<uint8_t>(200 + k); });
        ASSERT_EQ(smoothResize(flat, size.wd, size.hd), SmoothOutcome::kDone);
        for (int32_t r = 0; r < size.hd; ++r)
            for (int32_t c = 0; c < size.wd; ++c)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(pixel24(flat, r, c)[k], 200 + k);
    }
}

TEST(SmoothResize, RefusesWhatItCannotDoAndLeavesThePicture) {
    std::mt19937 rng(17);
    CDib picture;
    makeRandom(picture, 6, 4, 24, rng);
    CDib before;
    before.CopyFrom(&picture);
    EXPECT_EQ(smoothResize(picture, 0, 4), SmoothOutcome::kRefused);
    EXPECT_EQ(smoothResize(picture, 3, -1), SmoothOutcome::kRefused);
    // Both sides are positive, but 2^20 by 2^12 is 2^32 pixels, about 12.9 thousand million bytes
    // at 24 bits, hence an outcome of its own.
    EXPECT_EQ(smoothResize(picture, 1 << 20, 1 << 12), SmoothOutcome::kTooLarge);
    // Compared once after all three calls, so a change made by any of them is caught.
    expectSamePicture(picture, before);

    // A picture never given any pixels is refused even though the size asked for is a valid one.
    CDib invalid;
    EXPECT_EQ(smoothResize(invalid, 3, 3), SmoothOutcome::kRefused);
}

}  // namespace
}  // namespace ombrel::test
