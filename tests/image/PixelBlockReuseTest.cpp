// A batch worker's pixel blocks serve file after file: within a scope of
// reuse a freed mapped block is handed out again (cleared when asked), a
// sparse one never is, and outside a scope nothing is kept.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/Dib.h"
#include "image/PixelBlockReuse.h"

namespace ombrel {
namespace {

#if defined(__linux__)
constexpr int64_t kLarge = int64_t{8} << 20;  // mapped, not from the heap

bool allZero(const uint8_t* p, int64_t bytes) {
    for (int64_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

TEST(PixelBlockReuse, HandsAFreedBlockOutAgainClearedWhenAsked) {
    const PixelBlockReuse reuse;
    uint8_t* first = nullptr;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(kLarge, /*zeroFill=*/true);
        ASSERT_TRUE(block);
        first = block.get();
        std::memset(block.get(), 0xAB, static_cast<size_t>(kLarge));
    }
    EXPECT_EQ(reuse.kept(), 1);
    {
        CDib::PixelBlock again = CDib::AllocatePixels(kLarge - 4096, /*zeroFill=*/true);
        EXPECT_EQ(again.get(), first);
        EXPECT_TRUE(allZero(again.get(), kLarge - 4096));
        EXPECT_EQ(reuse.kept(), 0);
        std::memset(again.get(), 0xCD, 16);
    }
    CDib::PixelBlock asIs = CDib::AllocatePixels(kLarge, /*zeroFill=*/false);
    EXPECT_EQ(asIs.get(), first);
    EXPECT_EQ(asIs.get()[0], 0xCD);  // not cleared: the caller writes every byte
}

TEST(PixelBlockReuse, NeitherASparseBlockNorOneTooSmallIsHandedOut) {
    const PixelBlockReuse reuse;
    uint8_t* kept = nullptr;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(kLarge, /*zeroFill=*/true);
        kept = block.get();
    }
    {
        CDib::PixelBlock sparse = CDib::AllocatePixels(kLarge, /*zeroFill=*/true, /*sparse=*/true);
        EXPECT_NE(sparse.get(), kept);
        EXPECT_TRUE(allZero(sparse.get(), kLarge));
        CDib::PixelBlock larger = CDib::AllocatePixels(2 * kLarge, /*zeroFill=*/true);
        EXPECT_NE(larger.get(), kept);
        EXPECT_EQ(reuse.kept(), 1);
    }
    // The larger one is kept beside the first; the sparse one is not kept.
    EXPECT_EQ(reuse.kept(), 2);
}

TEST(PixelBlockReuse, KeepsNoMoreBytesThanItsBound) {
    const PixelBlockReuse reuse;
    const int64_t half = static_cast<int64_t>(PixelBlockReuse::kKeptBytes / 2);
    { CDib::PixelBlock block = CDib::AllocatePixels(half, false); }
    { CDib::PixelBlock block = CDib::AllocatePixels(half + (int64_t{4} << 20), false); }
    EXPECT_EQ(reuse.kept(), 1);
}

TEST(PixelBlockReuse, KeepsAFewAndNothingOutsideAScope) {
    {
        std::vector<CDib::PixelBlock> blocks;
        for (int i = 0; i < PixelBlockReuse::kKept + 2; ++i) blocks.push_back(CDib::AllocatePixels(kLarge, false));
        for (const CDib::PixelBlock& block : blocks) ASSERT_TRUE(block);
        const PixelBlockReuse reuse;
        blocks.clear();
        EXPECT_EQ(reuse.kept(), PixelBlockReuse::kKept);
    }
    const PixelBlockReuse outer;
    {
        const PixelBlockReuse inner;
        { CDib::PixelBlock block = CDib::AllocatePixels(kLarge, false); }
        EXPECT_EQ(inner.kept(), 1);
    }
    // The inner scope's blocks went with it; the outer one is in force again.
    EXPECT_EQ(outer.kept(), 0);
    { CDib::PixelBlock block = CDib::AllocatePixels(kLarge, false); }
    EXPECT_EQ(outer.kept(), 1);
}
#endif

}  // namespace
}  // namespace ombrel
