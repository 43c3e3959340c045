// The EXIF Orientation of a JPEG file: read from its EXIF block with
// libexif, 1 whenever the block or the tag cannot be trusted, and the
// picture of each value turned upright.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "jpeg/ExifOrientation.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using test::exifBlock;
using test::exifOrientation;
using test::kTagImageWidth;
using test::kTagOrientation;
using test::kTypeLong;
using test::kTypeShort;
using Bytes = std::vector<uint8_t>;

// Keeps the first `keep` bytes of a copy, so the caller's block stays whole for the next case.
// `keep` must not exceed the size: resize would then append zeros instead of cutting.
Bytes truncated(Bytes bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

// Overwrites bytes from offset `at` on in a copy, leaving the length as it was. Nothing checks the
// range, so `at` plus the number of new bytes must stay within the block.
Bytes patched(Bytes bytes, size_t at, std::initializer_list<uint8_t> with) {
    for (uint8_t b : with) bytes[at++] = b;
    return bytes;
}

// A block handed straight to orientationOfExif, without a JPEG file around it, and the value it
// must give.
struct PayloadCase {
    std::string name;
    Bytes payload;
    int32_t orientation;
};

// Valid tags in both byte orders first, then blocks spoiled in one respect each. Damage gives 1,
// except where the entry itself is still whole.
std::vector<PayloadCase> payloadCases() {
    std::vector<PayloadCase> cases;
    for (uint16_t v = 1; v <= 8; ++v) {
        cases.push_back({"little-endian " + std::to_string(v), exifOrientation(v), v});
        cases.push_back({"big-endian " + std::to_string(v), exifOrientation(v, true), v});
    }
    // Offsets into exifOrientation's block: 6 signature, 8 TIFF header,
    // 2 entry count, then the entry (tag 2, type 2, count 4, value 4).
    const Bytes six = exifOrientation(6);
    // With the offsets above, the entry starts at byte 16: its count is at 20 and its value at 24.
    // Keeping 20 bytes leaves tag and type, keeping 22 also leaves half the count. The patch at 10
    // replaces the TIFF header's offset to the first directory with 0xFFF0 (65520, low byte
    // first), and the one at 14 makes the entry count 65535.
    cases.insert(cases.end(), {
        {"among other tags",
         exifBlock({{kTagImageWidth, kTypeLong, 1, 4000}, {kTagOrientation, kTypeShort, 1, 8}}), 8},
        {"value 0", exifOrientation(0), 1},
        {"value 9", exifOrientation(9), 1},
        {"value 65535", exifOrientation(65535), 1},
        {"a LONG instead of a SHORT", exifBlock({{kTagOrientation, kTypeLong, 1, 6}}), 1},
        {"no components", exifBlock({{kTagOrientation, kTypeShort, 0, 6}}), 1},
        {"no orientation tag", exifBlock({{kTagImageWidth, kTypeLong, 1, 4000}}), 1},
        {"only the thumbnail's", exifBlock({{kTagImageWidth, kTypeLong, 1, 4000}}, false,
                                           {{kTagOrientation, kTypeShort, 1, 6}}), 1},
        {"empty", {}, 1},
        {"only the signature", truncated(six, 6), 1},
        {"cut in the TIFF header", truncated(six, 10), 1},
        {"cut in the entry", truncated(six, 20), 1},
        {"cut before the value", truncated(six, 22), 1},
        {"another signature", patched(six, 4, {'X', 0}), 1},
        {"unknown byte order", patched(six, 6, {'X', 'Y'}), 1},
        {"directory beyond the block", patched(six, 10, {0xF0, 0xFF, 0, 0}), 1},
        // The directory claims more entries than the block holds; the one
        // it does hold is whole, and libexif reads it.
        {"entry count beyond the block, the entry whole", patched(six, 14, {0xFF, 0xFF}), 6},
    });
    // The six signature bytes are kept so that the block is not turned away at the signature; byte
    // order, directory offset and entry are then all nonsense.
    Bytes allFF(six.size(), 0xFF);
    std::copy(six.begin(), six.begin() + 6, allFF.begin());
    cases.push_back({"all 0xFF after the signature", allFF, 1});
    return cases;
}

TEST(OrientationOfExif, ReadsTheMainPicturesTagAndDistrustsTheRest) {
    for (const PayloadCase& c : payloadCases())
        EXPECT_EQ(orientationOfExif(c.payload.data(), c.payload.size()), c.orientation) << c.name;
}

// The "empty" case passes the data() of an empty vector, which need not be null; here the pointer
// surely is.
TEST(OrientationOfExif, NoBlockAtAll) { EXPECT_EQ(orientationOfExif(nullptr, 0), 1); }

// As PayloadCase, but for a whole file: `app1` holds the payloads of its APP1 blocks in order,
// since the order decides which one counts.
struct FileCase {
    std::string name;
    std::vector<Bytes> app1;
    int32_t orientation;
};

// Reading only records the tag. Each tagged file is compared byte for byte with the same picture
// read without a tag, so a reader that turned the pixels itself would fail here.
TEST(DibReadJpegOrientation, TheFilesTagIsKeptAndThePixelsAreAsStored) {
    // An APP1 payload that does not begin with the EXIF signature: the reader has to pass over it
    // and go on to the next block.
    const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.', 0};
    const FileCase cases[] = {
        {"no APP1", {}, 1},
        {"orientation 6", {exifOrientation(6)}, 6},
        {"orientation 3, big-endian", {exifOrientation(3, true)}, 3},
        {"XMP first, then EXIF", {xmp, exifOrientation(8)}, 8},
        {"two EXIF blocks: the first counts", {exifOrientation(5), exifOrientation(7)}, 5},
        {"damaged EXIF", {truncated(exifOrientation(6), 16)}, 1},
        {"out of range", {exifOrientation(200)}, 1},
    };
    test::TempDir dir;
    // All cases share this one picture and differ only in their APP1 blocks, so the decoded pixels
    // can be compared exactly, with no tolerance for JPEG loss.
    test::JpegFixture plain = test::quadrants(32, 16);
    CDib stored;
    test::readJpegFile(stored, dir.write("plain.jpg", plain.encode()));
    ASSERT_TRUE(stored.IsValid());
    for (const FileCase& c : cases) {
        // A fresh copy for each case, so that no blocks are carried over from the one before.
        test::JpegFixture fixture = plain;
        fixture.app1 = c.app1;
        CDib dib;
        test::readJpegFile(dib, dir.write("tagged.jpg", fixture.encode()));
        ASSERT_TRUE(dib.IsValid()) << c.name;
        EXPECT_EQ(dib.GetOrientation(), c.orientation) << c.name;
        // Still 32 for orientations 5, 6 and 8 too, where an upright picture would be 16 wide.
        EXPECT_EQ(dib.GetWidth(), 32) << c.name;
        // Equal sizes must be certain before memcmp reads that many bytes from both blocks.
        ASSERT_EQ(dib.GetPixelBytes(), stored.GetPixelBytes()) << c.name;
        EXPECT_EQ(0, std::memcmp(dib.GetPixels(), stored.GetPixels(), size_t(stored.GetPixelBytes()))) << c.name;
    }
}

// The colours expected at the corners as seen after turning, not as stored.
struct Corners {
    test::Rgb topLeft, topRight, bottomLeft, bottomRight;
};

// Four different corner colours give each of the eight orientations its own arrangement, so no
// wrong turn or mirroring can pass for the right one. For 6, a quarter clockwise brings the stored
// bottom left (blue) to the top left and the stored top left (red) to the top right.
TEST(DibReadJpegOrientation, EachValueTurnedUprightPutsTheCornersInPlace) {
    using test::kBottomLeft, test::kBottomRight, test::kTopLeft, test::kTopRight;
    // Stored: red top left, green top right, blue bottom left, white bottom right.
    const Corners upright[] = {
        {kTopLeft, kTopRight, kBottomLeft, kBottomRight},     // 1
        {kTopRight, kTopLeft, kBottomRight, kBottomLeft},     // 2 mirrored left-right
        {kBottomRight, kBottomLeft, kTopRight, kTopLeft},     // 3 half a turn
        {kBottomLeft, kBottomRight, kTopLeft, kTopRight},     // 4 mirrored top-bottom
        {kTopLeft, kBottomLeft, kTopRight, kBottomRight},     // 5 across the main diagonal
        {kBottomLeft, kTopLeft, kBottomRight, kTopRight},     // 6 a quarter clockwise
        {kBottomRight, kTopRight, kBottomLeft, kTopLeft},     // 7 across the other diagonal
        {kTopRight, kBottomRight, kTopLeft, kBottomLeft},     // 8 a quarter anticlockwise
    };
    constexpr int kTolerance = 12;
    test::TempDir dir;
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        test::JpegFixture fixture = test::quadrants(32, 16);
        fixture.app1 = {exifOrientation(uint16_t(orientation))};
        CDib dib;
        test::readJpegFile(dib, dir.write("tagged.jpg", fixture.encode()));
        // The value comes from the record, not from the loop, so this also depends on the tag
        // having been read correctly.
        ASSERT_EQ(dib.TurnUpright(dib.GetOrientation()), GeometryOutcome::kDone);
        // Once upright, the record must say 1; the old value would describe a turn that has
        // already been made.
        EXPECT_EQ(dib.GetOrientation(), 1);
        // Values 5 to 8 swap the axes, so 32 x 16 becomes 16 x 32.
        const bool sideways = orientation >= 5;
        ASSERT_EQ(dib.GetWidth(), sideways ? 16 : 32);
        ASSERT_EQ(dib.GetHeight(), sideways ? 32 : 16);
        // Samples lie 3 pixels in from the edges, inside the flat quadrants and away from the
        // blurred borders between them: right is 28 and bottom 12 at 32 x 16, and 12 and 28 when
        // sideways.
        const int right = dib.GetWidth() - 1 - 3, bottom = dib.GetHeight() - 1 - 3;
        const Corners& want = upright[orientation - 1];
        EXPECT_TRUE(near(test::pixelAt(dib, 3, 3), want.topLeft, kTolerance));
        EXPECT_TRUE(near(test::pixelAt(dib, right, 3), want.topRight, kTolerance));
        EXPECT_TRUE(near(test::pixelAt(dib, 3, bottom), want.bottomLeft, kTolerance));
        EXPECT_TRUE(near(test::pixelAt(dib, right, bottom), want.bottomRight, kTolerance));
    }
}

}  // namespace
}  // namespace ombrel
