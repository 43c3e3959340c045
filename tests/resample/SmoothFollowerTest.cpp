// Smooth reduction that follows rows written by another thread: the bytes
// of one reduction over the finished block, in either order the rows come,
// a source row read only once it has come, also when two writers write two
// runs of them, and when the follower holds the rows itself, giving each
// row's buffer out again once no target row left reads it; and a follower
// told the rows will not all come stops.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "Pictures.h"
#include "image/Dib.h"
#include "resample/SmoothFollower.h"

namespace ombrel::test {
namespace {

// A block whose rows are written one at a time, in the order given, each
// over a row of a value no real row of the picture has, with the count of
// rows written told after each.
struct RowWriter {
    const CDib& picture;
    std::vector<uint8_t> block;
    RowOrder order;

    RowWriter(const CDib& p, RowOrder o)
        : picture(p), block(static_cast<size_t>(p.GetPixelBytes()), 0xFF), order(o) {}

    SourceRows rows() const {
        return {block.data(), picture.GetWidth(), picture.GetHeight(), CDib::RowBytes(picture.GetWidth(), 24)};
    }
    void write(SmoothFollower& follower, int32_t count) {
        const size_t stride = CDib::RowBytes(picture.GetWidth(), 24);
        const int32_t height = picture.GetHeight();
        for (int32_t i = 0; i < count; ++i) {
            const int32_t m = order == RowOrder::kTopFirst ? height - 1 - i : i;
            std::memcpy(block.data() + m * stride, picture.GetPixels() + m * stride, stride);
            follower.rowsCame(i + 1);
            if (i % 7 == 0) std::this_thread::yield();
        }
    }
};

// A random picture (every byte below 255, so that a row read before it
// came shows), a target size, the area half the trials reduce, and the
// bytes one reduction over the finished picture gives.
struct Trial {
    CDib picture;
    int32_t ws = 0, hs = 0, wd = 0, hd = 0;
    SmoothArea area{};
    const SmoothArea* areaGiven = nullptr;
    CDib expected;

    Trial(const Trial&) = delete;  // areaGiven points into it
    template <typename AreaOf>
    Trial(std::mt19937& rng, int32_t smallestSide, int trial, AreaOf areaOf) {
        std::uniform_int_distribution<int32_t> side(smallestSide, 160);
        ws = side(rng), hs = side(rng), wd = side(rng), hd = side(rng);
        makeRandom(picture, ws, hs, 24, rng);
        for (int64_t i = 0; i < picture.GetPixelBytes(); ++i) picture.GetPixels()[i] &= 0xFE;
        area = areaOf(ws, hs);
        areaGiven = trial % 2 ? &area : nullptr;
        const SourceRows whole{picture.GetPixels(), ws, hs, CDib::RowBytes(ws, 24)};
        EXPECT_TRUE(expected.CreateBlank(wd, hd, 24));
        EXPECT_TRUE(resampleSmooth24(whole, {expected.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)},
                                     fastestSmoothColumnKernel(), areaGiven));
    }
};

TEST(SmoothFollower, GivesTheBytesOfOneReductionInEitherOrder) {
    std::mt19937 rng(41);
    for (int trial = 0; trial < 30; ++trial) {
        const Trial t(rng, 1, trial,
                      [](int32_t w, int32_t h) { return SmoothArea{w / 6.0, h / 4.0, w * 0.7, h * 0.6}; });
        ASSERT_FALSE(HasFailure());
        const CDib& picture = t.picture;
        const CDib& expected = t.expected;
        const int32_t ws = t.ws, hs = t.hs, wd = t.wd, hd = t.hd;
        const SmoothArea* areaGiven = t.areaGiven;
        for (const RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
            SCOPED_TRACE(std::to_string(ws) + "x" + std::to_string(hs) + " -> " + std::to_string(wd) + "x" +
                         std::to_string(hd) + (areaGiven ? ", area" : "") +
                         (order == RowOrder::kTopFirst ? ", top first" : ", bottom first"));
            RowWriter writer(picture, order);
            CDib target;
            ASSERT_TRUE(target.CreateBlank(wd, hd, 24));
            std::memset(target.GetPixels(), 0xCD, static_cast<size_t>(target.GetPixelBytes()));
            SmoothFollower follower(writer.rows(), order, {target.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)},
                                    fastestSmoothColumnKernel(), areaGiven);
            writer.write(follower, hs);
            follower.finish();
            ASSERT_EQ(0, std::memcmp(target.GetPixels(), expected.GetPixels(), size_t(expected.GetPixelBytes())));
        }
    }
}

