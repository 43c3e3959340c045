// The optimised samplers against a plain reading of the rules, on random
// pictures of every depth: growing, shrinking, odd widths, one-pixel sizes,
// unchanged sizes and targets wider than one column run of the samplers.

#include <gtest/gtest.h>

#include <random>

#include "Pictures.h"
#include "ReferenceResampler.h"
#include "resample/ImageResizer.h"

namespace ombrel::test {
namespace {

// Runs both resamplers on the same random picture and compares the results, fill bytes and headers
// included.
void compareWithReference(uint8_t bits, int32_t method, int32_t sourceWidth, int32_t sourceHeight,
                          int32_t targetWidth, int32_t targetHeight, std::mt19937& rng) {
    CDib picture;
    makeRandom(picture, sourceWidth, sourceHeight, bits, rng);
    CDib expected;
    // Both resamplers work in place, so the copy has to be taken before either one runs.
    expected.CopyFrom(&picture);
    referenceResample(expected, targetWidth, targetHeight, method);
    CImageResizer().Resample(picture, targetWidth, targetHeight, method);
    // Failures are raised inside expectSamePicture, which knows nothing of the case; the trace
    // adds depth, method and sizes to them.
    SCOPED_TRACE(testing::Message() << int(bits) << " bits, method " << method << ", " << sourceWidth << " x "
                                    << sourceHeight << " -> " << targetWidth << " x " << targetHeight);
    expectSamePicture(picture, expected);
}

TEST(ResampleAgainstReference, RandomPicturesOfEveryDepthAndSize) {
    // One generator with a fixed seed feeds all the cases in turn, so adding or reordering cases
    // changes the pictures of those after it.
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int32_t> smallSize(1, 40);
    const int32_t edgeSizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17};
    for (uint8_t bits : {24, 8, 4, 1}) {
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
            // Every pair of edge widths is tried. The height goes from 3 to between 2 and 6:
            // widths 1 and 1 give 4, widths 1 and 5 give 3, an unchanged height.
            for (int32_t ws : edgeSizes)
                for (int32_t wd : edgeSizes) compareWithReference(bits, method, ws, 3, wd, 2 + (ws + wd) % 5, rng);
            for (int trial = 0; trial < 150; ++trial) {
                const int32_t ws = smallSize(rng), hs = smallSize(rng);
                // Trials 0, 10, 20 and so on keep both dimensions, which independent random draws
                // would seldom do.
                const bool same = trial % 10 == 0;
                // The order in which arguments are evaluated is unspecified, so which draw becomes
                // the width may differ between compilers.
                compareWithReference(bits, method, ws, hs, same ? ws : smallSize(rng), same ? hs : smallSize(rng),
                                     rng);
            }
        }
    }
}

// The very wide pictures have only a few rows, which keeps the slow reference affordable across
// all depths and methods.
TEST(ResampleAgainstReference, RealisticAndWideSizes) {
    std::mt19937 rng(7);
    struct Size {
        int32_t ws, hs, wd, hd;
    } const sizes[] = {
        {640, 480, 300, 400}, {300, 400, 1001, 743}, {5000, 3, 4099, 5}, {3, 2, 9001, 3}, {4097, 2, 8195, 3},
    };
    for (uint8_t bits : {24, 8, 4, 1})
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic})
            for (const Size& s : sizes) compareWithReference(bits, method, s.ws, s.hs, s.wd, s.hd, rng);
}

}  // namespace
}  // namespace ombrel::test
