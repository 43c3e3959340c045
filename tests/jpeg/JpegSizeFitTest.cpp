// Fitting a JPEG file into a byte range: the quality search on sizes of any
// shape, and the files it makes from photo-like pictures (ranges in KB as a
// form gives them, workflow/FormSize.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "jpeg/JpegSizeFit.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"
#include "workflow/FormSize.h"

namespace ombrel {
namespace {

// The search on a table of sizes, one per quality 1..100.
struct SearchRun {
    QualitySearch search;
    // Qualities in the order the search asked for them, repeats included, so that a quality
    // encoded twice can be seen.
    std::vector<int> probed;
};

// Runs the search with a table lookup in place of an encoder: the size of quality q is at index q
// - 1. The lookup uses at(), so a probe outside the table throws instead of reading stray memory.
SearchRun runSearch(const std::vector<int64_t>& sizes, int64_t most) {
    SearchRun run;
    run.search = searchQuality(most, [&](int q) -> std::optional<int64_t> {
        run.probed.push_back(q);
        return sizes.at(size_t(q - 1));
    });
    return run;
}

// Checks what every search must give: quality q fits and q + 1 does not,
// both probed, or nothing when quality 1 does not fit; each quality probed
// once, all within 1..100.
void expectExactResult(const std::vector<int64_t>& sizes, int64_t most, const SearchRun& run) {
    const int q = run.search.quality;
    EXPECT_FALSE(run.search.failed);
    // The search's own count must agree with the calls the lambda saw.
    EXPECT_EQ(run.search.encodes, int(run.probed.size()));
    const std::set<int> unique(run.probed.begin(), run.probed.end());
    EXPECT_EQ(unique.size(), run.probed.size()) << "a quality was encoded twice";
    for (int p : run.probed) EXPECT_TRUE(p >= 1 && p <= 100) << p;
    // Quality 0 means that nothing fits. It has to be handled before the checks below, where
    // sizes[q - 1] would index before the table. Quality 1 must have been probed, since only its
    // encode can prove that nothing fits.
    if (q == 0) {
        EXPECT_GT(sizes[0], most);
        EXPECT_TRUE(unique.count(1));
        return;
    }
    // ASSERT rather than EXPECT, because q is used as an index from here on.
    ASSERT_TRUE(q >= 1 && q <= 100);
    EXPECT_LE(sizes[q - 1], most) << "quality " << q;
    EXPECT_TRUE(unique.count(q));
    // sizes[q] is the size of quality q + 1. Quality 100 has no neighbour above, and sizes[100]
    // would lie past the end.
    if (q < 100) {
        EXPECT_GT(sizes[q], most) << "quality " << q + 1;
        EXPECT_TRUE(unique.count(q + 1));
    }
}

// Sizes like a photo's: growing with the quality, steeply near 100.
std::vector<int64_t> photoLike(double base) {
    // The scale is the percentage libjpeg applies to its quantisation tables at a quality, and the
    // size is base divided by its square root. With a base of 1e6, quality 1 has scale 5000 and
    // gives 14142 bytes, quality 50 has scale 100 and gives 100000, quality 99 has scale 2 and
    // gives about 707106.
    std::vector<int64_t> sizes;
    for (int q = 1; q <= 100; ++q) {
        // At quality 100 the formula gives 0, whose logarithm is minus infinity. The floor of 1
        // keeps the size finite and equal to base.
        const double scale = std::max(q < 50 ? 5000.0 / q : 200.0 - 2.0 * q, 1.0);
        sizes.push_back(int64_t(base * std::exp2(-0.5 * std::log2(scale))));
    }
    return sizes;
}

TEST(SearchQuality, EndsOnAQualityThatFitsBelowOneThatDoesNot) {
    struct Case {
        std::string name;
        std::vector<int64_t> sizes;
        int64_t most;
        // These curves do not fall as the quality rises, so at most one quality can fit below a
        // neighbour that does not, and the test can name it.
        int quality;  // the one answer these sizes allow
    };
    std::vector<Case> cases;
    std::vector<int64_t> linear;
    for (int q = 1; q <= 100; ++q) linear.push_back(1000 * q);
    // Quality 41 takes 41000 bytes and quality 42 takes 42000, so 41500 falls between them. The
    // next case puts the limit on 41000 itself: a file of just the permitted size fits.
    cases.push_back({"linear, between two", linear, 41500, 41});
    cases.push_back({"linear, exactly one", linear, 41000, 41});
    cases.push_back({"linear, everything fits", linear, 100000, 100});
    cases.push_back({"linear, only quality 1", linear, 1999, 1});
    cases.push_back({"linear, nothing fits", linear, 999, 0});
    const std::vector<int64_t> photo = photoLike(1e6);
    // The limit is the size of quality q itself, so q fits with no byte to spare and q + 1 is too
    // large. The qualities chosen lie at both ends and around 50, where the scale formula changes.
    for (int q : {1, 2, 30, 49, 50, 51, 75, 88, 97, 98, 99, 100})
        cases.push_back({"photo-like, up to quality " + std::to_string(q), photo, photo[q - 1], q});
    cases.push_back({"photo-like, below quality 1", photo, photo[0] - 1, 0});
    std::vector<int64_t> flat(100, 5000);
    // With equal sizes the answer can only be 100 or 0: any quality in between would have a
    // neighbour above that fits as well.
    cases.push_back({"all the same size, fits", flat, 5000, 100});
    cases.push_back({"all the same size, too large", flat, 4999, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SearchRun run = runSearch(c.sizes, c.most);
        expectExactResult(c.sizes, c.most, run);
        EXPECT_EQ(run.search.quality, c.quality);
    }
}

// Such a curve can cross the limit several times, so more than one answer may be right. Only the
// rules in expectExactResult are checked, not a particular quality.
TEST(SearchQuality, SizesThatRiseAndFallStillGiveANeighbourPair) {
    // The fixed seed makes a failing trial repeatable; the trial number in the trace then
    // identifies it.
    std::mt19937 random(13);
    for (int trial = 0; trial < 300; ++trial) {
        // Photo-like sizes with bumps, or no order at all.
        std::vector<int64_t> sizes = photoLike(2e5 + 1000 * trial);
        // Every third trial scales each size by 0.5 to 1.5, which destroys the order; the others
        // by 0.97 to 1.03, which mostly disturbs close neighbours.
        std::uniform_real_distribution<double> bump(trial % 3 == 0 ? 0.5 : 0.97, trial % 3 == 0 ? 1.5 : 1.03);
        for (int64_t& s : sizes) s = int64_t(double(s) * bump(random));
        std::uniform_int_distribution<size_t> at(0, 99);
        // The limit is a size taken from the curve, shifted by -2 to +2 bytes: trial 0 gives -2,
        // trial 2 gives 0, trial 4 gives +2. Limits thus fall on a size and just beside it.
        const int64_t most = sizes[at(random)] + int64_t(trial % 5) - 2;
        SCOPED_TRACE("trial " + std::to_string(trial));
        expectExactResult(sizes, most, runSearch(sizes, most));
    }
}

TEST(SearchQuality, StopsAtAFailedEncode) {
    const std::vector<int64_t> sizes = photoLike(1e6);
    int calls = 0;
    const QualitySearch search = searchQuality(sizes[60], [&](int q) -> std::optional<int64_t> {
        // The first encode succeeds and the second fails, so the search already holds one usable
        // size when it has to stop.
        if (++calls == 2) return std::nullopt;
        return sizes[size_t(q - 1)];
    });
    EXPECT_TRUE(search.failed);
    // No quality is reported after a failure, even if the first encode fitted. The failed call
    // still counts as an encode.
    EXPECT_EQ(search.quality, 0);
    EXPECT_EQ(search.encodes, 2);
}

// The search with its encodes run ahead, on the same table, and what it
// asked for: each quality once at most.
struct AheadRun {
    QualitySearch search;
    // A multiset keeps repeats, which show when its size is compared with that of a set. The order
    // of the calls is lost, as it means nothing across threads.
    std::multiset<int> asked;
};

// Qualities start at 1, so the default failingQuality of 0 matches none and no encode fails.
AheadRun runAhead(const std::vector<int64_t>& sizes, int64_t most, int threads, int failingQuality = 0) {
    AheadRun run;
    // The lambda refers to this mutex and to run, both local, so searchQualityAhead must have no
    // call still running when it returns.
    std::mutex mutex;
    run.search = searchQualityAhead(most, threads, [&](int q) -> std::optional<int64_t> {
        {
            // The lambda may run on several threads at once and the multiset is shared, so the
            // insert is locked. The size table is only read and needs no lock.
            const std::lock_guard<std::mutex> lock(mutex);
            run.asked.insert(q);
        }
        if (q == failingQuality) return std::nullopt;
        return sizes.at(size_t(q - 1));
    });
    return run;
}

// Compares what the two searches must agree on. The speculative count is left out, because encodes
// made ahead exist only in the threaded search.
void expectSameSearch(const QualitySearch& ahead, const QualitySearch& oneByOne) {
    EXPECT_EQ(ahead.quality, oneByOne.quality);
    EXPECT_EQ(ahead.failed, oneByOne.failed);
    EXPECT_EQ(ahead.failedAt, oneByOne.failedAt);
    EXPECT_EQ(ahead.encodes, oneByOne.encodes);
}

TEST(SearchQualityAhead, EndsWhereTheSearchOneByOneEnds) {
    struct Curve {
        std::string name;
        std::vector<int64_t> sizes;
    };
    std::vector<Curve> curves;
    std::vector<int64_t> linear;
    for (int q = 1; q <= 100; ++q) linear.push_back(1000 * q);
    curves.push_back({"linear", linear});
    curves.push_back({"photo-like", photoLike(1e6)});
    curves.push_back({"all the same size", std::vector<int64_t>(100, 5000)});
    std::mt19937 random(29);
    for (int trial = 0; trial < 16; ++trial) {
        std::vector<int64_t> sizes = photoLike(2e5 + 5000 * trial);
        // Odd trials get the wide bumps of 0.5 to 1.5, even ones the slight bumps of 0.97 to 1.03.
        std::uniform_real_distribution<double> bump(trial % 2 ? 0.5 : 0.97, trial % 2 ? 1.5 : 1.03);
        for (int64_t& size : sizes) size = int64_t(double(size) * bump(random));
        curves.push_back({"bumpy " + std::to_string(trial), sizes});
    }
    // The reversed curve has its largest file at quality 1 and its smallest at 100, the opposite
    // of what a search on quality would expect.
    std::vector<int64_t> falling = photoLike(1e6);
    std::reverse(falling.begin(), falling.end());
    curves.push_back({"falling", falling});
    for (const Curve& curve : curves) {
        const auto [smallest, largest] = std::minmax_element(curve.sizes.begin(), curve.sizes.end());
        // Around the sizes of every seventh quality, and the high ones.
        std::set<int64_t> maxima{*smallest - 1, *largest + 1};
        // The index goes 0, 7, 14 up to 84, then 91, and from there one by one to 99: qualities 1,
        // 8, 15 to 85, then 92 to 100. Each size gives three limits, one byte below, equal and one
        // above. The set drops repeats, so the flat curve leaves just 4999, 5000 and 5001.
        for (size_t q = 0; q < curve.sizes.size(); q += q < 90 ? 7 : 1)
            maxima.insert({curve.sizes[q] - 1, curve.sizes[q], curve.sizes[q] + 1});
        for (const int64_t most : maxima) {
            const SearchRun oneByOne = runSearch(curve.sizes, most);
            for (const int threads : {2, 4, 7}) {
                SCOPED_TRACE(curve.name + ", at most " + std::to_string(most) + ", " + std::to_string(threads) +
                             " threads");
                const AheadRun ahead = runAhead(curve.sizes, most, threads);
                expectSameSearch(ahead.search, oneByOne.search);
                const std::set<int> once(ahead.asked.begin(), ahead.asked.end());
                EXPECT_EQ(once.size(), ahead.asked.size()) << "a quality was encoded twice";
                // Qualities encoded ahead may come on top, but each one the search one by one
                // needed must be among those asked for.
                for (const int q : oneByOne.probed) EXPECT_TRUE(once.count(q)) << q;
                // What was asked for beyond the search's own steps is the speculative part: 9
                // qualities asked for and 7 steps make 2.
                EXPECT_EQ(ahead.search.speculative, int(once.size()) - ahead.search.encodes);
            }
        }
    }
}

TEST(SearchQualityAhead, FailsWhereTheSearchOneByOneFailsAndOnlyThere) {
    const std::vector<int64_t> sizes = photoLike(1e6);
    // Limits that end the search at quality 41, at 90, and at 98 with one byte to spare.
    for (const int64_t most : {sizes[40], sizes[89], sizes[97] + 1}) {
        SCOPED_TRACE("at most " + std::to_string(most));
        const SearchRun oneByOne = runSearch(sizes, most);
        // A failed encode on the search's way ends it at that step.
        for (const int q : oneByOne.probed) {
            // The expected result comes from the plain search failing at the same quality. Up to q
            // it sees the same sizes as before, so it is certain to reach q.
            const QualitySearch failing = searchQuality(most, [&](int p) -> std::optional<int64_t> {
                if (p == q) return std::nullopt;
                return sizes[size_t(p - 1)];
            });
            ASSERT_TRUE(failing.failed);
            expectSameSearch(runAhead(sizes, most, 4, q).search, failing);
        }
        // One encoded ahead only, off the way, changes nothing.
        const AheadRun ahead = runAhead(sizes, most, 4);
        // Qualities asked for by the threaded run but absent from this set were encoded ahead
        // without being needed.
        const std::set<int> onTheWay(oneByOne.probed.begin(), oneByOne.probed.end());
        int offTheWay = 0;
        for (const int q : ahead.asked) {
            if (onTheWay.count(q)) continue;
            ++offTheWay;
            // Whether or not this second run asks for q again, a failure there must leave no trace
            // in the result.
            expectSameSearch(runAhead(sizes, most, 4, q).search, oneByOne.search);
        }
        // Without this the loop could pass having tested nothing, if no quality had been encoded
        // off the way.
        EXPECT_GT(offTheWay, 0);
    }
}

TEST(SearchQualityAhead, OneThreadIsTheSearchOneByOne) {
    const std::vector<int64_t> sizes = photoLike(1e6);
    const AheadRun ahead = runAhead(sizes, sizes[80], 1);
    const SearchRun oneByOne = runSearch(sizes, sizes[80]);
    expectSameSearch(ahead.search, oneByOne.search);
    // Built as a multiset too, so the same qualities must be asked for equally often, whatever
    // their order.
    EXPECT_EQ(ahead.asked, std::multiset<int>(oneByOne.probed.begin(), oneByOne.probed.end()));
    EXPECT_EQ(ahead.search.speculative, 0);
}

// A photo-like 24-bit picture: soft gradients and a lit oval, with mild
// noise, so that sizes behave as a portrait's do.
void portrait(CDib& dib, int32_t width, int32_t height, unsigned seed) {
    // ASSERT leaves only this function, not the calling test, and needs it to return void. That is
    // why the picture is filled through a reference.
    ASSERT_TRUE(dib.CreateBlank(width, height, 24));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    const int64_t stride = CDib::RowBytes(width, 24);
    for (int32_t y = 0; y < height; ++y) {
        // Rows are stored bottom up, so the top row, y = 0, is the last in memory. The stride
        // includes the padding at the end of each row.
        uint8_t* row = dib.GetPixels() + (height - 1 - y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            // Distances from the oval's centre in units of its radii, so that the sum of squares
            // is below 1 inside. At 295x413 the centre is (147.5, 165.2) and the radii are about
            // 98 and 118.
            const double dx = (x - width / 2.0) / (width / 3.0), dy = (y - height / 2.5) / (height / 3.5);
            const bool face = dx * dx + dy * dy < 1.0;
            // The oval fades from 200 at its centre to about 160 at the rim; the background
            // brightens from 60 at the top to nearly 180 at the bottom.
            const int light = face ? 200 - int(40 * (dx * dx + dy * dy)) : 60 + 120 * y / height;
            const int texture = int(12 * std::sin(x * 0.37 + seed) * std::cos(y * 0.21));
            // The channels are spread apart, upwards in the oval and downwards outside, so that
            // the picture has chroma to encode. The clamp is needed near the oval's centre: 200 +
            // 40 + noise 6 + texture 10 is 256, which would wrap to 0.
            for (int k = 0; k < 3; ++k)
                row[3 * x + k] = uint8_t(std::clamp(light + texture + noise(random) + (face ? 20 * k : -15 * k), 0, 255));
        }
    }
}

// A single encode with the settings used for fitting, as the yardstick for fitted files. The dpi
// must match that of the fit, since the density is written into the file.
EncodedJpeg encodeAt(CDib& picture, int quality, int dpi = 0) {
    EncodedJpeg e = encodeJpeg(picture, fittingSettings(quality, dpi));
    EXPECT_EQ(e.status, EncodeStatus::kDone);
    return e;
}

// Portraits of form sizes and the ranges forms ask of them.
struct PortraitCase {
    int32_t width, height;
    unsigned seed;
    int64_t minKb, maxKb;
};
// A minimum of 0 asks for no least size. Ranges such as 29-30 KB are narrow enough that two
// neighbouring qualities may lie on either side of them.
const PortraitCase kPortraitCases[] = {
    {295, 413, 1, 20, 50}, {295, 413, 2, 10, 30}, {295, 413, 3, 0, 40}, {413, 579, 4, 30, 60},
    {390, 567, 5, 15, 20}, {300, 400, 6, 29, 30}, {300, 400, 7, 0, 15}, {640, 480, 8, 40, 100},
};

TEST(FitJpegToRange, TheFileLiesInTheRangeAtTheHighestQualityThatFits) {
    for (const PortraitCase& c : kPortraitCases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.minKb) +
                     "-" + std::to_string(c.maxKb) + " KB");
        CDib picture;
        portrait(picture, c.width, c.height, c.seed);
        // The optional is dereferenced unchecked, so the table may hold only ranges that rangeOfKb
        // accepts.
        const ByteRange range = rangeOfKb(c.minKb, c.maxKb)->bytes;
        const FittedJpeg fitted = fitJpegToRange(picture, range);
        ASSERT_EQ(fitted.status, FitStatus::kDone);
        EXPECT_GE(int64_t(fitted.bytes.size()), range.least);
        EXPECT_LE(int64_t(fitted.bytes.size()), range.most);
        // The same file as one fixed-quality encode, padding aside; the next
        // quality up does not fit.
        const EncodedJpeg same = encodeAt(picture, fitted.quality);
        // Padding only adds bytes, so the plain encode and the padding must sum to the file's
        // size.
        EXPECT_EQ(int64_t(same.bytes.size()) + fitted.paddingBytes, int64_t(fitted.bytes.size()));
        if (fitted.paddingBytes == 0) {
            EXPECT_EQ(same.bytes, fitted.bytes);
        }
        // Only the next quality is checked. One further up could still fit where sizes fall with
        // the quality, and the search does not promise to find it.
        if (fitted.quality < 100) {
            EXPECT_GT(int64_t(encodeAt(picture, fitted.quality + 1).bytes.size()), range.most);
        }
        EXPECT_GE(fitted.encodes, 1);
    }
}

// Two fits must agree in the file and in how it was reached. As encodes is compared too, encodes
// run ahead on other threads must not be counted there.
void expectSameFile(const FittedJpeg& shared, const FittedJpeg& alone) {
    EXPECT_EQ(shared.status, alone.status);
    EXPECT_EQ(shared.encodeStatus, alone.encodeStatus);
    EXPECT_EQ(shared.quality, alone.quality);
    EXPECT_EQ(shared.paddingBytes, alone.paddingBytes);
    EXPECT_EQ(shared.smallestBytes, alone.smallestBytes);
    EXPECT_EQ(shared.encodes, alone.encodes);
    EXPECT_TRUE(shared.bytes == alone.bytes);
}

TEST(FitJpegToRange, EncodesOnSeveralThreadsGiveTheSameFile) {
    std::vector<PortraitCase> cases(std::begin(kPortraitCases), std::end(kPortraitCases));
    // The same portrait as the third case, but with a minimum above its size at quality 100, so
    // that padding is compared as well.
    cases.push_back({295, 413, 3, 200, 300});  // padded
    for (const PortraitCase& c : cases) {
        CDib picture;
        portrait(picture, c.width, c.height, c.seed);
        const ByteRange range = rangeOfKb(c.minKb, c.maxKb)->bytes;
        const FittedJpeg alone = fitJpegToRange(picture, range, 300);
        for (const int threads : {2, 4}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.minKb) +
                         "-" + std::to_string(c.maxKb) + " KB, " + std::to_string(threads) + " threads");
            expectSameFile(fitJpegToRange(picture, range, 300, threads), alone);
        }
    }
    // Too large even at quality 1, and a picture with nothing to encode.
    CDib picture;
    portrait(picture, 1200, 1600, 9);
    // One byte below the size at quality 1, so no quality fits. Both this encode and the fits
    // below use a dpi of 0; another density could not be compared byte for byte.
    const ByteRange tooSmall{0, int64_t(encodeAt(picture, 1).bytes.size()) - 1};
    expectSameFile(fitJpegToRange(picture, tooSmall, 0, 4), fitJpegToRange(picture, tooSmall));
    // A CDib without a bitmap: the threaded fit must report the same encode failure as the plain
    // one.
    CDib empty;
    expectSameFile(fitJpegToRange(empty, ByteRange{0, 50000}, 0, 4), fitJpegToRange(empty, ByteRange{0, 50000}));
}