// Rows in two runs, each written by a thread of its own (two decoders of
// one file): the rows before the split told as the first `placed` rows up
// to the first not yet written, those from it on told apart. The bytes of
// one reduction, a row read only once it has come, wherever the split.
TEST(SmoothFollower, GivesTheBytesOfOneReductionWithTwoWriters) {
    std::mt19937 rng(47);
    for (int trial = 0; trial < 30; ++trial) {
        const Trial t(rng, 2, trial,
                      [](int32_t w, int32_t h) { return SmoothArea{w / 5.0, h / 7.0, w * 0.6, h * 0.7}; });
        ASSERT_FALSE(HasFailure());
        const CDib& picture = t.picture;
        const CDib& expected = t.expected;
        const int32_t ws = t.ws, hs = t.hs, wd = t.wd, hd = t.hd;
        const SmoothArea* areaGiven = t.areaGiven;
        const int32_t split = std::uniform_int_distribution<int32_t>(1, hs - 1)(rng);
        for (const RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
            SCOPED_TRACE(std::to_string(ws) + "x" + std::to_string(hs) + " -> " + std::to_string(wd) + "x" +
                         std::to_string(hd) + ", split " + std::to_string(split) + (areaGiven ? ", area" : "") +
                         (order == RowOrder::kTopFirst ? ", top first" : ", bottom first"));
            RowWriter writer(picture, order);
            CDib target;
            ASSERT_TRUE(target.CreateBlank(wd, hd, 24));
            std::memset(target.GetPixels(), 0xCD, static_cast<size_t>(target.GetPixelBytes()));
            SmoothFollower follower(writer.rows(), order, {target.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)},
                                    fastestSmoothColumnKernel(), areaGiven, split);
            std::atomic<int32_t> early{0}, later{0};
            const auto tell = [&] {
                const int32_t e = early.load(), l = later.load();
                follower.rowsCame(e < split ? e : split + l);
                follower.laterRowsCame(split + l);
            };
            const size_t stride = CDib::RowBytes(ws, 24);
            const auto writeRun = [&](int32_t first, int32_t end, std::atomic<int32_t>& count) {
                for (int32_t i = first; i < end; ++i) {
                    const int32_t m = order == RowOrder::kTopFirst ? hs - 1 - i : i;
                    std::memcpy(writer.block.data() + m * stride, picture.GetPixels() + m * stride, stride);
                    count.store(i + 1 - first);
                    tell();
                    if (i % 5 == 0) std::this_thread::yield();
                }
            };
            // A reader of the target's rows from the top, as an encode
            // that follows the reduction: each row is final once awaited.
            const size_t targetStride = CDib::RowBytes(wd, 24);
            int32_t wrongRows = 0;
            std::thread reader([&] {
                for (int32_t n = 1; n <= hd; n += 3) {
                    if (!follower.awaitTopRows(n)) return;
                    const size_t m = size_t(hd - n);
                    if (std::memcmp(target.GetPixels() + m * targetStride, expected.GetPixels() + m * targetStride,
                                    targetStride) != 0)
                        ++wrongRows;
                }
            });
            std::thread laterWriter([&] { writeRun(split, hs, later); });
            writeRun(0, split, early);
            laterWriter.join();
            follower.finish();
            reader.join();
            EXPECT_EQ(wrongRows, 0);
            EXPECT_TRUE(follower.awaitTopRows(hd));
            ASSERT_EQ(0, std::memcmp(target.GetPixels(), expected.GetPixels(), size_t(expected.GetPixelBytes())));
        }
    }
}

