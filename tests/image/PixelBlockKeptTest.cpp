// A batch worker's large pixel block serves file after file: within a scope
// the last mapped block freed is handed out again (cleared when asked), a
// sparse one never is, one too short or unused for a whole file is given
// back, and outside a scope nothing is kept. A block handed out again still
// holds what was written into it, which a fresh mapping never does: that is
// how the tests tell the two apart.

#include <gtest/gtest.h>

#include <cstring>

#include "image/Dib.h"
#include "image/PixelBlockKept.h"

namespace ombrel {
namespace {

#if defined(__linux__)
constexpr int64_t kLarge = int64_t{8} << 20;  // mapped, not from the heap
constexpr uint8_t kMark = 0xAB;

bool allZero(const uint8_t* p, int64_t bytes) {
    for (int64_t i = 0; i < bytes; ++i)
        if (p[i] != 0) return false;
    return true;
}

// A block of `bytes`, its first byte marked, freed at once.
void markAndFree(int64_t bytes, bool sparse = false) {
    CDib::PixelBlock block = CDib::AllocatePixels(bytes, /*zeroFill=*/true, sparse);
    ASSERT_TRUE(block);
    block.get()[0] = kMark;
}

// Whether a block of `bytes` asked as it is (not cleared) is the one marked.
bool nextIsTheMarkedOne(int64_t bytes) {
    const CDib::PixelBlock block = CDib::AllocatePixels(bytes, /*zeroFill=*/false);
    return block && block.get()[0] == kMark;
}

TEST(PixelBlockKept, HandsTheFreedBlockOutAgainClearedWhenAsked) {
    const PixelBlockKept kept;
    markAndFree(kLarge);
    EXPECT_EQ(kept.keptBytes(), static_cast<size_t>(kLarge));
    {
        const CDib::PixelBlock again = CDib::AllocatePixels(kLarge - 4096, /*zeroFill=*/true);
        ASSERT_TRUE(again);
        EXPECT_TRUE(allZero(again.get(), kLarge - 4096));
        EXPECT_EQ(kept.keptBytes(), 0u);
        again.get()[0] = kMark;
    }
    EXPECT_TRUE(nextIsTheMarkedOne(kLarge));  // not cleared: its caller writes every byte
}

TEST(PixelBlockKept, GivesBackWhatNoPictureCanTake) {
    struct Case {
        const char* what;
        int64_t kept;     // the block freed first
        bool keptSparse;  // it was asked sparse
        int64_t next;     // the block asked next, not sparse, not cleared
    };
    const Case cases[] = {
        {"a sparse block is not kept", kLarge, true, kLarge},
        {"one too short is not handed out", kLarge, false, 2 * kLarge},
        {"one longer than the bound is not kept", int64_t{PixelBlockKept::kKeptBytesAtMost} + 1, false, kLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBlockKept kept;
        markAndFree(c.kept, c.keptSparse);
        EXPECT_FALSE(nextIsTheMarkedOne(c.next));
    }
}

TEST(PixelBlockKept, AShortOrSparseAskGivesTheKeptBlockBackFirst) {
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "too long");
        const PixelBlockKept kept;
        markAndFree(kLarge);
        const CDib::PixelBlock other = CDib::AllocatePixels(sparse ? kLarge : 2 * kLarge, true, sparse);
        ASSERT_TRUE(other);
        // Never two at once: the kept block went before the other was mapped.
        EXPECT_EQ(kept.keptBytes(), 0u);
    }
}

TEST(PixelBlockKept, ABlockNoFileTookIsGivenBackAtTheNextFilesEnd) {
    PixelBlockKept kept;
    markAndFree(kLarge);
    kept.fileDone();  // freed during this file: kept for the next
    EXPECT_EQ(kept.keptBytes(), static_cast<size_t>(kLarge));
    kept.fileDone();  // a file that took no block
    EXPECT_EQ(kept.keptBytes(), 0u);
    EXPECT_FALSE(nextIsTheMarkedOne(kLarge));
}

TEST(PixelBlockKept, NothingIsKeptOutsideAScopeAndAnInnerOneEndsWithItsBlock) {
    markAndFree(kLarge);
    EXPECT_FALSE(nextIsTheMarkedOne(kLarge));
    const PixelBlockKept outer;
    {
        const PixelBlockKept inner;
        markAndFree(kLarge);
        EXPECT_EQ(inner.keptBytes(), static_cast<size_t>(kLarge));
    }
    EXPECT_EQ(outer.keptBytes(), 0u);
    markAndFree(kLarge);
    EXPECT_EQ(outer.keptBytes(), static_cast<size_t>(kLarge));
}
#endif

}  // namespace
}  // namespace ombrel
