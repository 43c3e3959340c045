// The rows Resample reads: overwriting every other row with any bytes
// changes nothing, neither in the plain reading of the rules nor in the
// optimised samplers; and the set is tight where it matters (a large
// downscale reads one row in ten, not all).

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Pictures.h"
#include "ReferenceResampler.h"
#include "resample/ImageResizer.h"
#include "resample/SourceRowsRead.h"

namespace ombrel::test {
namespace {

constexpr int32_t kNoSampling = 0;  // a method code that samples nothing

// A copy of `picture` whose rows not in `read` hold `poison` (or random
// bytes when poison is negative).
void poisonUnreadRows(CDib& poisoned, const CDib& picture, const std::vector<bool>& read, int poison,
                      std::mt19937& rng) {
    // Start from a full copy, so the rows that count as read keep their exact bytes and only the
    // others change.
    poisoned.CopyFrom(&picture);
    const uint32_t stride = CDib::RowBytes(picture.GetWidth(), picture.GetBitCount());
    std::uniform_int_distribution<int> byte(0, 255);
    for (int32_t r = 0; r < picture.GetHeight(); ++r) {
        if (read[r]) continue;
        // Row r here is the r-th row in memory, the same numbering as the flags in `read`. The
        // offset is worked out in 64 bits, so tall pictures cannot overflow it, and the inner loop
        // overwrites the whole stride.
        uint8_t* row = poisoned.GetPixels() + int64_t{r} * stride;
        for (uint32_t i = 0; i < stride; ++i) row[i] = static_cast<uint8_t>(poison < 0 ? byte(rng) : poison);
    }
}

void expectUnreadRowsDoNotMatter(uint8_t bits, int32_t method, int32_t ws, int32_t hs, int32_t wd, int32_t hd,
                                 std::mt19937& rng) {
    // The trace adds bits, method and sizes to each failure reported below, which matters because
    // one test runs this function for over a thousand combinations.
    SCOPED_TRACE(testing::Message() << int(bits) << " bits, method " << method << ", " << ws << " x " << hs
                                    << " -> " << wd << " x " << hd);
    CDib picture;
    makeRandom(picture, ws, hs, bits, rng);
    const std::vector<bool> read = sourceRowsRead(ws, hs, wd, hd, bits, method);
    // poisonUnreadRows indexes `read` by every row of the picture, so a wrong length has to end
    // this case here. ASSERT only returns from this function; the caller goes on with its next
    // size.
    ASSERT_EQ(read.size(), static_cast<size_t>(hs));
    CDib expected;
    expected.CopyFrom(&picture);
    referenceResample(expected, wd, hd, method);
    // Black and white bytes pull a wrongly used row to either extreme, and random bytes catch what
    // a constant fill could hide, such as a row that already held that value.
    for (int poison : {0, 255, -1}) {
        CDib byReference;
        poisonUnreadRows(byReference, picture, read, poison, rng);
        CDib bySamplers;
        // Copy before the next call, because referenceResample works in place. Both ways of
        // resampling must start from the same poisoned bytes.
        bySamplers.CopyFrom(&byReference);
        referenceResample(byReference, wd, hd, method);
        expectSamePicture(byReference, expected);
        CImageResizer().Resample(bySamplers, wd, hd, method);
        expectSamePicture(bySamplers, expected);
    }
}

TEST(SourceRowsRead, UnreadRowsDoNotChangeTheResult) {
    // The fixed seed repeats the same sequence on each run. The generator is shared by reference,
    // so adding or moving a case changes the pictures and sizes of those after it.
    std::mt19937 rng(20261222);
    std::uniform_int_distribution<int32_t> smallSize(1, 40);
    // Whole-number scales (every row fraction 0), near-whole ones, growing,
    // unchanged sizes, one-pixel sides and empty targets.
    struct Size {
        int32_t ws, hs, wd, hd;
    } const sizes[] = {
        {6, 40, 3, 4},  {5, 40, 5, 10}, {7, 30, 4, 3},  {3, 41, 3, 4},  {4, 99, 3, 10}, {1, 30, 1, 7},
        {1, 30, 4, 3},  {9, 1, 4, 1},   {9, 1, 4, 5},   {5, 7, 5, 7},   {5, 7, 9, 7},   {6, 9, 11, 23},
        {3, 25, 0, 4},  {3, 25, 4, 0},  {7, 64, 3, 25}, {4, 1024, 3, 400},
    };
    // Four depths, four methods and 16 fixed plus 60 random sizes make 1216 calls, each with three
    // kinds of poison.
    for (uint8_t bits : {24, 8, 4, 1})
        for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic, kNoSampling}) {
            for (const Size& s : sizes) expectUnreadRowsDoNotMatter(bits, method, s.ws, s.hs, s.wd, s.hd, rng);
            for (int trial = 0; trial < 60; ++trial)
                expectUnreadRowsDoNotMatter(bits, method, smallSize(rng), smallSize(rng), smallSize(rng),
                                            smallSize(rng), rng);
        }
}