// How the writers of writeHeldRows let the followers run: a short sleep
// now and then, at random (the interleavings vary), or, every so many rows,
// a wait until every follower is asleep for rows or done (what the
// followers hold then depends on the rows written, not on how soon a
// loaded machine gives their threads a core).
enum class WriterPauses { kRandomSleeps, kUntilCaughtUp };

// The rows of a picture written into the buffers a follower that holds
// them gives (FollowedRows::kHeld), each by the writer of its run, the
// writers pausing now and then so that the followers catch up and give
// buffers out again; the follower is finished.
void writeHeldRows(const CDib& picture, RowOrder order, SmoothFollower& follower, int32_t split, int32_t pauseEvery,
                   std::chrono::microseconds pause, WriterPauses pauses = WriterPauses::kRandomSleeps) {
    const int32_t ws = picture.GetWidth(), hs = picture.GetHeight();
    std::atomic<int32_t> early{0}, later{0};
    const auto tell = [&] {
        const int32_t e = early.load(), l = later.load();
        follower.rowsCame(split == 0 || e < split ? e : split + l);
        if (split > 0) follower.laterRowsCame(split + l);
    };
    const size_t stride = CDib::RowBytes(ws, 24);
    std::atomic<int32_t> missing{0};
    const auto writeRun = [&](int32_t first, int32_t end, std::atomic<int32_t>& count, uint32_t seed) {
        std::mt19937 sleeps(seed);
        const auto waitForFollowers = [&] {
            // Bounded, so that a follower that never sleeps fails the test's
            // checks instead of hanging it.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!follower.waitsForRows() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(pause);
        };
        for (int32_t i = first; i < end; ++i) {
            const int32_t m = order == RowOrder::kTopFirst ? hs - 1 - i : i;
            uint8_t* row = follower.rowToWrite(m);
            if (!row) {
                ++missing;
                return;
            }
            std::memcpy(row, picture.GetPixels() + m * stride, 3 * size_t(ws));
            count.store(i + 1 - first);
            tell();
            if (pauses == WriterPauses::kUntilCaughtUp) {
                if ((i + 1 - first) % pauseEvery == 0) waitForFollowers();
            } else if (sleeps() % static_cast<uint32_t>(pauseEvery) == 0) {
                std::this_thread::sleep_for(pause);
            }
        }
    };
    std::thread laterWriter;
    if (split > 0) laterWriter = std::thread([&] { writeRun(split, hs, later, 7); });
    writeRun(0, split == 0 ? hs : split, early, 5);
    if (laterWriter.joinable()) laterWriter.join();
    EXPECT_EQ(missing.load(), 0);
    follower.finish();
}

// The follower holding the rows itself: the bytes of one reduction, in
// either order, with one writer or two, wherever the split, a buffer given
// out again only once no target row left reads its row.
TEST(SmoothFollower, HoldsOnlyTheRowsStillReadAndGivesTheBytesOfOneReduction) {
    std::mt19937 rng(53);
    for (int trial = 0; trial < 40; ++trial) {
        const Trial t(rng, 2, trial,
                      [](int32_t w, int32_t h) { return SmoothArea{w / 9.0, h / 5.0, w * 0.8, h * 0.7}; });
        ASSERT_FALSE(HasFailure());
        const CDib& expected = t.expected;
        const int32_t ws = t.ws, hs = t.hs, wd = t.wd, hd = t.hd;
        // Half the trials with one writer.
        const int32_t split = trial % 4 < 2 ? 0 : std::uniform_int_distribution<int32_t>(1, hs - 1)(rng);
        for (const RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
            SCOPED_TRACE(std::to_string(ws) + "x" + std::to_string(hs) + " -> " + std::to_string(wd) + "x" +
                         std::to_string(hd) + ", split " + std::to_string(split) + (t.areaGiven ? ", area" : "") +
                         (order == RowOrder::kTopFirst ? ", top first" : ", bottom first"));
            CDib target;
            ASSERT_TRUE(target.CreateBlank(wd, hd, 24));
            std::memset(target.GetPixels(), 0xCD, static_cast<size_t>(target.GetPixelBytes()));
            // The view names no rows: the follower holds them.
            SmoothFollower follower(SourceRows{nullptr, ws, hs, CDib::RowBytes(ws, 24)}, order,
                                    {target.GetPixels(), wd, hd, CDib::RowBytes(wd, 24)}, fastestSmoothColumnKernel(),
                                    t.areaGiven, split, FollowedRows::kHeld);
            writeHeldRows(t.picture, order, follower, split, 8, std::chrono::microseconds(50));
            ASSERT_EQ(0, std::memcmp(target.GetPixels(), expected.GetPixels(), size_t(expected.GetPixelBytes())));
        }
    }
}

