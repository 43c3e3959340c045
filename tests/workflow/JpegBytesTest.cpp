// The JPEG step: the lasting bytes by default, a density, a fixed quality
// with the fitting settings, or a file fitted to a range.

#include <gtest/gtest.h>

#include <string>

#include "image/Dib.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"
#include "workflow/JpegBytes.h"

namespace ombrel {
namespace {

// Checks makeJpegBytes against direct calls of the encoder and of the range search on the same
// picture. The fields set in JpegChoice decide the path: none for the default encode, a density
// for the header, a quality for the fitting settings, a range for the search. The pictures are
// filled from a fixed seed, so two encodes of one picture can be compared byte for byte. This
// filler returns void because ASSERT_TRUE needs that, and a failed assertion leaves the filler,
// not the calling test.
void busyPicture(CDib& picture, int32_t width, int32_t height) {
    ASSERT_TRUE(picture.CreateBlank(width, height, 24));
    uint32_t state = 7;
    for (int64_t i = 0; i < picture.GetPixelBytes(); ++i) {
        // The unsigned product wraps by definition, so the sequence is the same everywhere. The
        // top five bits give 0 to 31 of noise, added to a ramp of half the column; at width 300
        // the sum is at most 31 + 149 = 180, which fits a byte.
        state = state * 1664525u + 1013904223u;
        picture.GetPixels()[i] = uint8_t((state >> 27) + (i / 3 % width) / 2);
    }
}

TEST(MakeJpegBytes, WithoutAChoiceTheBytesAreThoseEverySavedFileHas) {
    CDib picture;
    busyPicture(picture, 120, 90);
    const JpegBytes made = makeJpegBytes(picture, JpegChoice{});
    ASSERT_EQ(made.status, JpegBytesStatus::kDone);
    EXPECT_EQ(made.bytes, encodeJpeg(picture).bytes);
    EXPECT_EQ(made.encodes, 1);
}

TEST(MakeJpegBytes, ADensityAloneChangesOnlyTheHeader) {
    test::TempDir dir;
    CDib picture;
    busyPicture(picture, 120, 90);
    JpegChoice choice;
    choice.dotsPerInch = 300;
    const JpegBytes made = makeJpegBytes(picture, choice);
    ASSERT_EQ(made.status, JpegBytesStatus::kDone);
    const std::vector<uint8_t> plain = encodeJpeg(picture).bytes;
    // The density sits in fixed-size header fields, so the length may not change; the equal sizes
    // also keep the loop below inside both vectors.
    ASSERT_EQ(made.bytes.size(), plain.size());
    size_t differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += made.bytes[i] != plain[i];
    EXPECT_LE(differing, 5u);  // unit and two 16-bit densities
    const test::FileFacts facts = test::factsOf(dir.write("dpi.jpg", made.bytes));
    // Unit 1 in a JFIF header means dots per inch.
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 300);
}

TEST(MakeJpegBytes, AFixedQualityUsesTheFittingSettings) {
    CDib picture;
    busyPicture(picture, 120, 90);
    JpegChoice choice;
    choice.quality = 60;
    choice.dotsPerInch = 72;
    const JpegBytes made = makeJpegBytes(picture, choice);
    ASSERT_EQ(made.status, JpegBytesStatus::kDone);
    EXPECT_EQ(made.quality, 60);
    EXPECT_EQ(made.bytes, encodeJpeg(picture, fittingSettings(60, 72)).bytes);
}

TEST(MakeJpegBytes, ARangeIsFittedOrSaysWhyNot) {
    CDib picture;
    busyPicture(picture, 300, 400);
    // The size at quality 1 is the floor of the search. Twice that leaves room to fit, and one
    // byte less than it must be refused, with this size reported as the smallest.
    const int64_t atWorst = int64_t(encodeJpeg(picture, fittingSettings(1, 0)).bytes.size());
    JpegChoice fits;
    fits.range = ByteRange{0, 2 * atWorst};
    const JpegBytes made = makeJpegBytes(picture, fits);
    ASSERT_EQ(made.status, JpegBytesStatus::kDone);
    const FittedJpeg direct = fitJpegToRange(picture, *fits.range);
    EXPECT_EQ(made.bytes, direct.bytes);
    EXPECT_EQ(made.quality, direct.quality);
    EXPECT_EQ(made.encodes, direct.encodes);

    JpegChoice tooSmall;
    tooSmall.range = ByteRange{0, atWorst - 1};
    const JpegBytes refused = makeJpegBytes(picture, tooSmall);
    EXPECT_EQ(refused.status, JpegBytesStatus::kCannotFit);
    EXPECT_EQ(refused.smallestBytes, atWorst);
    EXPECT_TRUE(refused.bytes.empty());

    CDib empty;
    // A picture without pixels fails as not encoded on both paths, so a range does not turn it
    // into a failure to fit.
    for (const JpegChoice& choice : {JpegChoice{}, fits}) {
        const JpegBytes none = makeJpegBytes(empty, choice);
        EXPECT_EQ(none.status, JpegBytesStatus::kNotEncoded);
        EXPECT_EQ(none.encodeStatus, EncodeStatus::kNotEncodable);
    }
}

}  // namespace
}  // namespace ombrel
