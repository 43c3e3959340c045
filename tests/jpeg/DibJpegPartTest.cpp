// Reading only a box of a JPEG file, turned upright: the record is byte for
// byte what reading the whole file at the same scale and then turning and
// cutting it (CDib::TurnAndCropTo) gives, for boxes at every edge and at odd
// offsets, every orientation, every layout of the chroma, DCT-scaled and not,
// with every row or only some, also when its rows go to buffers of the
// caller's instead of a block; and a damaged file fails as a full read does.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// The files: every row layout, and wider ones, where a box leaves whole
// blocks of columns out on either side.
std::vector<test::NamedFixture> layouts() {
    std::vector<test::NamedFixture> files = test::rowLayouts();
    files.push_back({"wide 4:2:0", test::busy(203, 75, 3, 31)});
    test::NamedFixture full{"wide 4:4:4", test::busy(190, 61, 3, 32)};
    full.fixture.fullChroma = true;
    files.push_back(full);
    test::NamedFixture across{"wide 4:2:2", test::busy(211, 50, 3, 33)};
    across.fixture.lumaSampling[0] = 2;
    across.fixture.lumaSampling[1] = 1;
    files.push_back(across);
    test::NamedFixture quarter{"wide 4:1:0", test::busy(230, 40, 3, 34)};
    quarter.fixture.lumaSampling[0] = 4;
    quarter.fixture.lumaSampling[1] = 2;
    files.push_back(quarter);
    files.push_back({"wide grey", test::busy(197, 47, 1, 35)});
    test::NamedFixture progressive{"wide progressive 4:2:0", test::busy(185, 58, 3, 36)};
    progressive.fixture.progressive = true;
    files.push_back(progressive);
    test::NamedFixture restarts{"wide, restart markers every MCU row", test::busy(170, 64, 3, 37)};
    restarts.fixture.restartRows = 1;
    files.push_back(restarts);
    return files;
}

// Boxes of an upright picture of that size: the whole, a band along each
// edge, each corner, odd offsets, single pixels and columns on both sides
// of the block boundaries; those that do not fit are left out.
std::vector<CropBox> boxesOf(int64_t width, int64_t height) {
    const std::vector<CropBox> candidates = {
        {0, 0, width, height},
        {0, height / 3, 37, 11},
        {width - 29, 5, 29, 17},
        {width / 4, 0, width / 2, 9},
        {3, height - 13, width - 5, 13},
        {0, 0, 19, 23},
        {width - 7, height - 5, 7, 5},
        {17, 9, 33, 21},
        {width / 2 + 1, height / 2 - 3, 3, 7},
        {33, 16, 1, 1},
        {15, 0, 1, height},
        {16, 1, 2, height - 2},
        {31, 2, 3, 5},
        {47, 7, 50, 9},
        {width - 1, 0, 1, height},
        {0, height - 1, width, 1},
    };
    std::vector<CropBox> boxes;
    for (const CropBox& box : candidates)
        if (fitOfBox(box, static_cast<int32_t>(width), static_cast<int32_t>(height)) == CropBoxFit::kInside)
            boxes.push_back(box);
    return boxes;
}

// The boxes of the picture turned by `orientation`.
std::vector<CropBox> uprightBoxesOf(const CDib& whole, int32_t orientation) {
    const bool swap = orientationSwapsSides(orientation);
    return boxesOf(swap ? whole.GetHeight() : whole.GetWidth(), swap ? whole.GetWidth() : whole.GetHeight());
}

std::string describe(const CropBox& box) {
    return std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.width) + "x" +
           std::to_string(box.height);
}

// The record's rows, without what may lie beyond the block's rows.
std::vector<uint8_t> pixelsOf(const CDib& picture) {
    const size_t bytes = CDib::RowBytes(picture.GetWidth(), 24) * static_cast<size_t>(picture.GetHeight());
    return std::vector<uint8_t>(picture.GetPixels(), picture.GetPixels() + bytes);
}

// The part of `box` turned by `orientation`, of every row or of two rows
// in three.
JpegPart partOf(int32_t orientation, const CropBox& box, bool someRows) {
    JpegPart part;
    part.orientation = orientation;
    part.box = box;
    if (someRows)
        for (int64_t r = 0; r < box.height; ++r) part.rows.push_back(r % 3 != 1);
    return part;
}