// The first quality's encode made beforehand (as the picture's rows were
// filled) is taken in its place: the same file, one or several threads.
TEST(FitJpegToRange, TheFirstEncodeMadeBeforehandGivesTheSameFile) {
    for (const PortraitCase& c : kPortraitCases) {
        CDib picture;
        portrait(picture, c.width, c.height, c.seed);
        const ByteRange range = rangeOfKb(c.minKb, c.maxKb)->bytes;
        const FittedJpeg alone = fitJpegToRange(picture, range, 300);
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.minKb) +
                         "-" + std::to_string(c.maxKb) + " KB, " + std::to_string(threads) + " threads");
            // The encode handed over must have the quality the search probes first for this
            // maximum and the dpi of the fit, or its bytes would not be those the fit makes
            // itself. The comparison includes the number of encodes, so it counts like one made by
            // the search.
            const EncodedJpeg first = encodeJpeg(picture, fittingSettings(firstQualityProbed(range.most), 300));
            expectSameFile(fitJpegToRange(picture, range, 300, threads, first), alone);
        }
    }
}

// Tiny noisy pictures, whose files do not always grow with the quality: a
// quality up can make the file a byte or two smaller.
TEST(FitJpegToRange, SizesThatFallWithTheQualityGiveTheSameFileOnSeveralThreads) {
    int curvesThatFall = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        CDib picture;
        // Widths run from 8 to 40 and heights from 8 to 24 in steps of 8; seed 5 gives 8x24. Such
        // widths make 24-bit rows a multiple of 4 bytes, so the rows have no padding.
        ASSERT_TRUE(picture.CreateBlank(int32_t(8 + seed % 5 * 8), int32_t(8 + seed % 3 * 8), 24));
        std::mt19937 random(seed);
        for (int64_t i = 0; i < picture.GetPixelBytes(); ++i) picture.GetPixels()[i] = uint8_t(random());
        std::vector<int64_t> sizes;
        // The whole curve is encoded first, since only pictures whose size drops somewhere are of
        // use here.
        for (int q = 1; q <= 100; ++q) sizes.push_back(int64_t(encodeAt(picture, q).bytes.size()));
        bool falls = false;
        for (size_t q = 1; q < sizes.size(); ++q) falls = falls || sizes[q] < sizes[q - 1];
        if (!falls) continue;
        ++curvesThatFall;
        // Each distinct size on the curve serves once as the limit, so the search has to decide at
        // every step of the curve, the falling ones included.
        for (const int64_t most : std::set<int64_t>(sizes.begin(), sizes.end())) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", at most " + std::to_string(most));
            const ByteRange range{0, most};
            expectSameFile(fitJpegToRange(picture, range, 0, 4), fitJpegToRange(picture, range));
        }
    }
    // Guards against a test that skipped all its pictures and so compared nothing.
    EXPECT_GT(curvesThatFall, 0);
}

