// Turning a picture upright and cutting the box the resampler gets: which
// box, which stored rows a sparse read decodes, and that reading only those
// rows gives the same result, byte for byte, as a full read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "resample/ImageResizer.h"
#include "resample/SmoothResize.h"
#include "support/ExifBlock.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShapePicture.h"

namespace ombrel {
namespace {

// Follows a picture from its stored form to the target through three calls in a fixed order: a
// read, a shaping step that turns and cuts it, and convertToTargetSize. The first tests check the
// box arithmetic and the choice of stored rows by themselves. The larger ones build a reference by
// shaping the whole picture, then run routes that may leave out rows the conversion does not read,
// and demand the same bytes. The calls change the CDib in place, so each route starts from a
// record of its own. The last tests check where the corners land and that a refused box leaves the
// picture alone.
const PictureReader& jpegReader() { return *readerForExtension("JPG"); }

PictureShape shapeWith(bool upright, std::optional<CropBox> box, FitMode fit) {
    PictureShape shape;
    shape.upright = upright;
    shape.box = box;
    shape.fit = fit;
    return shape;
}

TEST(BoxToResample, TheGivenBoxThenTheCentredBoxOfTheTargetsShapeInsideIt) {
    const PictureSize picture{4000, 3000};
    struct Case {
        const char* name;
        PictureShape shape;
        CropBox box;
    };
    // In the second case the picture is wider than 295:413, so it keeps its full height, and the
    // width is 3000 * 295 / 413 = 2142.9, rounded to 2143. Of the 1857 columns left over, 928 go
    // on the left and 929 on the right.
    const Case cases[] = {
        {"stretch", shapeWith(true, std::nullopt, FitMode::kStretch), {0, 0, 4000, 3000}},
        {"crop", shapeWith(true, std::nullopt, FitMode::kCrop), {928, 0, 2143, 3000}},
        {"a box, stretched", shapeWith(true, CropBox{100, 200, 1000, 2000}, FitMode::kStretch), {100, 200, 1000, 2000}},
        // Inside the 1000 x 2000 box, 295:413 is narrower: full width, height
        // (2 * 1000 * 413 + 295) / 590 = 1400, centred 300 down.
        {"a box, cropped", shapeWith(true, CropBox{100, 200, 1000, 2000}, FitMode::kCrop), {100, 500, 1000, 1400}},
    };
    for (const Case& c : cases) EXPECT_EQ(boxToResample(c.shape, picture, 295, 413), c.box) << c.name;
}

TEST(CheckBox, TellsAnEmptyBoxFromOneOutsideTheUprightPicture) {
    const PictureSize picture{30, 40};
    EXPECT_EQ(checkBox(shapeWith(true, std::nullopt, FitMode::kCrop), picture), ShapeOutcome::kDone);
    EXPECT_EQ(checkBox(shapeWith(true, CropBox{0, 0, 30, 40}, FitMode::kStretch), picture), ShapeOutcome::kDone);
    EXPECT_EQ(checkBox(shapeWith(true, CropBox{0, 0, 0, 40}, FitMode::kStretch), picture), ShapeOutcome::kBoxEmpty);
    // As large as the picture but moved one to the right: 1 + 30 = 31 is past the width of 30.
    EXPECT_EQ(checkBox(shapeWith(true, CropBox{1, 0, 30, 40}, FitMode::kStretch), picture), ShapeOutcome::kBoxOutside);
    // Sideways, a 40 x 30 stored picture stands 30 x 40.
    EXPECT_EQ(uprightSize(40, 30, 6, shapeWith(true, std::nullopt, FitMode::kStretch)).width, 30);
    // Without turning, orientation 6 is ignored and the stored 40 stays the width.
    EXPECT_EQ(uprightSize(40, 30, 6, shapeWith(false, std::nullopt, FitMode::kStretch)).width, 40);
}

TEST(StoredRowsToShape, MapsTheBoxRowsToStoredRows) {
    // A 1 x 10 picture; the box's three rows from the top, at the same size
    // (so every row of the box is read).
    const PictureShape topThree = shapeWith(true, CropBox{0, 0, 1, 3}, FitMode::kStretch);
    // Only the orientation varies. The box and the target are both three rows high, so the
    // conversion reads those rows and no others.
    auto rows = [&](int32_t orientation) {
        return storedRowsToShape(topThree, 1, 10, orientation, 1, 3, kResampleBilinear);
    };
    // Memory rows run bottom-up: the top three are 9, 8 and 7.
    const std::vector<bool> top = {false, false, false, false, false, false, false, true, true, true};
    const std::vector<bool> bottom = {true, true, true, false, false, false, false, false, false, false};
    EXPECT_EQ(rows(1), top);
    EXPECT_EQ(rows(2), top);     // mirrored left-right: same rows
    EXPECT_EQ(rows(3), bottom);  // half a turn: the upright top is stored at the bottom
    EXPECT_EQ(rows(4), bottom);
    // On its side, an upright row crosses all the stored rows, so none can be left out. The box
    // does not change that answer: upright, this picture is 10 x 1, which a box three rows high
    // does not fit, and still all ten rows are expected.
    for (int32_t sideways : {5, 6, 7, 8}) EXPECT_EQ(rows(sideways), std::vector<bool>(10, true)) << sideways;
    // Not turned, orientation 3 keeps the stored rows.
    EXPECT_EQ(storedRowsToShape(shapeWith(false, CropBox{0, 0, 1, 3}, FitMode::kStretch), 1, 10, 3, 1, 3,
                                kResampleBilinear),
              top);
    // A box outside: nothing worth decoding, the picture will be refused.
    EXPECT_EQ(storedRowsToShape(shapeWith(true, CropBox{0, 8, 1, 3}, FitMode::kStretch), 1, 10, 1, 1, 3,
                                kResampleBilinear),
              std::vector<bool>(10, false));
}

// A file of the fixture with an EXIF orientation.
std::string writeOriented(const test::TempDir& dir, test::JpegFixture fixture, int32_t orientation) {
    fixture.app1 = {test::exifOrientation(uint16_t(orientation))};
    return dir.write("oriented.jpg", fixture.encode());
}

TEST(ShapePicture, ReadingOnlyTheRowsItNeedsGivesTheBytesOfAFullRead) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    for (const test::NamedFixture& file : test::rowLayouts()) {
        for (int32_t orientation = 1; orientation <= 8; ++orientation) {
            const std::string path = writeOriented(dir, file.fixture, orientation);
            // Boxes and targets are given in the upright picture, where orientations 5 to 8 swap
            // the sides.
            const bool sideways = orientationSwapsSides(orientation);
            const int32_t w = sideways ? file.fixture.height : file.fixture.width;
            const int32_t h = sideways ? file.fixture.width : file.fixture.height;
            // The boxes keep at least one pixel each way and stay inside even a narrow layout: in
            // the first of them a width of 1 gives 0 + 1, and a width of 5 gives 1 + 3 = 4.
            const PictureShape shapes[] = {
                shapeWith(true, std::nullopt, FitMode::kStretch),
                shapeWith(true, std::nullopt, FitMode::kCrop),
                shapeWith(true, CropBox{w / 5, h / 7, w / 2 + 1, h / 2 + 1}, FitMode::kStretch),
                shapeWith(true, CropBox{w / 3, h / 4, std::max(1, w / 2), h / 3 + 1}, FitMode::kCrop),
                shapeWith(false, std::nullopt, FitMode::kCrop),
            };
            const struct {
                int32_t width, height;
            } targets[] = {{3, 7}, {w / 3 + 1, h / 5 + 1}, {w / 2 + 2, h / 2 + 2}};
            for (size_t s = 0; s < std::size(shapes); ++s) {
                for (const auto& t : targets) {
                    for (int method : {kResampleNearest, kResampleBilinear, kResampleBicubic}) {
                        SCOPED_TRACE(testing::Message() << file.name << ", orientation " << orientation << ", shape "
                                                        << s << ", method " << method << ", to " << t.width << " x "
                                                        << t.height);
                        CDib whole;
                        ASSERT_TRUE(readPicture(whole, path, jpegReader()).ok());
                        ASSERT_EQ(shapePicture(whole, shapes[s], t.width, t.height), ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(whole, t.width, t.height, method), ConvertOutcome::kDone);
                        // Rows the conversion does not read may stay undecoded here, while
                        // shapePicture still turns and cuts the picture as if it were whole. A
                        // wrong choice of rows would carry an undecoded one into the result.
                        CDib sampled;
                        ASSERT_TRUE(readPictureToConvert(sampled, path, jpegReader(), t.width, t.height, method,
                                                         shapes[s])
                                        .ok());
                        ASSERT_EQ(shapePicture(sampled, shapes[s], t.width, t.height), ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(sampled, t.width, t.height, method), ConvertOutcome::kDone);
                        // The sizes are compared first because memcmp takes the size of whole for
                        // both buffers.
                        ASSERT_EQ(sampled.GetPixelBytes(), whole.GetPixelBytes());
                        ASSERT_EQ(std::memcmp(sampled.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())),
                                  0);
                        // The command line's path: the sparse read, then the turn and cut
                        // into only the rows the conversion reads.
                        CDib streamed;
                        ASSERT_TRUE(readPictureToConvert(streamed, path, jpegReader(), t.width, t.height, method,
                                                         shapes[s])
                                        .ok());
                        // The method decides which rows the conversion reads, so the read, this
                        // call and convertToTargetSize must all be given the same one. A row left
                        // out by one and wanted by another would not hold the picture.
                        ASSERT_EQ(shapePictureToConvert(streamed, shapes[s], t.width, t.height, method),
                                  ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(streamed, t.width, t.height, method), ConvertOutcome::kDone);
                        ASSERT_EQ(streamed.GetPixelBytes(), whole.GetPixelBytes());
                        ASSERT_EQ(std::memcmp(streamed.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())),
                                  0);
                        // The box alone decoded, turned as it is read.
                        CDib boxed;
                        // Receives the shaping that is still to be done after the read. The next
                        // step has to be given this and not shapes[s], or the box would be cut a
                        // second time out of a picture that is already the box.
                        PictureShape left;
                        ASSERT_TRUE(readPictureToConvert(boxed, path, jpegReader(), t.width, t.height, method,
                                                         shapes[s], left)
                                        .ok());
                        EXPECT_FALSE(left.upright || left.box || left.fit != FitMode::kStretch);
                        ASSERT_EQ(shapePictureToConvert(boxed, left, t.width, t.height, method), ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(boxed, t.width, t.height, method), ConvertOutcome::kDone);
                        ASSERT_EQ(boxed.GetPixelBytes(), whole.GetPixelBytes());
                        ASSERT_EQ(std::memcmp(boxed.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())), 0);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// A picture of `bits` per pixel whose every pixel byte (and colour table
// entry) is noise, stored as `orientation` says.
void makeNoisePicture(CDib& picture, int32_t width, int32_t height, uint8_t bits, int32_t orientation) {
    ASSERT_TRUE(picture.CreateBlank(width, height, bits));
    // A fixed seed for each depth and orientation, so that a failure repeats: 24 bits and
    // orientation 6 start from 12345 + 1848 + 6 = 14199.
    uint32_t state = 12345u + bits * 77u + static_cast<uint32_t>(orientation);
    auto next = [&state] {
        // A linear congruential step that wraps at 32 bits. The lowest bits of such a generator
        // repeat after a few steps, so the byte is taken from bits 23 to 30.
        state = state * 1103515245u + 12345u;
        return static_cast<uint8_t>(state >> 23);
    };
    // The bytes that hold pixels, without the row's padding: 23 pixels take (23 + 7) / 8 = 3 bytes
    // at 1 bit and (92 + 7) / 8 = 12 bytes at 4 bits. The spare bit at the end of a 1-bit row gets
    // noise as well.
    const size_t used = (static_cast<size_t>(width) * bits + 7) / 8;
    const size_t stride = CDib::RowBytes(width, bits);
    for (int32_t r = 0; r < height; ++r)
        for (size_t b = 0; b < used; ++b) picture.GetPixels()[r * stride + b] = next();
    // Skipped for a depth without a colour table. Braces evaluate their values from left to right,
    // so the three calls of next() come in a fixed order and the table is the same on every
    // compiler.
    if (RgbQuad* table = picture.GetColorTable())
        for (int i = 0; i < (1 << bits); ++i) table[i] = {next(), next(), next(), 0};
    // Only the tag is set; the pixels stay as they are, so the turning is left to the calls under
    // test.
    picture.SetOrientation(orientation);
}

// Turning and cutting straight into what the conversion reads gives the
// bytes of the whole turned and cut picture converted, for every depth,
// orientation, box, fit, method (smooth included) and a target smaller and
// larger than the box.
TEST(ShapePictureToConvert, GivesTheBytesOfTheWholeShapedPicture) {
    test::MessageRecorder recorder;
    for (uint8_t bits : {1, 4, 8, 16, 24, 32}) {
        for (int32_t orientation = 1; orientation <= 8; ++orientation) {
            CDib stored;
            makeNoisePicture(stored, 23, 17, bits, orientation);
            const bool sideways = orientationSwapsSides(orientation);
            const int32_t w = sideways ? 17 : 23, h = sideways ? 23 : 17;
            // The last box is in stored coordinates, as that shape is not turned: it ends at
            // column 10 and row 13, inside 23 x 17 whatever the orientation.
            const PictureShape shapes[] = {
                shapeWith(true, std::nullopt, FitMode::kStretch),
                shapeWith(true, std::nullopt, FitMode::kCrop),
                shapeWith(true, CropBox{w / 5, h / 7, w / 2 + 1, h / 2 + 1}, FitMode::kStretch),
                shapeWith(true, CropBox{w / 3, h / 4, w / 2, h / 3 + 1}, FitMode::kCrop),
                shapeWith(false, CropBox{1, 2, 9, 11}, FitMode::kStretch),
            };
            // With w = 23 and h = 17 these are 3 x 7, 8 x 4 and 28 x 20, the last larger than the
            // whole picture, so rows are repeated or blended instead of skipped.
            const struct {
                int32_t width, height;
            } targets[] = {{3, 7}, {w / 3 + 1, h / 5 + 1}, {w + 5, h + 3}};
            for (size_t s = 0; s < std::size(shapes); ++s) {
                for (const auto& t : targets) {
                    for (int method : {kResampleNearest, kResampleBilinear, kResampleBicubic, kResampleSmooth}) {
                        SCOPED_TRACE(testing::Message() << int(bits) << " bits, orientation " << orientation
                                                        << ", shape " << s << ", method " << method << ", to "
                                                        << t.width << " x " << t.height);
                        CDib whole;
                        whole.CopyFrom(&stored);
                        ASSERT_EQ(shapePicture(whole, shapes[s], t.width, t.height), ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(whole, t.width, t.height, method), ConvertOutcome::kDone);
                        CDib shaped;
                        shaped.CopyFrom(&stored);
                        ASSERT_EQ(shapePictureToConvert(shaped, shapes[s], t.width, t.height, method),
                                  ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(shaped, t.width, t.height, method), ConvertOutcome::kDone);
                        // Equal bytes alone could hide a difference in sides, depth or
                        // orientation, so those are compared first. Equal sizes also let memcmp
                        // use one count for both buffers.
                        ASSERT_EQ(shaped.GetWidth(), whole.GetWidth());
                        ASSERT_EQ(shaped.GetHeight(), whole.GetHeight());
                        ASSERT_EQ(shaped.GetBitCount(), whole.GetBitCount());
                        ASSERT_EQ(shaped.GetOrientation(), whole.GetOrientation());
                        ASSERT_EQ(shaped.GetPixelBytes(), whole.GetPixelBytes());
                        ASSERT_EQ(std::memcmp(shaped.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())),
                                  0);
                    }
                }
            }
        }
    }
    EXPECT_TRUE(recorder.messages.empty());
}

struct Corners {
    test::Rgb topLeft, topRight, bottomLeft, bottomRight;
};

TEST(ShapePicture, EachOrientationPutsTheCornersInPlaceInTheSparseRead) {
    using test::kBottomLeft, test::kBottomRight, test::kTopLeft, test::kTopRight;
    // Indexed by orientation - 1, each entry in the order of the fields of Corners. Orientation 6
    // needs a quarter turn clockwise, so the stored bottom left comes to the top left and the
    // stored top left to the top right.
    const Corners upright[] = {
        {kTopLeft, kTopRight, kBottomLeft, kBottomRight}, {kTopRight, kTopLeft, kBottomRight, kBottomLeft},
        {kBottomRight, kBottomLeft, kTopRight, kTopLeft}, {kBottomLeft, kBottomRight, kTopLeft, kTopRight},
        {kTopLeft, kBottomLeft, kTopRight, kBottomRight}, {kBottomLeft, kTopLeft, kBottomRight, kTopRight},
        {kBottomRight, kTopRight, kBottomLeft, kTopLeft}, {kTopRight, kBottomRight, kTopLeft, kBottomLeft},
    };
    test::TempDir dir;
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation));
        const std::string path = writeOriented(dir, test::quadrants(64, 32), orientation);
        const bool sideways = orientationSwapsSides(orientation);
        // A quarter of each upright side: 64 x 32 becomes 16 x 8, or 8 x 16 when the picture is
        // turned on its side. Nearest sampling at that scale passes over stored rows, so the
        // sparse read has some to leave out when the picture is not sideways.
        const int32_t w = sideways ? 8 : 16, h = sideways ? 16 : 8;
        const PictureShape shape;
        CDib picture;
        ASSERT_TRUE(readPictureToConvert(picture, path, jpegReader(), w, h, kResampleNearest, shape).ok());
        ASSERT_EQ(shapePicture(picture, shape, w, h), ShapeOutcome::kDone);
        ASSERT_EQ(convertToTargetSize(picture, w, h, kResampleNearest), ConvertOutcome::kDone);
        const Corners& want = upright[orientation - 1];
        // The samples lie one pixel in from each corner, away from the borders between quadrants
        // where coding mixes the colours; the 12 allows for the loss that remains.
        EXPECT_TRUE(near(test::pixelAt(picture, 1, 1), want.topLeft, 12));
        EXPECT_TRUE(near(test::pixelAt(picture, w - 2, 1), want.topRight, 12));
        EXPECT_TRUE(near(test::pixelAt(picture, 1, h - 2), want.bottomLeft, 12));
        EXPECT_TRUE(near(test::pixelAt(picture, w - 2, h - 2), want.bottomRight, 12));
    }
}