// What turning and cutting the whole picture gives of the part.
void turnAndCut(const CDib& whole, const JpegPart& part, CDib& expected) {
    expected.CopyFrom(&whole);
    ASSERT_EQ(expected.TurnAndCropTo(part.orientation, part.box, part.rows.empty() ? nullptr : &part.rows),
              GeometryOutcome::kDone);
}

JpegDecodeChoice scaledBy(int32_t denominator) {
    JpegDecodeChoice choice;
    choice.scale = [=](int32_t, int32_t, int32_t) { return denominator; };
    return choice;
}

TEST(DibReadJpegPart, TheBoxIsThatOfTheWholeReadTurnedAndCut) {
    test::TempDir dir;
    std::mt19937 random(11);
    for (const test::NamedFixture& file : layouts()) {
        const std::vector<uint8_t> bytes = file.fixture.encode();
        ASSERT_FALSE(bytes.empty()) << file.name;
        const std::string path = dir.write("file.jpg", bytes);
        for (const int32_t denominator : {1, 2, 4, 8}) {
            CDib whole;
            ASSERT_TRUE(test::readJpegFile(whole, path, scaledBy(denominator)).ok()) << file.name;
            for (int32_t orientation = 1; orientation <= 8; ++orientation) {
                for (const CropBox& box : uprightBoxesOf(whole, orientation)) {
                    for (const bool someRows : {false, true}) {
                        SCOPED_TRACE(file.name + ", 1/" + std::to_string(denominator) + ", orientation " +
                                     std::to_string(orientation) + ", box " + describe(box) +
                                     (someRows ? ", some rows" : ", every row"));
                        JpegPart part;
                        part.orientation = orientation;
                        part.box = box;
                        if (someRows) {
                            std::bernoulli_distribution pick(0.3);
                            for (int64_t r = 0; r < box.height; ++r) part.rows.push_back(pick(random));
                        }
                        CDib expected;
                        ASSERT_NO_FATAL_FAILURE(turnAndCut(whole, part, expected));

                        JpegDecodeChoice choice = scaledBy(denominator);
                        int32_t askedWidth = 0, askedHeight = 0;
                        choice.part = [&](int32_t width, int32_t height, int32_t) {
                            askedWidth = width;
                            askedHeight = height;
                            return std::optional<JpegPart>(part);
                        };
                        CDib read;
                        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok());
                        EXPECT_EQ(askedWidth, whole.GetWidth());
                        EXPECT_EQ(askedHeight, whole.GetHeight());
                        ASSERT_EQ(read.GetWidth(), expected.GetWidth());
                        ASSERT_EQ(read.GetHeight(), expected.GetHeight());
                        EXPECT_EQ(read.GetOrientation(), expected.GetOrientation());
                        ASSERT_TRUE(pixelsOf(read) == pixelsOf(expected));
                    }
                }
            }
        }
    }
}

// The file's orientation is what the part is told; the record keeps it when
// the part turns nothing, as an unturned record does.
TEST(DibReadJpegPart, TheRecordIsUprightOnceTurned) {
    test::TempDir dir;
    test::JpegFixture fixture = test::busy(40, 30, 3, 3);
    fixture.app1.push_back(test::exifOrientation(6));
    const std::string path = dir.write("turned.jpg", fixture.encode());
    for (const int32_t turn : {1, 6}) {
        JpegDecodeChoice choice;
        int32_t told = 0;
        choice.part = [&](int32_t, int32_t, int32_t orientation) {
            told = orientation;
            JpegPart part;
            part.orientation = turn;
            part.box = CropBox{2, 3, 10, 12};
            return std::optional<JpegPart>(part);
        };
        CDib read;
        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok());
        EXPECT_EQ(told, 6);
        EXPECT_EQ(read.GetWidth(), 10);
        EXPECT_EQ(read.GetHeight(), 12);
        EXPECT_EQ(read.GetOrientation(), turn == 1 ? 6 : 1) << turn;
    }
}

