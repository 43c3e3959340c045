// Rows fed in parts, each part from a decoder of its own, against one pass
// of one decoder: the same target, byte for byte, for every layout, box and
// order of the rows, wherever the parts are split; and damage anywhere in
// the data is found by the last part, which reads it to its end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "image/ByteSource.h"
#include "image/Dib.h"
#include "image/RowSource.h"
#include "readers/FormatReaders.h"
#include "resample/ImageResizer.h"
#include "resample/ResamplePlan.h"
#include "resample/RowResampler.h"
#include "support/JpegFixtures.h"
#include "workflow/RowFeed.h"

namespace ombrel {
namespace {

// Fills the same target in one pass of one decoder and in parts, each with a decoder of its own
// over the same bytes, and compares the two. feedBox does both: it opens a decoder per part, plans
// the resampling once, gives each decoder a feed and a resampler over one shared target block,
// then runs them. The splits come from partBoundaries through chosenSplits, with more added by
// splitsOf. The tests hold the parts to the one-pass result for sound and damaged data and for a
// part made on a thread; the last one checks how many parts partsThatPay allows.
struct Box {
    const char* name;
    // Works the box out from the stored sides: first row, row count, first column, column count,
    // mirroring, row order. A picture 96 wide and 300 high gives the inner mirrored box 150 rows
    // from row 60 and 48 columns from column 13. The divisions round down, so a side of 1 gives a
    // count of 0 and the caller has to expect an empty box.
    StoredBox (*of)(int32_t width, int32_t height);
};

// The boxes an upright, mirrored or half-turned conversion reads, whole or
// a part away from every edge.
const Box kBoxes[] = {
    {"whole, as stored", [](int32_t w, int32_t h) { return StoredBox{0, h, 0, w, false, RowOrder::kTopFirst}; }},
    {"whole, half turned",
     [](int32_t w, int32_t h) { return StoredBox{0, h, 0, w, true, RowOrder::kBottomFirst}; }},
    {"inner part, mirrored",
     [](int32_t w, int32_t h) { return StoredBox{h / 5, h / 2, w / 7, w / 2, true, RowOrder::kTopFirst}; }},
    {"inner part, flipped",
     [](int32_t w, int32_t h) { return StoredBox{h / 3, h / 2, w / 4, w / 2, false, RowOrder::kBottomFirst}; }},
};

struct Target {
    int32_t width, height;
};

// A file's rows, opened as the plain conversion opens them.
struct OpenedRows {
    // Declared before rows, so it is destroyed after it. The pair lives on the heap, so both keep
    // their addresses while the vector that holds the pairs grows.
    CDib header;
    std::unique_ptr<RowSource> rows;
};

std::unique_ptr<OpenedRows> openRows(const MemoryBytes& bytes) {
    auto opened = std::make_unique<OpenedRows>();
    if (!openJpegRows(opened->header, bytes, opened->rows).ok()) return nullptr;
    return opened;
}

struct Fed {
    bool opened = false;  // a file of many scans that ends early is refused as it opens
    bool done = false;
    ReadOutcome failure;  // when not done: the failing source's
    size_t failedPart = 0;
    std::vector<uint8_t> target;
};

// Fills a target of `target`'s size from the box, in one pass where
// `boundaries` is empty, else in boundaries.size() + 1 parts.
Fed feedBox(const std::vector<uint8_t>& file, const Box& boxOf, Target target, int method,
            const std::vector<int32_t>& boundaries) {
    const MemoryBytes bytes(file.data(), file.size());
    std::vector<std::unique_ptr<OpenedRows>> opened;
    Fed fed;
    // One more decoder than boundaries: {3, 9} opens three, and an empty list opens one.
    for (size_t i = 0; i <= boundaries.size(); ++i) {
        opened.push_back(openRows(bytes));
        // Leaves opened false and the target empty, which tells this apart from a read that failed
        // later.
        if (!opened.back()) return fed;
    }
    fed.opened = true;
    const CDib& header = opened.back()->header;
    const StoredBox box = boxOf.of(header.GetWidth(), header.GetHeight());
    const ResamplePlan plan = planResample(static_cast<int32_t>(box.columnCount), box.rowCount, 24, target.width,
                                           target.height, method);
    if (plan.step != ResampleStep::kSample) {
        ADD_FAILURE() << "no sampling to test";
        return fed;
    }
    const size_t stride = CDib::RowBytes(target.width, 24);
    // Both runs start from the same filler, so bytes that neither writes, such as row padding,
    // compare equal, while a row that only one of them misses still shows. The vector must not be
    // resized after this, because the rows below point into it.
    fed.target.assign(stride * static_cast<size_t>(target.height), 0xA5);
    const TargetRows rows{fed.target.data(), target.width, target.height, stride};
    // parts keeps raw pointers to these objects. Each is held by a unique_ptr, so a growing vector
    // does not move it, and being declared after opened they are destroyed before the sources they
    // read from.
    std::vector<std::unique_ptr<RowFeed>> feeds;
    std::vector<std::unique_ptr<RowResampler>> resamplers;
    std::vector<FeedPart> parts;
    for (const std::unique_ptr<OpenedRows>& part : opened) {
        feeds.push_back(std::make_unique<RowFeed>(*part->rows, part->header, box, 24));
        // The feed comes before its resampler, which has to be told the feed's slot size and row
        // offset. The plan and the target rows are the same for every part; the boundaries alone
        // decide which steps a part fills.
        resamplers.push_back(
            std::make_unique<RowResampler>(plan, box.order, rows, feeds.back()->slotBytes(), feeds.back()->rowOffset()));
        parts.push_back({feeds.back().get(), resamplers.back().get(), {}});
    }
    if (boundaries.empty()) {
        fed.done = parts[0].feed->run(*parts[0].resampler);
    } else {
        const PartsRead read = feedInParts(parts, boundaries);
        fed.done = read.done;
        fed.failedPart = read.failed;
    }
    // Each source keeps its own failure, so it has to be asked of the part that failed; after one
    // pass that is part 0.
    if (!fed.done) fed.failure = opened[fed.failedPart]->rows->failure();
    return fed;
}

// The splits to try for a target of `steps` steps: each one step for two
// parts, a spread of pairs for three, and partBoundaries' own for two to
// four parts.
std::vector<std::vector<int32_t>> splitsOf(int32_t steps, const std::vector<std::vector<int32_t>>& chosen) {
    std::vector<std::vector<int32_t>> splits = chosen;
    for (int32_t s = 1; s < steps; ++s) splits.push_back({s});
    // For 13 steps this gives eight pairs: 1 with 2, 6 and 10, 4 with 5 and 9, 7 with 8 and 12,
    // and 10 with 11. For 3 steps it gives {1, 2} alone.
    for (int32_t a = 1; a < steps; a += 3)
        for (int32_t b = a + 1; b < steps; b += 4) splits.push_back({a, b});
    // With 3 steps this would be {1, 2, 2}, which leaves a part without steps.
    if (steps > 3) splits.push_back({1, 2, steps - 1});
    return splits;
}

std::vector<std::vector<int32_t>> chosenSplits(const std::vector<uint8_t>& file, const Box& boxOf, Target target,
                                               int method) {
    const MemoryBytes bytes(file.data(), file.size());
    const std::unique_ptr<OpenedRows> opened = openRows(bytes);
    if (!opened) {
        ADD_FAILURE() << "not opened";
        return {};
    }
    const StoredBox box = boxOf.of(opened->header.GetWidth(), opened->header.GetHeight());
    const ResamplePlan plan = planResample(static_cast<int32_t>(box.columnCount), box.rowCount, 24, target.width,
                                           target.height, method);
    std::vector<uint8_t> block(CDib::RowBytes(target.width, 24) * static_cast<size_t>(target.height));
    const RowResampler resampler(plan, box.order,
                                 {block.data(), target.width, target.height, CDib::RowBytes(target.width, 24)});
    std::vector<std::vector<int32_t>> chosen;
    for (int32_t parts = 2; parts <= 4; ++parts) {
        const std::vector<int32_t> boundaries = partBoundaries(resampler, box, opened->header.GetWidth(), opened->header.GetHeight(), parts);
        EXPECT_LE(boundaries.size(), static_cast<size_t>(parts - 1));
        for (size_t i = 0; i < boundaries.size(); ++i) {
            // Strictly rising and strictly between 0 and the step count, so that every part has at
            // least one step.
            EXPECT_GT(boundaries[i], i == 0 ? 0 : boundaries[i - 1]);
            EXPECT_LT(boundaries[i], resampler.stepCount());
        }
        // feedBox takes an empty list as one pass, so trying it would only compare one pass with
        // itself.
        if (!boundaries.empty()) chosen.push_back(boundaries);
    }
    return chosen;
}

std::string named(const std::vector<int32_t>& boundaries) {
    std::string name = "parts from steps";
    for (int32_t b : boundaries) name += " " + std::to_string(b);
    return name;
}

TEST(RowFeedTest, PartsSplitAnywhereGiveTheTargetOfOnePass) {
    std::vector<test::NamedFixture> layouts = test::rowLayouts();
    // At 16 lines to a 4:2:0 block row, 300 lines make 19 block rows, so the parts of a split can
    // start many block rows apart.
    layouts.push_back({"4:2:0, many block rows", test::busy(96, 300, 3, 61)});
    for (const test::NamedFixture& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<uint8_t> file = layout.fixture.encode();
        ASSERT_FALSE(file.empty());
        const MemoryBytes bytes(file.data(), file.size());
        const std::unique_ptr<OpenedRows> opened = openRows(bytes);
        ASSERT_TRUE(opened);
        for (const Box& box : kBoxes) {
            const StoredBox stored = box.of(opened->header.GetWidth(), opened->header.GetHeight());
            if (stored.columnCount < 1 || stored.rowCount < 1) continue;
            for (int method : {kResampleNearest, kResampleBilinear, kResampleBicubic})
                for (Target target : {Target{9, 13}, Target{5, 3}}) {
                    SCOPED_TRACE(testing::Message() << box.name << ", method " << method << ", " << target.width
                                                    << " x " << target.height);
                    const Fed one = feedBox(file, box, target, method, {});
                    ASSERT_TRUE(one.done);
                    for (const std::vector<int32_t>& split :
                         splitsOf(target.height, chosenSplits(file, box, target, method))) {
                        SCOPED_TRACE(named(split));
                        const Fed parts = feedBox(file, box, target, method, split);
                        ASSERT_TRUE(parts.done);
                        EXPECT_EQ(parts.target, one.target);
                    }
                }
        }
    }
}

// Damage near the start is in the first part's rows, near the end in the
// last's; the last part entropy-decodes all of them and refuses the file as
// one pass does.
TEST(RowFeedTest, DamageAnywhereIsFoundByTheLastPartAsByOnePass) {
    std::vector<test::DamageCase> cases = test::damageNearTheEnd(64, 96);
    const std::vector<uint8_t> sound = test::busy(64, 96, 3, 62).encode();
    const size_t scan = test::scanDataStart(sound);
    ASSERT_GT(scan, 0u);
    // With scan data from byte 600 of a 3600-byte file, these would be bytes 620 and 1600. Each
    // position gives two cases: a file that ends there, and one of full length with a stray marker
    // written over two of its bytes.
    for (size_t at : {scan + 20, scan + (sound.size() - scan) / 3}) {
        cases.push_back({"cut at byte " + std::to_string(at), {sound.begin(), sound.begin() + at}, false});
        test::DamageCase marker{"a marker at byte " + std::to_string(at), sound, false};
        marker.bytes[at] = 0xFF;
        marker.bytes[at + 1] = 0xD3;  // RST3 where none belongs
        cases.push_back(marker);
    }
    for (const test::DamageCase& c : cases)
        for (const Box& box : {kBoxes[0], kBoxes[2]}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << box.name);
            const Fed one = feedBox(c.bytes, box, {9, 13}, kResampleBilinear, {});
            EXPECT_EQ(one.done, c.valid);
            if (!one.opened) continue;
            for (const std::vector<int32_t>& split :
                 std::vector<std::vector<int32_t>>{{1}, {6}, {12}, {3, 9}, {1, 2, 12}}) {
                SCOPED_TRACE(named(split));
                const Fed parts = feedBox(c.bytes, box, {9, 13}, kResampleBilinear, split);
                ASSERT_TRUE(parts.opened);
                ASSERT_EQ(parts.done, one.done);
                if (one.done) {
                    EXPECT_EQ(parts.target, one.target);
                    continue;
                }
                // split.size() is the index of the last part: {3, 9} makes three parts, and the
                // failure must come from part 2.
                EXPECT_EQ(parts.failedPart, split.size());
                EXPECT_EQ(parts.failure.status, one.failure.status);
            }
        }
}

// A part made on its own thread (its decoder opened there) gives the rows
// of one made before; one that cannot be made fails the read, once the
// last part has read the data to its end.
TEST(RowFeedTest, APartMadeOnItsThreadFillsItsStepsOrFailsTheRead) {
    const std::vector<uint8_t> file = test::busy(64, 96, 3, 67).encode();
    const MemoryBytes bytes(file.data(), file.size());
    const Target target{9, 13};
    const Fed one = feedBox(file, kBoxes[0], target, kResampleBilinear, {});
    ASSERT_TRUE(one.done);
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made" : "not made");
        std::unique_ptr<OpenedRows> first = openRows(bytes), last = openRows(bytes);
        ASSERT_TRUE(first && last);
        const StoredBox box = kBoxes[0].of(64, 96);
        const ResamplePlan plan = planResample(64, 96, 24, target.width, target.height, kResampleBilinear);
        const size_t stride = CDib::RowBytes(target.width, 24);
        std::vector<uint8_t> block(stride * static_cast<size_t>(target.height), 0xA5);
        const TargetRows rows{block.data(), target.width, target.height, stride};
        RowFeed firstFeed(*first->rows, first->header, box, 24), lastFeed(*last->rows, last->header, box, 24);
        RowResampler firstResampler(plan, box.order, rows, firstFeed.slotBytes(), firstFeed.rowOffset());
        RowResampler lastResampler(plan, box.order, rows, lastFeed.slotBytes(), lastFeed.rowOffset());
        std::vector<FeedPart> parts(2);
        bool madeOnAThread = false;
        const std::thread::id here = std::this_thread::get_id();
        // Fills in the part in both runs, so that the returned value alone tells feedInParts
        // whether it can be used. The feed and the resampler stay owned by the test and outlive
        // the read.
        parts[0].make = [&](FeedPart& part) {
            madeOnAThread = std::this_thread::get_id() != here;
            part.feed = &firstFeed;
            part.resampler = &firstResampler;
            return made;
        };
        parts[1] = {&lastFeed, &lastResampler, {}};
        const PartsRead read = feedInParts(parts, {7});
        EXPECT_TRUE(madeOnAThread);
        EXPECT_EQ(read.done, made);
        // When the first part is not made, its steps have no source, so only the failure is
        // checked, and it must name part 0 rather than the last part.
        if (made)
            EXPECT_EQ(block, one.target);
        else
            EXPECT_EQ(read.failed, 0u);
    }
}

