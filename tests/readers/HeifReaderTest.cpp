#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReaderTestSupport.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "support/ReaderFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace test;

// The files are made with libheif's HEVC encoder (x265); without it there
// is nothing to read.
class HeifReader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!canEncodeHeic()) GTEST_SKIP() << "libheif has no HEVC encoder here";
    }
};

TEST_F(HeifReader, ReadsThePrimaryPictureAsLibheifDecodesIt) {
    for (bool alpha : {false, true}) {
        const std::vector<uint8_t> file = encodeHeic(gradientImage(40, 24, alpha), alpha);
        TempDir dir;
        CDib picture;
        const ReadOutcome outcome = readHeifFile(picture, dir.write("in.heic", file));
        ASSERT_TRUE(outcome.ok()) << alpha << ": " << statusName(outcome.status);
        ASSERT_EQ(picture.GetBitCount(), 24);
        EXPECT_EQ(picture.GetWidth(), 40);
        EXPECT_EQ(picture.GetHeight(), 24);
        EXPECT_EQ(layoutProblems(picture), "");
        EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file))) << alpha;
    }
}

TEST_F(HeifReader, TheFilesRotationIsApplied) {
    const std::vector<uint8_t> file = encodeHeic(gradientImage(40, 24, false), false, /*rotateQuarter=*/true);
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(readHeifFile(picture, dir.write("in.heic", file)).ok());
    EXPECT_EQ(picture.GetWidth(), 24);
    EXPECT_EQ(picture.GetHeight(), 40);
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file)));
}

TEST_F(HeifReader, AnAvifFileIsReadAsLibheifDecodesIt) {
    if (!canEncodeAvif()) GTEST_SKIP() << "libheif has no AV1 encoder here";
    const std::vector<uint8_t> file = encodeHeic(gradientImage(24, 16, true), true, false, /*av1=*/true);
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(readHeifFile(picture, dir.write("in.avif", file)).ok());
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file)));
}

TEST_F(HeifReader, EveryCutOfAFileIsRefused) {
    expectEveryCutRefused(readHeifFile, encodeHeic(gradientImage(16, 8, true), true), ReadStatus::kUnsupported);
}

size_t find(const std::vector<uint8_t>& bytes, const char* text) {
    const std::string needle(text);
    const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    if (at == bytes.end()) throw std::runtime_error(std::string("no ") + text);
    return static_cast<size_t>(at - bytes.begin());
}

TEST_F(HeifReader, DamagedFilesAreRefused) {
    const std::vector<uint8_t> sound = encodeHeic(gradientImage(16, 8, false), false);
    std::vector<RefusedFile> cases;
    {
        RefusedFile c{"the meta box longer than the file", sound};
        putBe32(c.bytes, find(sound, "meta") - 4, 0x7FFFFFF0);
        cases.push_back(c);
    }
    {
        RefusedFile c{"the picture data in the wrong place (iloc offset)", sound};
        // The extent's offset points beyond the file.
        const size_t mdat = find(sound, "mdat");
        c.bytes.resize(mdat + 12);
        putBe32(c.bytes, mdat - 4, 12);
        cases.push_back(c);
    }
    {
        RefusedFile c{"the coded picture overwritten", sound};
        const size_t mdat = find(sound, "mdat");
        for (size_t i = mdat + 4; i < c.bytes.size(); ++i) c.bytes[i] = static_cast<uint8_t>(0xA5 ^ i);
        cases.push_back(c);
    }
    expectRefused(readHeifFile, cases);
}

TEST_F(HeifReader, AClaimTooLargeIsRefusedBeforeDecoding) {
    std::vector<uint8_t> bytes = encodeHeic(gradientImage(16, 8, false), false);
    // Every spatial extent property (version and flags, width, height).
    const std::string text(bytes.begin(), bytes.end());
    for (size_t ispe = text.find("ispe"); ispe != std::string::npos; ispe = text.find("ispe", ispe + 1)) {
        putBe32(bytes, ispe + 8, 100000);
        putBe32(bytes, ispe + 12, 90000);
    }
    expectTooLarge(readHeifFile, bytes, 100000, 90000);
}

}  // namespace
}  // namespace ombrel