// A part that does not lie in the picture is not taken: the whole picture
// is read, as without one.
TEST(DibReadJpegPart, APartOutsideThePictureReadsTheWhole) {
    test::TempDir dir;
    const std::string path = dir.write("p.jpg", test::busy(40, 30, 3, 4).encode());
    CDib whole;
    ASSERT_TRUE(test::readJpegFile(whole, path).ok());
    for (const CropBox& box : {CropBox{0, 0, 41, 30}, CropBox{-1, 0, 5, 5}, CropBox{0, 0, 0, 5}}) {
        JpegDecodeChoice choice;
        choice.part = [&](int32_t, int32_t, int32_t) {
            JpegPart part;
            part.box = box;
            return std::optional<JpegPart>(part);
        };
        CDib read;
        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok()) << describe(box);
        EXPECT_EQ(read.GetWidth(), 40);
        EXPECT_TRUE(pixelsOf(read) == pixelsOf(whole)) << describe(box);
    }
}

// The rows told as placed are final when told: each call's rows are those
// of the record read, in the order they come; the block first with none,
// last with the end; a quarter turn is not told.
TEST(DibReadJpegPart, RowsAreToldAsTheyArePlaced) {
    test::TempDir dir;
    const std::string path = dir.write("p.jpg", test::busy(90, 70, 3, 5).encode());
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const CropBox box{7, 5, 41, 33};
        struct Told {
            JpegPartRows rows;
            std::vector<uint8_t> placed;  // the rows told as placed, in the order they came
        };
        std::vector<Told> told;
        JpegDecodeChoice choice;
        choice.part = [&](int32_t, int32_t, int32_t) {
            JpegPart part;
            part.orientation = orientation;
            part.box = box;
            return std::optional<JpegPart>(part);
        };
        choice.partRows = [&](const JpegPartRows& rows) {
            const size_t stride = CDib::RowBytes(rows.width, 24);
            Told now{rows, {}};
            for (int32_t i = 0; i < rows.placed; ++i) {
                const uint8_t* row = rows.block + stride * size_t(rows.topFirst ? rows.height - 1 - i : i);
                now.placed.insert(now.placed.end(), row, row + stride);
            }
            told.push_back(now);
        };
        CDib read;
        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok());
        if (orientationSwapsSides(orientation)) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), size_t(box.height) + 2);
        EXPECT_EQ(told.front().rows.placed, 0);
        EXPECT_FALSE(told.front().rows.ended);
        EXPECT_TRUE(told.back().rows.ended);
        EXPECT_EQ(told.back().rows.placed, box.height);
        const size_t stride = CDib::RowBytes(int32_t(box.width), 24);
        for (const Told& t : told) {
            ASSERT_EQ(t.rows.width, box.width);
            ASSERT_EQ(t.rows.height, box.height);
            EXPECT_EQ(t.rows.topFirst, orientation != 3 && orientation != 4);
            for (int32_t i = 0; i < t.rows.placed; ++i) {
                const int32_t m = t.rows.topFirst ? int32_t(box.height) - 1 - i : i;
                ASSERT_EQ(0, std::memcmp(t.placed.data() + stride * size_t(i), read.GetPixels() + stride * size_t(m),
                                         stride))
                    << "row " << i << " of " << t.rows.placed << " told";
            }
        }
    }
}