TEST(RowFeedTest, PartsPayOnlyForLargePicturesWhoseRowsPassCheaply) {
    struct Case {
        const char* name;
        test::JpegFixture fixture;
        int32_t most;
        int32_t parts;
    };
    // It has the same sides as the case that gets two parts, so only the progressive coding can
    // account for its single part.
    test::JpegFixture progressive = test::busy(1280, 960, 3, 63);
    progressive.progressive = true;
    // In pixels, 1,000,000 gets one part, 1,228,800 gets two and 3,276,800 gets three when the
    // limit is 4. The largest size also shows the limit at work: 3 still allows three parts, 2
    // brings them down to two.
    const Case cases[] = {
        {"small", test::busy(1000, 1000, 3, 64), 4, 1},
        {"past a megapixel", test::busy(1280, 960, 3, 65), 4, 2},
        {"past three", test::busy(2048, 1600, 3, 66), 4, 3},
        {"past three, three cores", test::busy(2048, 1600, 3, 66), 3, 3},
        {"past three, two cores", test::busy(2048, 1600, 3, 66), 2, 2},
        {"progressive", progressive, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = c.fixture.encode();
        const MemoryBytes bytes(file.data(), file.size());
        const std::unique_ptr<OpenedRows> opened = openRows(bytes);
        ASSERT_TRUE(opened);
        const int32_t w = opened->header.GetWidth(), h = opened->header.GetHeight();
        const ResamplePlan plan = planResample(w, h, 24, 300, 400, kResampleBilinear);
        std::vector<uint8_t> block(CDib::RowBytes(300, 24) * 400);
        const RowResampler resampler(plan, RowOrder::kTopFirst, {block.data(), 300, 400, CDib::RowBytes(300, 24)});
        EXPECT_EQ(partsThatPay(*opened->rows, opened->header, resampler, c.most), c.parts);
    }
}

}  // namespace
}  // namespace ombrel
