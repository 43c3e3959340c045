#include <gtest/gtest.h>

#include <vector>

#include "Pictures.h"
#include "resample/ImageResizer.h"

namespace ombrel::test {
namespace {

TEST(CubicWeight, FollowsTheKernelWithRoundedPowers) {
    struct Case {
        float x;
        double weight;
    } const cases[] = {
        {0.0f, 1.0},        {0.25f, 0.890625},   {0.5f, 0.625},      {0.75f, 0.296875},
        {1.0f, 0.0},        {1.25f, -0.140625},  {1.5f, -0.125},     {1.75f, -0.046875},
        {2.0f, 0.0},        {3.5f, 0.0},         {-0.5f, 0.625},     {-1.25f, -0.140625},
        // t2 and t3 rounded to single precision; exactly it would be 0.981.
        {0.1f, 0.9809999986318871},
    };
    for (const auto& c : cases) EXPECT_EQ(CImageResizer::CubicWeight(c.x), c.weight) << c.x;
}

std::vector<uint8_t> greyRow(const CDib& picture, int32_t r) {
    std::vector<uint8_t> row;
    for (int32_t c = 0; c < picture.GetWidth(); ++c) row.push_back(pixel24(picture, r, c)[0]);
    return row;
}

// Doubling the width of a ramp: at the half-way columns bilinear takes the
// mean of two neighbours, bicubic weighs four (-1/8, 5/8, 5/8, -1/8), with
// the edge repeated, the result clamped at 0 and 37.5 and 237.5 rounded up.
// Row 0's anchors lie in the first memory row, where bilinear only copies.
TEST(Resample24Bicubic, WeighsFourNeighboursWhereBilinearWeighsTwo) {
    struct Case {
        int32_t method;
        std::vector<uint8_t> row0, row1;
    } const cases[] = {
        {kResampleBilinear, {0, 0, 100, 100, 200, 200, 250, 250}, {0, 0, 50, 100, 150, 200, 225, 250}},
        {kResampleBicubic, {0, 0, 38, 100, 156, 200, 238, 250}, {0, 0, 38, 100, 156, 200, 238, 250}},
    };
    for (const auto& c : cases) {
        CDib picture;
        makeGrey24(picture, {{0, 100, 200, 250}, {0, 100, 200, 250}});
        CImageResizer().Resample(picture, 8, 2, c.method);
        EXPECT_EQ(greyRow(picture, 0), c.row0) << "method " << c.method;
        EXPECT_EQ(greyRow(picture, 1), c.row1) << "method " << c.method;
    }
}

// A sharp step overshoots on both sides; the overshoot is clamped, not
// wrapped. Column 2: taps 255, 0, 0, 0 give -31.875, stored 0. Column 4:
// 255, 255, 0, 0 give 127.5, stored 128. Column 6: 255, 255, 255, 0 give
// 286.875, stored 255.
TEST(Resample24Bicubic, ClampsOvershootAtBothEnds) {
    CDib picture;
    makeGrey24(picture, {{0, 0, 255, 255}, {0, 0, 255, 255}});
    CImageResizer().Resample(picture, 8, 2, kResampleBicubic);
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 128, 255, 255, 255};
    EXPECT_EQ(greyRow(picture, 1), expected);
}

}  // namespace
}  // namespace ombrel::test