// The box's first rows decoded apart by a second decoder on a thread of
// its own (JpegDecodeChoice::firstRowsApart): the record is that of one
// decoder, for every layout, orientation, box and split; the rows told,
// from either thread, are final when told; and a split the reader does not
// take (a quarter turn, rows that do not pass cheaply) is not told.
TEST(DibReadJpegPart, TwoDecodersGiveTheRowsOfOne) {
    const std::set<std::string> passesCheaply = {"baseline 4:2:0, odd size", "baseline 4:4:4", "grey",
                                                 "restart markers every MCU row", "wide 4:2:0", "wide 4:4:4",
                                                 "wide grey", "wide, restart markers every MCU row"};
    test::TempDir dir;
    std::mt19937 random(13);
    for (const test::NamedFixture& file : layouts()) {
        const std::string path = dir.write("file.jpg", file.fixture.encode());
        for (const int32_t denominator : {1, 2}) {
            CDib whole;
            ASSERT_TRUE(test::readJpegFile(whole, path, scaledBy(denominator)).ok()) << file.name;
            for (int32_t orientation = 1; orientation <= 8; ++orientation) {
                const bool swap = orientationSwapsSides(orientation);
                for (const CropBox& box : uprightBoxesOf(whole, orientation)) {
                    const bool someRows = std::bernoulli_distribution(0.3)(random);
                    const JpegPart part = partOf(orientation, box, someRows);
                    CDib expected;
                    ASSERT_NO_FATAL_FAILURE(turnAndCut(whole, part, expected));
                    const size_t stride = CDib::RowBytes(int32_t(box.width), 24);
                    for (const int32_t split : {int32_t{1}, int32_t(box.height / 2), int32_t(box.height - 1)}) {
                        SCOPED_TRACE(file.name + ", 1/" + std::to_string(denominator) + ", orientation " +
                                     std::to_string(orientation) + ", box " + describe(box) +
                                     (someRows ? ", some rows" : ", every row") + ", split " +
                                     std::to_string(split));
                        JpegDecodeChoice choice = scaledBy(denominator);
                        choice.part = [&](int32_t, int32_t, int32_t) { return std::optional<JpegPart>(part); };
                        std::mutex toldMutex;
                        int32_t splitTold = -1, wrongRows = 0;
                        bool ended = false;
                        choice.firstRowsApart = [&](const JpegPartRows&) { return split; };
                        choice.partRows = [&](const JpegPartRows& rows) {
                            const std::lock_guard<std::mutex> lock(toldMutex);
                            splitTold = rows.split;
                            ended = ended || rows.ended;
                            if (rows.ended) return;
                            const auto check = [&](int32_t i) {
                                const int32_t m = rows.topFirst ? rows.height - 1 - i : i;
                                if (std::memcmp(rows.block + stride * size_t(m),
                                                expected.GetPixels() + stride * size_t(m), stride) != 0)
                                    ++wrongRows;
                            };
                            for (int32_t i = 0; i < rows.placed; ++i) check(i);
                            for (int32_t i = 0; i < rows.restPlaced; ++i) check(rows.split + i);
                        };
                        const bool splits = split > 0 && split < box.height;
                        CDib read;
                        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok());
                        ASSERT_EQ(read.GetWidth(), expected.GetWidth());
                        ASSERT_EQ(read.GetHeight(), expected.GetHeight());
                        ASSERT_TRUE(pixelsOf(read) == pixelsOf(expected));
                        EXPECT_EQ(wrongRows, 0);
                        if (swap) {
                            EXPECT_EQ(splitTold, -1);
                        } else {
                            EXPECT_TRUE(ended);
                            EXPECT_TRUE(splitTold == 0 || (splits && splitTold == split));
                        }
                        // Where rows pass over cheaply (one scan, exact
                        // skipping), the split is taken; a file of many
                        // scans is entropy-decoded whole at once anyway.
                        if (!swap && denominator == 1 && passesCheaply.count(file.name)) {
                            EXPECT_EQ(splitTold, splits ? split : 0);
                        }
                        if (file.fixture.progressive && !swap) {
                            EXPECT_EQ(splitTold, 0);
                        }
                    }
                }
            }
        }
    }
}