TEST(FitJpegToRange, PadsUpToTheMinimumWhenEvenQuality100IsSmaller) {
    test::TempDir dir;
    CDib flat;
    ASSERT_TRUE(flat.CreateBlank(295, 413, 24));
    std::memset(flat.GetPixels(), 128, size_t(flat.GetPixelBytes()));
    const EncodedJpeg best = encodeAt(flat, 100);
    // 20480 bytes are 20 KB, the lowest minimum in the list below, so each of the ranges needs
    // padding.
    ASSERT_LT(best.bytes.size(), 20480u);
    // Where both ends are equal, as in 50-50, only one size is allowed and the padding must hit it
    // to the byte.
    for (const auto& [minKb, maxKb] : {std::pair{20, 50}, std::pair{50, 50}, std::pair{30, 30}, std::pair{100, 200}}) {
        SCOPED_TRACE(std::to_string(minKb) + "-" + std::to_string(maxKb));
        const ByteRange range = rangeOfKb(minKb, maxKb)->bytes;
        const FittedJpeg fitted = fitJpegToRange(flat, range);
        ASSERT_EQ(fitted.status, FitStatus::kDone);
        EXPECT_EQ(fitted.quality, 100);
        // Padding stops at the minimum and does not go on towards the maximum.
        EXPECT_EQ(int64_t(fitted.bytes.size()), range.least);
        EXPECT_EQ(fitted.paddingBytes, range.least - int64_t(best.bytes.size()));
        // The pixels are those of quality 100.
        CDib padded, unpadded;
        // Both files are decoded and their pixels compared, which shows that the padding stays
        // outside the image data.
        test::readJpegFile(padded, dir.write("padded.jpg", fitted.bytes));
        test::readJpegFile(unpadded, dir.write("best.jpg", best.bytes));
        ASSERT_TRUE(padded.IsValid());
        ASSERT_TRUE(unpadded.IsValid());
        EXPECT_EQ(0, std::memcmp(padded.GetPixels(), unpadded.GetPixels(), size_t(unpadded.GetPixelBytes())));
    }
}

