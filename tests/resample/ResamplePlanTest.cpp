// The plan of a resample: its early outs, the sampler each depth and method
// gets and where its grid is anchored. Resample and the rows it reads both
// follow it (SourceRowsReadTest holds the two together).

#include <gtest/gtest.h>

#include "resample/ImageResizer.h"
#include "resample/ResamplePlan.h"

namespace ombrel {
namespace {

// A method code that selects none of the three samplers. It matters for 24 bits only, as palette
// depths sample under any code.
constexpr int32_t kNoSampling = 0;

// Several rows pin which rule wins when two apply. An empty target beats a missing method (3 x 0
// gives kEmpty, not kZeroFill), and an unchanged size is left alone only when there is also no
// sampling: with a method, or with a palette, it still samples. The target of 20000 x 20000 at 24
// bits needs 1,200,000,000 bytes, so that row relies on the cap being lower.
TEST(ResamplePlan, EarlyOutsLeaveThePictureOrSampleNothing) {
    struct Case {
        const char* what;
        int32_t ws, hs;
        uint8_t bits;
        int32_t wd, hd, method;
        ResampleStep step;
    } const cases[] = {
        {"negative width", 6, 4, 24, -1, 3, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"negative height", 6, 4, 8, 3, -1, kResampleNearest, ResampleStep::kLeaveAsIs},
        {"16 bits", 6, 4, 16, 3, 3, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"32 bits", 6, 4, 32, 3, 3, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"source without columns", 0, 4, 24, 3, 3, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"source without rows", 6, 0, 24, 3, 3, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"no sampling at the same size", 6, 4, 24, 6, 4, kNoSampling, ResampleStep::kLeaveAsIs},
        {"target beyond the block cap", 6, 4, 24, 20000, 20000, kResampleBilinear, ResampleStep::kLeaveAsIs},
        {"empty target", 6, 4, 24, 0, 3, kResampleBilinear, ResampleStep::kEmpty},
        {"empty target, no sampling", 6, 4, 24, 3, 0, kNoSampling, ResampleStep::kEmpty},
        {"no sampling at a new size", 6, 4, 24, 3, 3, kNoSampling, ResampleStep::kZeroFill},
        {"palette, any method code", 6, 4, 8, 3, 3, kNoSampling, ResampleStep::kSample},
        {"palette at the same size", 6, 4, 4, 6, 4, kResampleBicubic, ResampleStep::kSample},
        {"24 bits at the same size", 6, 4, 24, 6, 4, kResampleBilinear, ResampleStep::kSample},
    };
    // Only the step is compared, and the label names the row that failed.
    for (const Case& c : cases)
        EXPECT_EQ(planResample(c.ws, c.hs, c.bits, c.wd, c.hd, c.method).step, c.step) << c.what;
}

// The palette rows pair each depth with a different method to show that depth alone chooses their
// sampler.
TEST(ResamplePlan, EachDepthAndMethodGetsItsSamplerAndGrid) {
    struct Case {
        uint8_t bits;
        int32_t method;
        Sampler sampler;
        // One flag serves both axes, as columns and rows are expected to share their anchor.
        bool fromFarEnd;
    } const cases[] = {
        {24, kResampleNearest, Sampler::kNearest24, true},  {24, kResampleBilinear, Sampler::kBilinear24, true},
        {24, kResampleBicubic, Sampler::kBicubic24, true},  {8, kResampleBicubic, Sampler::kIndices8, true},
        {4, kResampleBilinear, Sampler::kIndices4, false},  {1, kResampleNearest, Sampler::kIndices1, false},
    };
    for (const Case& c : cases) {
        const ResamplePlan plan = planResample(640, 480, c.bits, 300, 400, c.method);
        // Stops at a wrong step before the sampler and grid are compared. The int cast prints the
        // depth as a number, since a uint8_t would be streamed as a character.
        ASSERT_EQ(plan.step, ResampleStep::kSample) << int(c.bits) << "/" << c.method;
        EXPECT_EQ(plan.sampler, c.sampler) << int(c.bits) << "/" << c.method;
        EXPECT_EQ(plan.grid.columns.fromFarEnd, c.fromFarEnd) << int(c.bits);
        EXPECT_EQ(plan.grid.rows.fromFarEnd, c.fromFarEnd) << int(c.bits);
        // Source over target, rounded to single precision.
        EXPECT_EQ(plan.grid.columns.scale, double(float(640.0 / 300.0)));
        // 1.2 has no exact float, so the expected scale is about 1.20000005, and comparing with
        // the plain double 1.2 would fail.
        EXPECT_EQ(plan.grid.rows.scale, double(float(480.0 / 400.0)));
        // Both sizes use the source's depth, since resampling keeps it; at 24 bits they are 921600
        // and 360000 bytes.
        EXPECT_EQ(plan.sourceBytes, CDib::BlockBytes64(640, c.bits, 480));
        EXPECT_EQ(plan.targetBytes, CDib::BlockBytes64(300, c.bits, 400));
    }
}

}  // namespace
}  // namespace ombrel