// The rows placed where JpegDecodeChoice::rowBuffers says instead of in a
// block: each row's bytes those of the block route, for every layout, turn
// that keeps rows rows, box and split; asked once, with the split, before
// any row is told, and the rows told with no block; the record describes
// the box and holds no pixels. A quarter turn, or a part of some rows
// only, is read into a block as without.
TEST(DibReadJpegPart, RowBuffersTakeTheRowsOfTheBlock) {
    test::TempDir dir;
    for (const test::NamedFixture& file : layouts()) {
        const std::string path = dir.write("file.jpg", file.fixture.encode());
        CDib whole;
        ASSERT_TRUE(test::readJpegFile(whole, path).ok()) << file.name;
        for (int32_t orientation = 1; orientation <= 8; ++orientation) {
            const bool swap = orientationSwapsSides(orientation);
            for (const CropBox& box : uprightBoxesOf(whole, orientation)) {
                for (const bool someRows : {false, true}) {
                    const JpegPart part = partOf(orientation, box, someRows);
                    CDib expected;
                    ASSERT_NO_FATAL_FAILURE(turnAndCut(whole, part, expected));
                    const size_t stride = CDib::RowBytes(int32_t(box.width), 24);
                    const size_t pixelBytes = 3 * size_t(box.width);
                    for (const int32_t split : {int32_t{0}, int32_t(box.height / 2)}) {
                        SCOPED_TRACE(file.name + ", orientation " + std::to_string(orientation) + ", box " +
                                     describe(box) + (someRows ? ", some rows" : ", every row") + ", split " +
                                     std::to_string(split));
                        JpegDecodeChoice choice;
                        choice.part = [&](int32_t, int32_t, int32_t) { return std::optional<JpegPart>(part); };
                        choice.firstRowsApart = [&](const JpegPartRows&) { return split; };
                        std::mutex toldMutex;
                        int32_t asked = 0, splitAsked = -1, toldBeforeAsked = 0, toldWithBlock = 0;
                        bool ended = false;
                        // Each memory row's buffer, made as it is asked for
                        // (the two decoders ask for rows of their own).
                        std::vector<std::vector<uint8_t>> given(size_t(box.height));
                        std::atomic<int32_t> askedTwice{0};
                        choice.rowBuffers = [&](const JpegPartRows& rows) {
                            ++asked;
                            splitAsked = rows.split;
                            return std::function<uint8_t*(int32_t)>([&](int32_t m) {
                                std::vector<uint8_t>& row = given[size_t(m)];
                                if (!row.empty()) ++askedTwice;
                                row.assign(pixelBytes, 0xEE);
                                return row.data();
                            });
                        };
                        choice.partRows = [&](const JpegPartRows& rows) {
                            const std::lock_guard<std::mutex> lock(toldMutex);
                            if (asked == 0) ++toldBeforeAsked;
                            if (rows.block) ++toldWithBlock;
                            ended = ended || rows.ended;
                        };
                        CDib read;
                        ASSERT_TRUE(test::readJpegFile(read, path, choice).ok());
                        ASSERT_EQ(read.GetWidth(), expected.GetWidth());
                        ASSERT_EQ(read.GetHeight(), expected.GetHeight());
                        EXPECT_EQ(read.GetBitCount(), 24);
                        if (swap || someRows) {
                            EXPECT_EQ(asked, 0);
                            EXPECT_TRUE(read.IsValid());
                            EXPECT_TRUE(pixelsOf(read) == pixelsOf(expected));
                            continue;
                        }
                        EXPECT_EQ(asked, 1);
                        EXPECT_EQ(toldBeforeAsked, 0);
                        EXPECT_EQ(toldWithBlock, 0);
                        EXPECT_TRUE(ended);
                        EXPECT_TRUE(splitAsked == 0 || splitAsked == split);
                        EXPECT_EQ(askedTwice.load(), 0);
                        EXPECT_FALSE(read.IsValid());
                        EXPECT_EQ(read.GetPixels(), nullptr);
                        for (int64_t m = 0; m < box.height; ++m)
                            ASSERT_EQ(0, std::memcmp(given[size_t(m)].data(),
                                                     expected.GetPixels() + stride * size_t(m), pixelBytes))
                                << "memory row " << m;
                    }
                }
            }
        }
    }
}

// A row for which no buffer can be had fails the read for want of memory,
// with one decoder or two: no record is given, and the rows are told ended
// with none from the one lost on placed.
TEST(DibReadJpegPart, ARowWithoutABufferFailsTheRead) {
    test::TempDir dir;
    const std::string path = dir.write("file.jpg", test::busy(160, 96, 3, 14).encode());
    for (const int32_t orientation : {1, 3}) {
        for (const int32_t split : {0, 48}) {
            for (const int32_t lost : {0, 20, 60, 95}) {  // as the rows come
                SCOPED_TRACE("orientation " + std::to_string(orientation) + ", split " + std::to_string(split) +
                             ", row " + std::to_string(lost) + " lost");
                JpegDecodeChoice choice;
                choice.part = [&](int32_t, int32_t, int32_t) {
                    return std::optional<JpegPart>(partOf(orientation, CropBox{30, 0, 100, 96}, false));
                };
                choice.firstRowsApart = [&](const JpegPartRows&) { return split; };
                std::vector<std::vector<uint8_t>> given(96, std::vector<uint8_t>(300));
                bool topFirst = true;
                choice.rowBuffers = [&](const JpegPartRows& rows) {
                    topFirst = rows.topFirst;
                    return std::function<uint8_t*(int32_t)>([&](int32_t m) -> uint8_t* {
                        const int32_t coming = topFirst ? 95 - m : m;
                        return coming == lost ? nullptr : given[size_t(m)].data();
                    });
                };
                std::mutex toldMutex;
                JpegPartRows last;
                int32_t placedMost = 0;
                choice.partRows = [&](const JpegPartRows& rows) {
                    const std::lock_guard<std::mutex> lock(toldMutex);
                    placedMost = std::max(placedMost, rows.placed);
                    if (rows.ended) last = rows;
                };
                CDib read;
                const ReadOutcome outcome = test::readJpegFile(read, path, choice);
                EXPECT_EQ(outcome.status, ReadStatus::kOutOfMemory);
                EXPECT_FALSE(read.IsValid());
                EXPECT_TRUE(last.ended);
                EXPECT_LE(placedMost, lost);
                EXPECT_LT(last.placed, last.height);
            }
        }
    }
}