// The result is ascending, so the expected lists in the cases must be ascending too.
std::vector<int32_t> rowsOf(const std::vector<bool>& read) {
    std::vector<int32_t> rows;
    for (size_t r = 0; r < read.size(); ++r)
        if (read[r]) rows.push_back(static_cast<int32_t>(r));
    return rows;
}

// The expected rows follow from the scale. With the grid at the far end, 4 rows to 2 give 2 * (t +
// 1) - 1, that is 1 and 3; with it at the start, 7 rows to 3 give t * 7 / 3 rounded down, that is
// 0, 2 and 4. For bilinear 6 to 4 the step is 1.5: the anchors are 1, 2, 4 and 5, and the
// fractional ones, 1 and 4, also need rows 0 and 3.
TEST(SourceRowsRead, NamesTheRowsEachMethodSamples) {
    struct Case {
        const char* what;
        int32_t ws, hs, wd, hd;
        uint8_t bits;
        int32_t method;
        std::vector<int32_t> rows;
    } const cases[] = {
        {"nearest, grid at the far end", 4, 4, 2, 2, 24, kResampleNearest, {1, 3}},
        {"8 bits, grid at the far end", 4, 4, 2, 2, 8, kResampleBilinear, {1, 3}},
        {"4 bits, grid at the start", 4, 4, 2, 2, 4, kResampleBilinear, {0, 2}},
        {"1 bit, grid at the start", 7, 7, 3, 3, 1, kResampleBicubic, {0, 2, 4}},
        {"bilinear, whole scale: the rows before weigh 0", 6, 6, 3, 3, 24, kResampleBilinear, {1, 3, 5}},
        {"bilinear, half steps: anchor and the row before", 6, 6, 4, 4, 24, kResampleBilinear, {0, 1, 2, 3, 4, 5}},
        {"bilinear, 1 column: anchors only", 1, 6, 1, 4, 24, kResampleBilinear, {1, 2, 4, 5}},
        {"bicubic, whole scale: the other taps weigh 0", 6, 6, 3, 3, 24, kResampleBicubic, {1, 3, 5}},
        {"bicubic, half steps, edges clamped", 8, 8, 4, 3, 24, kResampleBicubic, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"no sampling at a new size", 6, 6, 3, 3, 24, kNoSampling, {}},
        {"no sampling at the same size", 6, 6, 6, 6, 24, kNoSampling, {0, 1, 2, 3, 4, 5}},
        {"empty target", 6, 6, 3, 0, 24, kResampleBilinear, {}},
        {"negative target: left as it is", 6, 3, -1, 3, 24, kResampleBilinear, {0, 1, 2}},
        {"16 bits: left as it is", 6, 3, 2, 2, 16, kResampleBilinear, {0, 1, 2}},
    };
    // EXPECT lets the remaining cases run after a failure, and `what` tells which one failed.
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(sourceRowsRead(c.ws, c.hs, c.wd, c.hd, c.bits, c.method)), c.rows) << c.what;
}

TEST(SourceRowsRead, LargeDownscaleReadsOneRowPerTargetRow) {
    // 4000 / 400 is exactly 10, so the neighbouring taps weigh 0 for each method and 400 rows are
    // enough. Further down, 1024 / 400 is 2.56, which leaves fractions that bring in more rows.
    for (int32_t method : {kResampleNearest, kResampleBilinear, kResampleBicubic})
        EXPECT_EQ(rowsOf(sourceRowsRead(6400, 4000, 300, 400, 24, method)).size(), 400u) << method;
    // An uneven scale reads the row before each anchor too.
    EXPECT_GT(rowsOf(sourceRowsRead(768, 1024, 300, 400, 24, kResampleBilinear)).size(), 400u);
    // Growing reads every row.
    EXPECT_EQ(rowsOf(sourceRowsRead(300, 400, 600, 1001, 24, kResampleBilinear)).size(), 400u);
}

}  // namespace
}  // namespace ombrel::test
