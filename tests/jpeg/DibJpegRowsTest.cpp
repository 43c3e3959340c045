// Reading only some rows of a JPEG file: every row asked for is byte for byte
// the row a full read gives, every other row stays 0, and a damaged file
// fails as a full read fails, on files of every layout that changes how the
// decoder works across rows (test::rowLayouts).

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// Row sets for a picture of `height` rows, in memory order (row 0 the bottom).
std::vector<std::pair<std::string, std::vector<bool>>> rowSets(int height, std::mt19937& random) {
    std::vector<std::pair<std::string, std::vector<bool>>> sets;
    auto add = [&](const std::string& name, auto wanted) {
        std::vector<bool> rows(static_cast<size_t>(height));
        for (int r = 0; r < height; ++r) rows[r] = wanted(r);
        sets.emplace_back(name, rows);
    };
    add("none", [](int) { return false; });
    add("all", [](int) { return true; });
    add("the top row", [&](int r) { return r == height - 1; });
    add("the bottom row", [](int r) { return r == 0; });
    for (int every : {2, 3, 5, 7, 8, 10, 16, 17, 31})
        for (int offset : {0, 1, every / 2, every - 1})
            add("every " + std::to_string(every) + "th from " + std::to_string(offset),
                [=](int r) { return r % every == offset; });
    // Single rows and pairs on either side of the 8- and 16-row block
    // boundaries, counted from the top where the decoder counts.
    for (int top : {7, 8, 9, 15, 16, 17, 31, 32})
        add("rows " + std::to_string(top) + " and " + std::to_string(top + 1) + " from the top",
            [=](int r) { return height - 1 - r == top || height - 1 - r == top + 1; });
    for (int top : {6, 8, 14, 16, 24})
        add("row " + std::to_string(top) + " from the top", [=](int r) { return height - 1 - r == top; });
    add("a band in the middle", [&](int r) { return r > height / 3 && r < height / 2; });
    for (double density : {0.05, 0.3, 0.7}) {
        std::bernoulli_distribution pick(density);
        std::vector<bool> rows(static_cast<size_t>(height));
        for (int r = 0; r < height; ++r) rows[r] = pick(random);
        sets.emplace_back("random, density " + std::to_string(density), rows);
    }
    return sets;
}

TEST(DibReadJpegRows, WantedRowsAreThoseOfAFullReadAndTheOthersStayZero) {
    test::TempDir dir;
    std::mt19937 random(5);
    for (const test::NamedFixture& file : test::rowLayouts()) {
        const std::vector<uint8_t> bytes = file.fixture.encode();
        ASSERT_FALSE(bytes.empty()) << file.name;
        const std::string path = dir.write("file.jpg", bytes);
        CDib whole;
        test::readJpegFile(whole, path);
        ASSERT_TRUE(whole.IsValid()) << file.name;
        const size_t stride = CDib::RowBytes(whole.GetWidth(), 24);
        const std::vector<uint8_t> zeroRow(stride, 0);

        for (const auto& [setName, wanted] : rowSets(file.fixture.height, random)) {
            SCOPED_TRACE(file.name + ", " + setName);
            int32_t askedWidth = 0, askedHeight = 0;
            CDib part;
            JpegDecodeChoice rows;
            rows.rowsWanted = [&](int32_t width, int32_t height, int32_t) {
                askedWidth = width;
                askedHeight = height;
                return wanted;
            };
            test::readJpegFile(part, path, rows);
            ASSERT_TRUE(part.IsValid());
            EXPECT_EQ(askedWidth, whole.GetWidth());
            EXPECT_EQ(askedHeight, whole.GetHeight());
            ASSERT_EQ(part.GetPixelBytes(), whole.GetPixelBytes());
            EXPECT_EQ(std::memcmp(&part.GetInfoHeader(), &whole.GetInfoHeader(), sizeof(BitmapInfoHeader)), 0);
            for (int32_t r = 0; r < whole.GetHeight(); ++r) {
                const uint8_t* row = part.GetPixels() + r * stride;
                const uint8_t* expected = wanted[r] ? whole.GetPixels() + r * stride : zeroRow.data();
                ASSERT_EQ(std::memcmp(row, expected, stride), 0) << "memory row " << r << (wanted[r] ? " (wanted)" : "");
            }
        }
    }
}

// Rows that are skipped are still read from the file: damage anywhere fails
// the read, even where no wanted row lies.
TEST(DibReadJpegRows, DamagedFileFailsAsAFullReadDoes) {
    test::TempDir dir;
    // The top rows only, far from the damage at the end of the file.
    std::vector<bool> topRows(96, false);
    for (int r = 90; r < 96; ++r) topRows[r] = true;
    for (const test::DamageCase& c : test::damageNearTheEnd(64, 96)) {
        const std::string path = dir.write("case.jpg", c.bytes);
        test::MessageRecorder recorder;
        CDib whole;
        test::readJpegFile(whole, path);
        ASSERT_EQ(whole.IsValid(), c.valid) << c.name;
        CDib part;
        JpegDecodeChoice rows;
        rows.rowsWanted = [&](int32_t, int32_t, int32_t) { return topRows; };
        test::readJpegFile(part, path, rows);
        EXPECT_EQ(part.IsValid(), c.valid) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
    }
}

}  // namespace
}  // namespace ombrel