// Rows above and below the box, and the columns beside it, are still read
// from the file: damage anywhere fails the read, and no picture is given.
TEST(DibReadJpegPart, DamagedFileFailsAsAFullReadDoes) {
    test::TempDir dir;
    // A small box at the top left, far from the damage near the end.
    for (const test::DamageCase& c : test::damageNearTheEnd(160, 96)) {
        for (const int32_t orientation : {1, 3, 6}) {
            SCOPED_TRACE(c.name + ", orientation " + std::to_string(orientation));
            const std::string path = dir.write("case.jpg", c.bytes);
            test::MessageRecorder recorder;
            CDib whole;
            test::readJpegFile(whole, path);
            ASSERT_EQ(whole.IsValid(), c.valid);
            JpegDecodeChoice choice;
            choice.part = [&](int32_t, int32_t, int32_t) {
                JpegPart part;
                part.orientation = orientation;
                part.box = CropBox{0, 0, 20, 10};
                return std::optional<JpegPart>(part);
            };
            CDib read;
            const ReadOutcome outcome = test::readJpegFile(read, path, choice);
            EXPECT_EQ(outcome.ok(), c.valid);
            EXPECT_EQ(read.IsValid(), c.valid);
            EXPECT_TRUE(recorder.messages.empty());
        }
    }
}

// With the top rows decoded apart, damage is still found anywhere: near
// the end, where only the first decoder reads, and in the top rows, which
// it passes over while the second decodes them. No picture is given, and
// the rows are told ended without all of them placed.
TEST(DibReadJpegPart, TwoDecodersFailOnDamageAsOneDoes) {
    test::TempDir dir;
    std::vector<test::DamageCase> cases = test::damageNearTheEnd(160, 96);
    const std::vector<uint8_t> baseline = test::busy(160, 96, 3, 12).encode();
    const size_t scan = test::scanDataStart(baseline);
    std::vector<uint8_t> markerEarly = baseline;
    const size_t early = scan + (baseline.size() - scan) / 8;
    markerEarly[early] = 0xFF;
    markerEarly[early + 1] = 0xD3;  // RST3 where none belongs
    cases.push_back({"marker in the scan near its start", markerEarly, false});
    for (const test::DamageCase& c : cases) {
        for (const int32_t orientation : {1, 3}) {
            for (const int32_t split : {8, 48, 95}) {
                SCOPED_TRACE(c.name + ", orientation " + std::to_string(orientation) + ", split " +
                             std::to_string(split));
                const std::string path = dir.write("case.jpg", c.bytes);
                test::MessageRecorder recorder;
                CDib whole;
                test::readJpegFile(whole, path);
                ASSERT_EQ(whole.IsValid(), c.valid);
                JpegDecodeChoice choice;
                choice.part = [&](int32_t, int32_t, int32_t) {
                    return std::optional<JpegPart>(partOf(orientation, CropBox{30, 0, 100, 96}, false));
                };
                choice.firstRowsApart = [&](const JpegPartRows&) { return split; };
                std::mutex toldMutex;
                JpegPartRows last;
                choice.partRows = [&](const JpegPartRows& rows) {
                    const std::lock_guard<std::mutex> lock(toldMutex);
                    if (rows.ended) last = rows;
                };
                CDib read;
                const ReadOutcome outcome = test::readJpegFile(read, path, choice);
                EXPECT_EQ(outcome.ok(), c.valid);
                EXPECT_EQ(read.IsValid(), c.valid);
                EXPECT_TRUE(last.ended);
                EXPECT_EQ(last.placed == last.height, c.valid);
                EXPECT_TRUE(recorder.messages.empty());
            }
        }
    }
}

}  // namespace
}  // namespace ombrel
