// A batch worker's large pixel block serves file after file: within a scope
// the last mapped block freed is handed out again (cleared when asked), a
// sparse or overlong one with its pages given back, one too short or unused
// for a whole file is unmapped, and outside a scope nothing is kept. A block
// handed out again with its pages still holds what was written into it,
// which a fresh mapping never does: that is how the tests tell the two
// apart; one whose pages were given back holds no memory (mincore).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/PixelBlockKept.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

TEST(PixelBlockKept, UnmapsOneTooShortBeforeMappingAnother) {
    const PixelBlockKept kept;
    markAndFree(kLarge);
    const CDib::PixelBlock other = CDib::AllocatePixels(2 * kLarge, /*zeroFill=*/false);
    ASSERT_TRUE(other);
    // Never two at once: the kept block went before the other was mapped.
    EXPECT_EQ(kept.keptBytes(), 0u);
    EXPECT_NE(other.get()[0], kMark);
}

// How many of the pages of [p, p + bytes) are in memory.
size_t residentPages(const void* p, size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> pages((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(p), bytes, pages.data()) != 0) return SIZE_MAX;
    size_t resident = 0;
    for (const unsigned char in : pages) resident += in & 1;
    return resident;
}

// A block freed sparse, or written beyond the bound, is kept without its
// pages: it costs no memory until the next picture writes it, and reads
// zeros to it however it is asked, as a fresh mapping does.
TEST(PixelBlockKept, KeepsASparseOrOverlongBlockWithItsPagesGivenBack) {
    struct Case {
        const char* what;
        int64_t bytes;  // the block freed first, written whole
        bool sparse;    // it was asked sparse
        bool nextSparse;
    };
    const int64_t overlong = int64_t{PixelBlockKept::kKeptBytesAtMost} + 1;
    const Case cases[] = {
        {"sparse, then sparse", kLarge, true, true},
        {"sparse, then not", kLarge, true, false},
        {"written beyond the bound, then not sparse", overlong, false, false},
        {"written beyond the bound, then sparse", overlong, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBlockKept kept;
        const uint8_t* address = nullptr;
        {
            CDib::PixelBlock block = CDib::AllocatePixels(c.bytes, /*zeroFill=*/true, c.sparse);
            ASSERT_TRUE(block);
            std::memset(block.get(), kMark, static_cast<size_t>(c.bytes));
            address = block.get();
        }
        ASSERT_GE(kept.keptBytes(), static_cast<size_t>(c.bytes));
        EXPECT_EQ(residentPages(address, kept.keptBytes()), 0u);  // past the bytes written too
        const CDib::PixelBlock next = CDib::AllocatePixels(c.bytes, /*zeroFill=*/false, c.nextSparse);
        ASSERT_TRUE(next);
        EXPECT_EQ(next.get(), address);
        EXPECT_EQ(kept.keptBytes(), 0u);
        EXPECT_TRUE(allZero(next.get(), c.bytes));
    }
}

// A sparse block takes the kept one, whose pages it gives back rather than
// clearing them (which would bring every page of it in), and its pages go
// back again when it is freed.
TEST(PixelBlockKept, ASparseAskTakesTheKeptBlockWithoutItsPages) {
    const PixelBlockKept kept;
    const uint8_t* address = nullptr;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(kLarge, /*zeroFill=*/false);
        ASSERT_TRUE(block);
        std::memset(block.get(), kMark, kLarge);
        address = block.get();
    }
    ASSERT_EQ(kept.keptBytes(), static_cast<size_t>(kLarge));
    {
        CDib::PixelBlock sparse = CDib::AllocatePixels(kLarge, /*zeroFill=*/true, /*sparse=*/true);
        ASSERT_TRUE(sparse);
        EXPECT_EQ(sparse.get(), address);
        EXPECT_EQ(kept.keptBytes(), 0u);
        EXPECT_EQ(residentPages(address, kLarge), 0u);
        EXPECT_TRUE(allZero(sparse.get(), kLarge));
        sparse.get()[kLarge / 2] = kMark;  // one row written
    }
    EXPECT_EQ(kept.keptBytes(), static_cast<size_t>(kLarge));
    EXPECT_EQ(residentPages(address, kLarge), 0u);
}

// A block asked zero-filled reads zeros wherever an earlier picture wrote,
// also past what the picture just before it asked.
TEST(PixelBlockKept, ClearsWhateverAnEarlierPictureWrote) {
    const PixelBlockKept kept;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(kLarge, /*zeroFill=*/false);
        ASSERT_TRUE(block);
        std::memset(block.get(), kMark, kLarge);
    }
    {
        CDib::PixelBlock shorter = CDib::AllocatePixels(kLarge / 2, /*zeroFill=*/true);
        ASSERT_TRUE(shorter);
        EXPECT_TRUE(allZero(shorter.get(), kLarge / 2));
    }
    const CDib::PixelBlock whole = CDib::AllocatePixels(kLarge, /*zeroFill=*/true);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(allZero(whole.get(), kLarge));
}