TEST(FitJpegToRange, SaysWhenEvenQuality1IsTooLarge) {
    CDib picture;
    portrait(picture, 1200, 1600, 9);
    const int64_t smallest = int64_t(encodeAt(picture, 1).bytes.size());
    // One byte under the smallest possible file. The result then carries no bytes and quality 0,
    // but tells the smallest size, so a caller can say what would have been needed.
    const FittedJpeg fitted = fitJpegToRange(picture, ByteRange{0, smallest - 1});
    EXPECT_EQ(fitted.status, FitStatus::kCannotFit);
    EXPECT_EQ(fitted.smallestBytes, smallest);
    EXPECT_TRUE(fitted.bytes.empty());
    EXPECT_EQ(fitted.quality, 0);
    // One byte more and quality 1 is the answer.
    const FittedJpeg justFits = fitJpegToRange(picture, ByteRange{0, smallest});
    EXPECT_EQ(justFits.status, FitStatus::kDone);
    EXPECT_EQ(justFits.quality, 1);
}

TEST(FitJpegToRange, AnUnusablePictureFailsToEncode) {
    CDib empty;
    const FittedJpeg fitted = fitJpegToRange(empty, ByteRange{0, 50000});
    // Kept apart from kCannotFit: here no size was ever measured, and encodeStatus gives the
    // reason.
    EXPECT_EQ(fitted.status, FitStatus::kEncodeFailed);
    EXPECT_EQ(fitted.encodeStatus, EncodeStatus::kNotEncodable);
    EXPECT_TRUE(fitted.bytes.empty());
}