TEST(ShapePicture, RefusesABadBoxAndLeavesThePicture) {
    test::TempDir dir;
    const std::string path = writeOriented(dir, test::quadrants(32, 16), 6);
    // Stored 32 x 16 with orientation 6, the picture stands 16 x 32, so a width of 17 is one too
    // many, although it would fit the stored width. The second box has no height, and is told as
    // empty rather than outside.
    for (const auto& [box, outcome] : {std::pair{CropBox{0, 0, 17, 32}, ShapeOutcome::kBoxOutside},
                                       std::pair{CropBox{0, 0, 16, 0}, ShapeOutcome::kBoxEmpty}}) {
        CDib picture;
        ASSERT_TRUE(readPicture(picture, path, jpegReader()).ok());
        EXPECT_EQ(shapePicture(picture, shapeWith(true, box, FitMode::kStretch), 5, 5), outcome);
        // The box has to be checked before anything is turned; a picture turned first would be 16
        // wide here.
        EXPECT_EQ(picture.GetWidth(), 32);  // still as stored
        EXPECT_EQ(picture.GetOrientation(), 6);
    }
    // The whole upright picture is a box inside it.
    CDib picture;
    ASSERT_TRUE(readPicture(picture, path, jpegReader()).ok());
    EXPECT_EQ(shapePicture(picture, shapeWith(true, CropBox{0, 0, 16, 32}, FitMode::kStretch), 5, 5),
              ShapeOutcome::kDone);
    EXPECT_EQ(picture.GetWidth(), 16);
    EXPECT_EQ(picture.GetOrientation(), 1);
    CDib empty;
    EXPECT_EQ(turnUpright(empty), ShapeOutcome::kNotPicture);
}

}  // namespace
}  // namespace ombrel