// The page-size advice of the mapping that holds `p` (its VmFlags in
// /proc/self/smaps): "hg" huge pages, "nh" small ones, "" neither or not
// found.
std::string pageAdviceAt(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (line.find(':') > line.find(' ') && range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (!inside || line.rfind("VmFlags:", 0) != 0) continue;
        std::istringstream flags(line.substr(8));
        for (std::string flag; flags >> flag;)
            if (flag == "hg" || flag == "nh") return flag;
        return "";
    }
    return "";
}

// A kept block handed out for the other kind takes its page size: with huge
// pages each row a sparse block's picture writes would cost 2 MiB.
TEST(PixelBlockKept, AKeptBlockTakesThePageSizeOfItsNextPicture) {
    const PixelBlockKept kept;
    const uint8_t* address = nullptr;
    {
        const CDib::PixelBlock dense = CDib::AllocatePixels(kLarge, /*zeroFill=*/true);
        ASSERT_TRUE(dense);
        address = dense.get();
        if (pageAdviceAt(address) != "hg") GTEST_SKIP() << "no huge page advice here";
    }
    {
        const CDib::PixelBlock sparse = CDib::AllocatePixels(kLarge, /*zeroFill=*/true, /*sparse=*/true);
        ASSERT_EQ(sparse.get(), address);
        EXPECT_EQ(pageAdviceAt(address), "nh");
    }
    const CDib::PixelBlock dense = CDib::AllocatePixels(kLarge, /*zeroFill=*/true);
    ASSERT_EQ(dense.get(), address);
    EXPECT_EQ(pageAdviceAt(address), "hg");
}

// What a quarter-turned photo's decode leaves unwritten in its sparse block
// (the rows left out, every row's padding) is zero as in a fresh block,
// though the kept block it is decoded into held another picture's bytes.
TEST(PixelBlockKept, ASparseDecodeIntoTheKeptBlockIsThatIntoAFreshOne) {
    test::TempDir dir;
    test::JpegFixture fixture = test::busy(1500, 1100, 3, 5);
    fixture.app1.push_back(test::exifOrientation(6));
    const std::string path = dir.write("turned.jpg", fixture.encode());
    JpegDecodeChoice choice;
    choice.part = [](int32_t, int32_t height, int32_t orientation) {
        JpegPart part;
        part.orientation = orientation;
        part.box = CropBox{3, 0, height - 5, 1500};  // an odd width: every row padded
        for (int64_t r = 0; r < part.box.height; ++r) part.rows.push_back(r % 10 == 0);
        return std::optional<JpegPart>(part);
    };
    const auto pixelsOf = [](const CDib& picture) {
        return std::vector<uint8_t>(picture.GetPixels(), picture.GetPixels() + picture.GetPixelBytes());
    };
    CDib fresh;
    ASSERT_TRUE(test::readJpegFile(fresh, path, choice).ok());
    ASSERT_NE(fresh.GetWidth() % 4, 0);
    const size_t blockBytes = static_cast<size_t>(fresh.GetPixelBytes());
    ASSERT_GE(blockBytes, size_t{4} << 20);  // mapped, not from the heap

    const PixelBlockKept kept;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(blockBytes, /*zeroFill=*/false);
        ASSERT_TRUE(block);
        std::memset(block.get(), kMark, blockBytes);
    }
    ASSERT_GE(kept.keptBytes(), blockBytes);
    CDib reused;
    ASSERT_TRUE(test::readJpegFile(reused, path, choice).ok());
    EXPECT_EQ(kept.keptBytes(), 0u);  // it took the kept block
    EXPECT_TRUE(pixelsOf(reused) == pixelsOf(fresh));
}

// Its mapping stays for a later large photo, its memory does not.
TEST(PixelBlockKept, ABlockNoFileTookGivesItsPagesBackAtTheNextFilesEnd) {
    PixelBlockKept kept;
    const uint8_t* address = nullptr;
    {
        CDib::PixelBlock block = CDib::AllocatePixels(kLarge, /*zeroFill=*/false);
        ASSERT_TRUE(block);
        std::memset(block.get(), kMark, kLarge);
        address = block.get();
    }
    kept.fileDone();  // freed during this file: kept for the next
    EXPECT_GT(residentPages(address, kLarge), 0u);
    kept.fileDone();  // a file that took no block
    EXPECT_EQ(kept.keptBytes(), static_cast<size_t>(kLarge));
    EXPECT_EQ(residentPages(address, kLarge), 0u);
    const CDib::PixelBlock next = CDib::AllocatePixels(kLarge, /*zeroFill=*/false);
    ASSERT_EQ(next.get(), address);
    EXPECT_TRUE(allZero(next.get(), kLarge));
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
