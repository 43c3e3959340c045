// Padding a JPEG file to an exact size: COM segments after the JFIF header,
// fill bytes for a deficit too small for a segment, the picture untouched.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "jpeg/JpegPadding.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

// The segments of a file up to its first scan, as marker codes and sizes
// (marker and length included); fill bytes count as a segment of code 0xFF.
struct Segment {
    uint8_t code;
    size_t bytes;
};

std::vector<Segment> segmentsOf(const std::vector<uint8_t>& file) {
    std::vector<Segment> segments;
    size_t at = 2;  // after SOI
    while (at + 4 <= file.size()) {
        EXPECT_EQ(file[at], 0xFF) << "at " << at;
        if (file[at + 1] == 0xFF) {  // fill bytes before a marker
            size_t n = 0;
            while (file[at + 1 + n] == 0xFF) ++n;
            segments.push_back({0xFF, n});
            at += n;
            continue;
        }
        const size_t length = size_t{file[at + 2]} << 8 | file[at + 3];
        segments.push_back({file[at + 1], 2 + length});
        if (file[at + 1] == 0xDA) break;  // start of scan
        at += 2 + length;
    }
    return segments;
}

std::vector<uint8_t> smallFile() {
    const std::vector<uint8_t> file = test::quadrants(16, 8).encode();
    EXPECT_FALSE(file.empty());
    return file;
}

TEST(PadJpegTo, ReachesTheExactSizeForEveryDeficit) {
    test::TempDir dir;
    const std::vector<uint8_t> plain = smallFile();
    CDib unpadded;
    test::readJpegFile(unpadded, dir.write("plain.jpg", plain));
    ASSERT_TRUE(unpadded.IsValid());
    const std::vector<Segment> plainSegments = segmentsOf(plain);
    struct Case {
        size_t deficit;
        std::vector<Segment> padding;  // what comes between the JFIF header and the tables
    };
    const Case cases[] = {
        {0, {}},
        {1, {{0xFF, 1}}},
        {2, {{0xFF, 2}}},
        {3, {{0xFF, 3}}},
        {4, {{0xFE, 4}}},  // an empty comment
        {5, {{0xFE, 5}}},
        {1000, {{0xFE, 1000}}},
        {65537, {{0xFE, 65537}}},  // the largest one segment holds
        // One byte, two and three over what one segment holds: two shares.
        {65538, {{0xFE, 32769}, {0xFE, 32769}}},
        {65539, {{0xFE, 32770}, {0xFE, 32769}}},
        {65540, {{0xFE, 32770}, {0xFE, 32770}}},
        {131074, {{0xFE, 65537}, {0xFE, 65537}}},
        {131075, {{0xFE, 43692}, {0xFE, 43692}, {0xFE, 43691}}},
        {300000, {{0xFE, 60000}, {0xFE, 60000}, {0xFE, 60000}, {0xFE, 60000}, {0xFE, 60000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("deficit " + std::to_string(c.deficit));
        std::vector<uint8_t> file = plain;
        ASSERT_TRUE(padJpegTo(file, plain.size() + c.deficit));
        EXPECT_EQ(file.size(), plain.size() + c.deficit);

        const std::vector<Segment> segments = segmentsOf(file);
        ASSERT_EQ(segments.size(), plainSegments.size() + c.padding.size());
        EXPECT_EQ(segments[0].code, 0xE0);  // the JFIF header stays first
        for (size_t i = 0; i < c.padding.size(); ++i) {
            EXPECT_EQ(segments[1 + i].code, c.padding[i].code) << "segment " << i;
            EXPECT_EQ(segments[1 + i].bytes, c.padding[i].bytes) << "segment " << i;
        }
        for (size_t i = 1; i < plainSegments.size(); ++i)
            EXPECT_EQ(segments[c.padding.size() + i].code, plainSegments[i].code);

        // libjpeg reads it as the same picture.
        CDib padded;
        test::readJpegFile(padded, dir.write("padded.jpg", file));
        ASSERT_TRUE(padded.IsValid());
        ASSERT_EQ(padded.GetPixelBytes(), unpadded.GetPixelBytes());
        EXPECT_EQ(0, std::memcmp(padded.GetPixels(), unpadded.GetPixels(), size_t(unpadded.GetPixelBytes())));
        const test::FileFacts facts = test::factsOf(dir.file("padded.jpg"));
        EXPECT_TRUE(facts.jfif);
    }
}

TEST(PadJpegTo, CommentsAreSpaces) {
    std::vector<uint8_t> file = smallFile();
    const size_t at = 20;  // SOI and the 18-byte JFIF segment
    ASSERT_TRUE(padJpegTo(file, file.size() + 10));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + at, file.begin() + at + 10),
              (std::vector<uint8_t>{0xFF, 0xFE, 0, 8, ' ', ' ', ' ', ' ', ' ', ' '}));
}

TEST(PadJpegTo, RefusesWhatItCannotPadAndLeavesTheFile) {
    const std::vector<uint8_t> plain = smallFile();
    std::vector<uint8_t> file = plain;
    EXPECT_FALSE(padJpegTo(file, plain.size() - 1));
    EXPECT_EQ(file, plain);

    // No JFIF header right after SOI: an EXIF file, or not a JPEG at all.
    std::vector<uint8_t> exifFirst = plain;
    exifFirst[3] = 0xE1;
    std::vector<uint8_t> notJfif = plain;
    notJfif[6] = 'X';
    std::vector<uint8_t> cutHeader(plain.begin(), plain.begin() + 12);
    for (std::vector<uint8_t>* other : {&exifFirst, &notJfif, &cutHeader}) {
        const std::vector<uint8_t> before = *other;
        EXPECT_FALSE(padJpegTo(*other, plain.size() + 100));
        EXPECT_EQ(*other, before);
    }
    std::vector<uint8_t> empty;
    EXPECT_FALSE(padJpegTo(empty, 100));
}

}  // namespace
}  // namespace ombrel
