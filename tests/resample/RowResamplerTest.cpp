// The row resampler against the whole-picture resample: fed one source row
// at a time, top row first or bottom row first, it gives the very bytes
// CImageResizer::Resample (and smooth reduction) gives, for every depth and
// method, while holding no more source rows than one target row samples.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Pictures.h"
#include "resample/ImageResizer.h"
#include "resample/ResamplePlan.h"
#include "resample/RowResampler.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"

namespace ombrel::test {
namespace {

struct Size {
    int32_t ws, hs, wd, hd;
};

// Reductions large and slight, whole-number scales, growing, one-pixel
// sides, unchanged sizes.
const Size kSizes[] = {
    {40, 60, 7, 9},  {37, 53, 36, 52}, {30, 40, 15, 10}, {9, 13, 31, 47}, {1, 30, 1, 7}, {30, 1, 7, 1},
    {1, 1, 5, 4},    {17, 19, 17, 19}, {64, 300, 3, 25}, {5, 7, 9, 7},    {45, 8, 6, 29},
    // A target wider than one run of columns (resample/ColumnTiles.h).
    {31, 9, 4100, 5},
};

// Feeds the picture's rows in the order given, a source row's buffer
// filled only when it is wanted and poisoned otherwise.
void feedRows(const CDib& picture, RowResampler& resampler, RowOrder order) {
    const uint32_t stride = CDib::RowBytes(picture.GetWidth(), picture.GetBitCount());
    const int32_t height = picture.GetHeight();
    for (int32_t i = 0; i < height; ++i) {
        EXPECT_FALSE(resampler.done());
        const int32_t m = order == RowOrder::kTopFirst ? height - 1 - i : i;
        uint8_t* slot = resampler.nextRow();
        if (resampler.wantsNextRow())
            std::memcpy(slot, picture.GetPixels() + int64_t{m} * stride, stride);
        else
            std::memset(slot, 0xA5, stride);
        resampler.rowDone();
    }
    EXPECT_TRUE(resampler.done());
}

std::vector<uint8_t> pixelsOf(const CDib& picture) {
    return {picture.GetPixels(), picture.GetPixels() + picture.GetPixelBytes()};
}

// Two resamplers of one plan filling one target in two ranges of steps, as
// two decoders of one file do, each fed only until its steps are filled:
// the target is that of one resampler, wherever the steps are split, and
// no row after the first range's last is wanted by it.
template <typename MakeResampler>
void expectTwoPartsAsOne(const CDib& picture, RowOrder order, const TargetRows& shape,
                         const std::vector<uint8_t>& expected, MakeResampler make) {
    std::vector<uint8_t> probeTarget(shape.stride * shape.height);
    const auto probe = make(TargetRows{probeTarget.data(), shape.width, shape.height, shape.stride});
    if (!probe->movesOneWay()) return;
    const int32_t steps = probe->stepCount();
    for (int32_t split : {1, steps / 2, steps - 1}) {
        if (split < 1 || split >= steps) continue;
        SCOPED_TRACE(testing::Message() << "steps split at " << split << " of " << steps);
        std::vector<uint8_t> target(shape.stride * shape.height, 0x5A);
        const TargetRows rows{target.data(), shape.width, shape.height, shape.stride};
        const auto top = make(rows);
        const auto rest = make(rows);
        top->fillOnlySteps(0, split);
        rest->fillOnlySteps(split, steps);
        const uint32_t stride = CDib::RowBytes(picture.GetWidth(), picture.GetBitCount());
        const int32_t height = picture.GetHeight();
        for (RowResampler* part : {top.get(), rest.get()}) {
            for (int32_t i = 0; i < height && !(part == top.get() && part->stepsFilled()); ++i) {
                const int32_t m = order == RowOrder::kTopFirst ? height - 1 - i : i;
                uint8_t* slot = part->nextRow();
                if (part->wantsNextRow())
                    std::memcpy(slot, picture.GetPixels() + int64_t{m} * stride, stride);
                else
                    std::memset(slot, 0xA5, stride);
                part->rowDone();
                if (part == top.get() && part->stepsFilled()) {
                    EXPECT_EQ(i, top->lastArrivalOf(split - 1)) << "the top part was filled late";
                }
            }
            EXPECT_TRUE(part->stepsFilled());
        }
        EXPECT_EQ(target, expected);
    }
}

void expectStreamedAsWhole(uint8_t bits, int32_t method, const Size& s, std::mt19937& rng) {
    SCOPED_TRACE(testing::Message() << int(bits) << " bits, method " << method << ", " << s.ws << " x " << s.hs
                                    << " -> " << s.wd << " x " << s.hd);
    CDib picture;
    makeRandom(picture, s.ws, s.hs, bits, rng);
    CDib whole;
    whole.CopyFrom(&picture);
    CImageResizer().Resample(whole, s.wd, s.hd, method);
    const ResamplePlan plan = planResample(s.ws, s.hs, bits, s.wd, s.hd, method);
    if (plan.step != ResampleStep::kSample) return;  // nothing sampled: not the stream's to do
    for (RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
        SCOPED_TRACE(order == RowOrder::kTopFirst ? "top row first" : "bottom row first");
        const size_t stride = CDib::RowBytes(s.wd, bits);
        std::vector<uint8_t> target(stride * s.hd, 0x5A);  // every byte is the sampler's to write
        RowResampler resampler(plan, order, TargetRows{target.data(), s.wd, s.hd, stride});
        feedRows(picture, resampler, order);
        EXPECT_EQ(target, pixelsOf(whole));
        expectTwoPartsAsOne(picture, order, TargetRows{nullptr, s.wd, s.hd, stride}, pixelsOf(whole),
                            [&](const TargetRows& rows) { return std::make_unique<RowResampler>(plan, order, rows); });
    }
}

TEST(RowResampler, GivesTheBytesOfTheWholePictureResample) {
    std::mt19937 rng(20261225);
    std::uniform_int_distribution<int32_t> side(1, 45);
    for (uint8_t bits : {24, 8, 4, 1})
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
            for (const Size& s : kSizes) expectStreamedAsWhole(bits, method, s, rng);
            for (int trial = 0; trial < 25; ++trial)
                expectStreamedAsWhole(bits, method, {side(rng), side(rng), side(rng), side(rng)}, rng);
        }
}

TEST(RowResampler, GivesTheBytesOfTheWholeSmoothReduction) {
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<int32_t> side(1, 60);
    std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
    for (int trial = 0; trial < 25; ++trial) sizes.push_back({side(rng), side(rng), side(rng), side(rng)});
    for (const Size& s : sizes)
        for (bool withArea : {false, true}) {
            SCOPED_TRACE(testing::Message() << s.ws << " x " << s.hs << " -> " << s.wd << " x " << s.hd
                                            << (withArea ? ", an area" : ""));
            CDib picture;
            makeRandom(picture, s.ws, s.hs, 24, rng);
            const SmoothArea area{s.ws * 0.125, s.hs * 0.3, s.ws * 0.75, s.hs * 0.5};
            CDib whole;
            whole.CopyFrom(&picture);
            ASSERT_EQ(smoothResize(whole, s.wd, s.hd, withArea ? &area : nullptr), SmoothOutcome::kDone);
            for (RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
                const size_t stride = CDib::RowBytes(s.wd, 24);
                std::vector<uint8_t> target(stride * s.hd, 0x5A);
                RowResampler resampler(s.ws, s.hs, withArea ? &area : nullptr, order,
                                       TargetRows{target.data(), s.wd, s.hd, stride});
                feedRows(picture, resampler, order);
                EXPECT_EQ(target, pixelsOf(whole));
                expectTwoPartsAsOne(picture, order, TargetRows{nullptr, s.wd, s.hd, stride}, pixelsOf(whole),
                                    [&](const TargetRows& rows) {
                                        return std::make_unique<RowResampler>(s.ws, s.hs, withArea ? &area : nullptr,
                                                                              order, rows);
                                    });
            }
        }
}

// A longer buffer a row starts inside, as a reader that writes the stored
// row and resamples a range of its columns has it.
TEST(RowResampler, ReadsTheRowAtItsOffsetInTheBuffer) {
    std::mt19937 rng(7);
    CDib picture;
    makeRandom(picture, 20, 30, 24, rng);
    CDib whole;
    whole.CopyFrom(&picture);
    CImageResizer().Resample(whole, 7, 11, kResampleBicubic);
    const ResamplePlan plan = planResample(20, 30, 24, 7, 11, kResampleBicubic);
    const size_t stride = CDib::RowBytes(7, 24);
    std::vector<uint8_t> target(stride * 11);
    const size_t offset = 9, sourceStride = CDib::RowBytes(20, 24);
    RowResampler resampler(plan, RowOrder::kTopFirst, TargetRows{target.data(), 7, 11, stride},
                           sourceStride + 2 * offset, offset);
    for (int32_t m = 29; m >= 0; --m) {
        uint8_t* slot = resampler.nextRow();
        std::memset(slot, 0xEE, sourceStride + 2 * offset);
        std::memcpy(slot + offset, picture.GetPixels() + m * sourceStride, sourceStride);
        resampler.rowDone();
    }
    EXPECT_EQ(target, pixelsOf(whole));
}

// The window holds what one target row samples: 1, 2 and 4 rows, and for
// smooth reduction its filter's support, however tall the source.
TEST(RowResampler, HoldsOnlyTheRowsOneTargetRowSamples) {
    struct Case {
        int32_t method;
        int32_t windowRows;
    } const cases[] = {{kResampleNearest, 1}, {kResampleBilinear, 2}, {kResampleBicubic, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const ResamplePlan plan = planResample(800, 5000, 24, 30, 41, c.method);
        std::vector<uint8_t> target(CDib::RowBytes(30, 24) * 41);
        RowResampler resampler(plan, RowOrder::kTopFirst, TargetRows{target.data(), 30, 41, CDib::RowBytes(30, 24)});
        EXPECT_EQ(resampler.windowRows(), c.windowRows);
    }
    std::vector<uint8_t> target(CDib::RowBytes(30, 24) * 41);
    RowResampler smooth(800, 5000, nullptr, RowOrder::kTopFirst, TargetRows{target.data(), 30, 41, CDib::RowBytes(30, 24)});
    // 5000 / 41 source rows to a target row, 3 lobes each side.
    EXPECT_LE(smooth.windowRows(), 6 * 5000 / 41 + 2);
    EXPECT_GE(smooth.windowRows(), 6 * 5000 / 41 - 2);
}

// A large reduction by nearest neighbour reads one source row in many:
// the others may be passed over undecoded.
TEST(RowResampler, WantsOnlyTheRowsSampled) {
    const ResamplePlan plan = planResample(10, 1000, 24, 5, 10, kResampleNearest);
    std::vector<uint8_t> target(CDib::RowBytes(5, 24) * 10);
    RowResampler resampler(plan, RowOrder::kTopFirst, TargetRows{target.data(), 5, 10, CDib::RowBytes(5, 24)});
    int wanted = 0;
    while (!resampler.done()) {
        if (resampler.wantsNextRow()) ++wanted;
        resampler.nextRow();
        resampler.rowDone();
    }
    EXPECT_EQ(wanted, 10);
}

}  // namespace
}  // namespace ombrel::test