TEST(FittingSettings, BaselineHalvedChromaJfifWithTheDensityAndNoOtherMarker) {
    test::TempDir dir;
    CDib picture;
    portrait(picture, 295, 413, 11);
    // A dpi of 0 stands for no density given.
    for (int dpi : {0, 300, 72}) {
        SCOPED_TRACE("dpi " + std::to_string(dpi));
        const FittedJpeg fitted = fitJpegToRange(picture, rangeOfKb(20, 50)->bytes, dpi);
        ASSERT_EQ(fitted.status, FitStatus::kDone);
        const test::FileFacts facts = test::factsOf(dir.write("fit.jpg", fitted.bytes));
        EXPECT_FALSE(facts.progressive);
        EXPECT_FALSE(facts.arithmetic);
        EXPECT_TRUE(facts.jfif);
        // The JFIF header counts as one marker. Padding of 4 bytes or more is a comment segment
        // and adds another, while 1 to 3 bytes are fill bytes and add none. One segment is enough,
        // as the file stays within 50 KB.
        EXPECT_EQ(facts.markers, 1 + (fitted.paddingBytes >= 4 ? 1 : 0));
        // The first component, luma, is sampled 2 by 2 against 1 for the chroma components, which
        // halves the chroma in both directions.
        EXPECT_EQ(facts.sampling[0][0], 2);
        EXPECT_EQ(facts.sampling[0][1], 2);
        EXPECT_EQ(facts.sampling[1][0], 1);
        EXPECT_EQ(facts.sampling[2][1], 1);
        // In JFIF, unit 1 means dots per inch. Unit 0 means no unit, and the densities of 1 and 1
        // then only state square pixels.
        EXPECT_EQ(facts.densityUnit, dpi > 0 ? 1 : 0);
        EXPECT_EQ(facts.xDensity, dpi > 0 ? dpi : 1);
        EXPECT_EQ(facts.yDensity, dpi > 0 ? dpi : 1);
        // Optimised tables: smaller than the standard ones at the same quality.
        JpegSettings standard = fittingSettings(fitted.quality, dpi);
        // Only the Huffman flag differs from the fitted settings, so a difference in size comes
        // from the tables alone.
        standard.optimiseHuffman = false;
        // Padding is subtracted first, as it says nothing about how well the picture was
        // compressed.
        EXPECT_LT(fitted.bytes.size() - size_t(fitted.paddingBytes), encodeJpeg(picture, standard).bytes.size());
    }
}

}  // namespace
}  // namespace ombrel