// A tall picture reduced by 12, its writers letting the followers catch up
// every 32 rows: far fewer row buffers are made than the picture has rows,
// about what one target row weighs and the rows written ahead.
TEST(SmoothFollower, HoldingTheRowsMakesFewBuffers) {
    std::mt19937 rng(61);
    CDib picture;
    makeRandom(picture, 90, 1200, 24, rng);
    for (const int32_t split : {0, 900}) {
        for (const RowOrder order : {RowOrder::kTopFirst, RowOrder::kBottomFirst}) {
            SCOPED_TRACE("split " + std::to_string(split) + (order == RowOrder::kTopFirst ? ", top first" : ", bottom first"));
            CDib target;
            ASSERT_TRUE(target.CreateBlank(30, 100, 24));
            SmoothFollower follower(SourceRows{nullptr, 90, 1200, CDib::RowBytes(90, 24)}, order,
                                    {target.GetPixels(), 30, 100, CDib::RowBytes(30, 24)},
                                    fastestSmoothColumnKernel(), nullptr, split, FollowedRows::kHeld);
            writeHeldRows(picture, order, follower, split, 32, std::chrono::microseconds(100), WriterPauses::kUntilCaughtUp);
            EXPECT_LT(follower.rowBuffersMade(), 600);
        }
    }
}

// A follower that holds the rows gives no buffer for a row outside the
// source, nor any when it does not hold them.
TEST(SmoothFollower, GivesNoBufferForARowItDoesNotHold) {
    std::mt19937 rng(59);
    CDib picture;
    makeRandom(picture, 40, 30, 24, rng);
    CDib target;
    ASSERT_TRUE(target.CreateBlank(10, 8, 24));
    const TargetRows to{target.GetPixels(), 10, 8, CDib::RowBytes(10, 24)};
    SmoothFollower held(SourceRows{nullptr, 40, 30, CDib::RowBytes(40, 24)}, RowOrder::kTopFirst, to,
                        fastestSmoothColumnKernel(), nullptr, 0, FollowedRows::kHeld);
    EXPECT_EQ(held.rowToWrite(-1), nullptr);
    EXPECT_EQ(held.rowToWrite(30), nullptr);
    EXPECT_NE(held.rowToWrite(29), nullptr);
    held.abandon();
    SmoothFollower inBlock(SourceRows{picture.GetPixels(), 40, 30, CDib::RowBytes(40, 24)}, RowOrder::kTopFirst, to,
                           fastestSmoothColumnKernel());
    EXPECT_EQ(inBlock.rowToWrite(29), nullptr);
    inBlock.abandon();
}

TEST(SmoothFollower, StopsWhenTheRowsWillNotAllCome) {
    std::mt19937 rng(43);
    CDib picture;
    makeRandom(picture, 300, 400, 24, rng);
    for (const int32_t written : {0, 1, 150, 399}) {
        RowWriter writer(picture, RowOrder::kTopFirst);
        CDib target;
        ASSERT_TRUE(target.CreateBlank(30, 40, 24));
        {
            SmoothFollower follower(writer.rows(), RowOrder::kTopFirst,
                                    {target.GetPixels(), 30, 40, CDib::RowBytes(30, 24)}, fastestSmoothColumnKernel());
            writer.write(follower, written);
            if (written % 2) {
                // A reader waiting for rows that will not all come is let go.
                std::thread reader([&] { EXPECT_FALSE(follower.awaitTopRows(40)); });
                follower.abandon();
                reader.join();
            }
            // Otherwise the follower goes with its scope, which stops it.
        }
        SUCCEED() << written << " rows: stopped";
    }
}

}  // namespace
}  // namespace ombrel::test
