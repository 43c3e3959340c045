// Shrink on load: a JPEG decoded at 1/2, 1/4 or 1/8 for a smooth
// reduction, and the shape mapped into the scaled picture, must give what
// the full-size decode gives, for every orientation and for boxes at the
// picture's edges.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "jpeg/JpegEncoder.h"
#include "jpeg/JpegSizeFit.h"
#include "resample/SmoothResize.h"
#include "support/ExifBlock.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "workflow/ConvertJob.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShrinkOnLoad.h"

namespace ombrel {
namespace {

const PictureReader& jpegReader() { return *readerForExtension("JPG"); }

// Luma SSIM over 7 x 7 windows, as the bench measures.
double ssim(const CDib& a, const CDib& b) {
    const int32_t w = a.GetWidth(), h = a.GetHeight();
    EXPECT_EQ(w, b.GetWidth());
    EXPECT_EQ(h, b.GetHeight());
    const auto luma = [](const CDib& p, int32_t r, int32_t c) {
        const uint8_t* q = p.GetPixels() + r * CDib::RowBytes(p.GetWidth(), 24) + 3 * c;
        return 0.114 * q[0] + 0.587 * q[1] + 0.299 * q[2];
    };
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    double total = 0;
    int windows = 0;
    for (int32_t r = 0; r + 7 <= h; ++r)
        for (int32_t c = 0; c + 7 <= w; ++c) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 7; ++j) {
                    const double x = luma(a, r + i, c + j), y = luma(b, r + i, c + j);
                    sa += x, sb += y, saa += x * x, sbb += y * y, sab += x * y;
                }
            const double n = 49, ma = sa / n, mb = sb / n;
            const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
            total += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? total / windows : 0;
}

// Shapes and detail at several scales, distinct in every corner, so that a
// box or turn misplaced by more than a pixel shows.
test::JpegFixture portrait(int width, int height) {
    test::JpegFixture f;
    f.width = width;
    f.height = height;
    f.samples.resize(static_cast<size_t>(width) * height * 3);
    size_t i = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            const double ring = std::sin(std::hypot(u - 0.3, v - 0.4) * 60.0);
            const double stripes = std::sin(x * 0.09 + y * 0.05);
            f.samples[i++] = static_cast<uint8_t>(128 + 90 * ring * (1 - u));
            f.samples[i++] = static_cast<uint8_t>(40 + 200 * v * v + 10 * stripes);
            f.samples[i++] = static_cast<uint8_t>(255 * u * (1 - v) * (0.75 + 0.25 * stripes));
        }
    return f;
}

ConvertResult smoothJob(const std::string& file, const PictureShape& shape, int32_t width, int32_t height,
                        bool shrink) {
    ConvertRequest request;
    request.file = file;
    request.shape = shape;
    request.width = width;
    request.height = height;
    request.method = kResampleSmooth;
    request.read.shrinkOnLoad = shrink;
    request.jpegStep = JpegStep::kNone;
    return runConvertJob(request);
}

TEST(ShrinkOnLoad, ChoosesTheStrongestScalingThatLeavesTwiceTheTarget) {
    struct Case {
        int64_t boxWidth, boxHeight;
        int32_t targetWidth, targetHeight, denominator;
    } cases[] = {
        {2857, 4000, 295, 413, 4},  // a 25 MP photo cropped for a one-inch form
        {433, 1600, 295, 413, 1},   // less than twice the target across
        {4720, 6608, 295, 413, 8},  // exactly sixteen times
        {4719, 6608, 295, 413, 4},  // a pixel short of it across
        {1180, 1652, 295, 413, 2},  // exactly four times
        {1180, 1651, 295, 413, 1},
        {100, 100, 1, 1, 8},
        {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shrinkOnLoadDenominator(c.boxWidth, c.boxHeight, c.targetWidth, c.targetHeight), c.denominator)
            << c.boxWidth << " x " << c.boxHeight << " for " << c.targetWidth << " x " << c.targetHeight;
}

TEST(ShrinkOnLoad, MapsTheBoxIntoTheScaledPictureForEveryTurn) {
    // 1001 x 603 stored, at 1/4: 251 x 151, each side rounded up. The upright
    // box (8, 12) 400 x 202 in every orientation: (2, 3) 100 x 50.5 scaled
    // where the axes run as stored.
    for (int32_t orientation = 1; orientation <= 8; ++orientation) {
        PictureShape shape;
        shape.box = CropBox{8, 12, 400, 202};
        const ScaledShape scaled = scaledShape(shape, 1001, 603, orientation, 4, 20, 10);
        ASSERT_TRUE(scaled.shape.box);
        EXPECT_EQ(scaled.shape.fit, FitMode::kStretch);
        // Where an upright axis runs against the stored one, positions count
        // from the far end, whose last scaled pixel stands for the 1 or 3
        // full pixels left over: 0.75 and 0.25 scaled pixels.
        const PixelPosition first = storedPixelOf(orientation, 1001, 603, 0, 0);
        const PixelPosition nextAcross = storedPixelOf(orientation, 1001, 603, 1, 0);
        const PixelPosition nextDown = storedPixelOf(orientation, 1001, 603, 0, 1);
        const bool acrossReversed = nextAcross.x < first.x || nextAcross.y < first.y;
        const bool downReversed = nextDown.x < first.x || nextDown.y < first.y;
        const double acrossOffset = !acrossReversed ? 0 : orientationSwapsSides(orientation) ? 0.25 : 0.75;
        const double downOffset = !downReversed ? 0 : orientationSwapsSides(orientation) ? 0.75 : 0.25;
        const double left = 2 + acrossOffset, top = 3 + downOffset;
        EXPECT_EQ(scaled.shape.box->left, std::floor(left)) << orientation;
        EXPECT_EQ(scaled.shape.box->top, std::floor(top)) << orientation;
        EXPECT_EQ(scaled.shape.box->width, std::ceil(left + 100) - std::floor(left)) << orientation;
        EXPECT_EQ(scaled.shape.box->height, std::ceil(top + 50.5) - std::floor(top)) << orientation;
        EXPECT_DOUBLE_EQ(scaled.area.left, left - std::floor(left)) << orientation;
        EXPECT_DOUBLE_EQ(scaled.area.top, top - std::floor(top)) << orientation;
        EXPECT_DOUBLE_EQ(scaled.area.width, 100) << orientation;
        EXPECT_DOUBLE_EQ(scaled.area.height, 50.5) << orientation;
    }
}

TEST(ShrinkOnLoad, DecodesScaledWhereTheBoxAllows) {
    test::TempDir dir;
    const std::string file = dir.write("p.jpg", portrait(1203, 901).encode());
    struct Case {
        int32_t width, height, expectedDenominator;
    } cases[] = {{60, 45, 8}, {150, 112, 4}, {300, 225, 2}, {400, 300, 1}};
    for (const Case& c : cases) {
        CDib picture;
        PictureShape applied;
        std::optional<SmoothArea> area;
        ASSERT_TRUE(
            readPictureToShrink(picture, file, jpegReader(), c.width, c.height, PictureShape{}, applied, area).ok());
        EXPECT_EQ(area.has_value(), c.expectedDenominator > 1);
        EXPECT_EQ(picture.GetWidth(), (1203 + c.expectedDenominator - 1) / c.expectedDenominator) << c.width;
        EXPECT_EQ(picture.GetHeight(), (901 + c.expectedDenominator - 1) / c.expectedDenominator) << c.width;
    }
}

// Only the box decoded (the whole scaled pixels that hold it, turned as it
// is read) is byte for byte the whole picture decoded at the same scale,
// then turned and cut.
void expectBoxAloneIsTheShapedWhole(const std::string& path, const PictureShape& shape, int32_t targetWidth,
                                    int32_t targetHeight) {
    CDib boxed;
    PictureShape left;
    std::optional<SmoothArea> area;
    ASSERT_TRUE(readPictureToShrink(boxed, path, jpegReader(), targetWidth, targetHeight, shape, left, area).ok());
    EXPECT_FALSE(left.upright || left.box || left.fit != FitMode::kStretch);

    int32_t denominator = 1, storedWidth = 0, storedHeight = 0, orientation = 1;
    JpegDecodeChoice scale;
    scale.scale = [&](int32_t w, int32_t h, int32_t o) {
        storedWidth = w, storedHeight = h, orientation = o;
        const CropBox box = boxToResample(shape, uprightSize(w, h, o, shape), targetWidth, targetHeight);
        return denominator = shrinkOnLoadDenominator(box.width, box.height, targetWidth, targetHeight);
    };
    CDib whole;
    ASSERT_TRUE(readPictureWith(whole, path, jpegReader(), &scale).ok());
    EXPECT_EQ(area.has_value(), denominator > 1);
    const PictureShape shaped = denominator > 1 ? scaledShape(shape, storedWidth, storedHeight, orientation,
                                                              denominator, targetWidth, targetHeight)
                                                      .shape
                                                : shape;
    ASSERT_EQ(shapePictureToConvert(whole, shaped, targetWidth, targetHeight, kResampleSmooth), ShapeOutcome::kDone);
    ASSERT_EQ(boxed.GetWidth(), whole.GetWidth());
    ASSERT_EQ(boxed.GetHeight(), whole.GetHeight());
    const size_t bytes = CDib::RowBytes(whole.GetWidth(), 24) * static_cast<size_t>(whole.GetHeight());
    EXPECT_EQ(std::memcmp(boxed.GetPixels(), whole.GetPixels(), bytes), 0);
}

// The same picture with an EXIF block of this orientation after its JFIF header.
std::vector<uint8_t> withOrientation(const std::vector<uint8_t>& jpeg, uint16_t orientation) {
    std::vector<uint8_t> file(jpeg.begin(), jpeg.begin() + 2);
    const std::vector<uint8_t> exif = test::exifOrientation(orientation);
    const size_t length = exif.size() + 2;
    file.insert(file.end(), {0xFF, 0xE1, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    file.insert(file.end(), exif.begin(), exif.end());
    file.insert(file.end(), jpeg.begin() + 2, jpeg.end());
    return file;
}

// The scaled route against the full-size one, for every orientation, the
// fit crop, and boxes at each edge of the picture.
void expectScaledRouteMatches(const std::string& name, const std::vector<uint8_t>& jpeg, int32_t storedWidth,
                              int32_t storedHeight, int32_t targetWidth, int32_t targetHeight) {
    test::TempDir dir;
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = dir.write("o" + std::to_string(orientation) + ".jpg", withOrientation(jpeg, orientation));

        const bool swapped = orientationSwapsSides(orientation);
        const int64_t uw = swapped ? storedHeight : storedWidth, uh = swapped ? storedWidth : storedHeight;
        std::vector<PictureShape> shapes(5);
        shapes[0].fit = FitMode::kCrop;
        shapes[1].box = CropBox{0, 0, uw / 2 + 1, uh / 2 + 3};                        // top left
        shapes[2].box = CropBox{uw / 3, uh / 4, uw - uw / 3, uh - uh / 4};            // to the bottom right
        shapes[3].box = CropBox{0, uh / 5, uw, uh / 2};                               // left to right
        shapes[3].fit = FitMode::kCrop;
        shapes[4].box = CropBox{uw - uw / 2 - 7, 0, uw / 2 + 7, uh};                   // top to bottom, right edge
        for (size_t s = 0; s < shapes.size(); ++s) {
            const ConvertResult full = smoothJob(path, shapes[s], targetWidth, targetHeight, false);
            const ConvertResult scaled = smoothJob(path, shapes[s], targetWidth, targetHeight, true);
            ASSERT_TRUE(full.ok() && scaled.ok()) << name << " orientation " << orientation << " shape " << s;
            EXPECT_GE(ssim(*full.picture, *scaled.picture), 0.99)
                << name << " orientation " << orientation << " shape " << s;
            expectBoxAloneIsTheShapedWhole(path, shapes[s], targetWidth, targetHeight);
        }
    }
}

TEST(ShrinkOnLoad, TheScaledRouteGivesTheFullSizeResult) {
    expectScaledRouteMatches("synthetic", portrait(1203, 901).encode(), 1203, 901, 70, 52);
}

TEST(ShrinkOnLoad, TheScaledRouteGivesTheFullSizeResultOnPhotos) {
    const char* given = std::getenv("OMBREL_PHOTOS");
    const std::filesystem::path folder = given ? given : "/work/shared/photos";
    std::error_code error;
    int photos = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".jpg") continue;
        CDib picture;
        ASSERT_TRUE(test::readJpegFile(picture, entry.path().string()).ok());
        const std::vector<uint8_t> jpeg = test::readFileBytes(entry.path().string());
        expectScaledRouteMatches(entry.path().filename().string(), jpeg, picture.GetWidth(), picture.GetHeight(), 295,
                                 413);
        ++photos;
    }
    if (photos == 0) GTEST_SKIP() << "no photos in " << folder;
}

// The reduction that follows the decode on a thread of its own gives the
// bytes of the picture read and then reduced, for every turn that keeps
// rows rows, scaled or not, boxed or cropped; a quarter turn is left to
// the reduction after the read, and so is a file whose data is damaged.
TEST(ShrinkOnLoad, TheReductionThatFollowsTheDecodeGivesTheBytesOfOneAfterIt) {
    test::TempDir dir;
    const std::vector<uint8_t> jpeg = portrait(1203, 901).encode();
    struct Target {
        int32_t width, height;
    };
    for (uint16_t orientation = 1; orientation <= 8; ++orientation) {
        const std::string path = dir.write("o" + std::to_string(orientation) + ".jpg", withOrientation(jpeg, orientation));
        const bool swapped = orientationSwapsSides(orientation);
        const int64_t uw = swapped ? 901 : 1203, uh = swapped ? 1203 : 901;
        std::vector<PictureShape> shapes(3);
        shapes[0].fit = FitMode::kCrop;
        shapes[1].box = CropBox{uw / 3, uh / 4, uw - uw / 3, uh - uh / 4};
        shapes[2].box = CropBox{0, uh / 5, uw, uh / 2};
        shapes[2].fit = FitMode::kCrop;
        // At 1/8, 1/2 and full size.
        for (const Target target : {Target{70, 52}, Target{120, 170}, Target{350, 260}}) {
            for (size_t s = 0; s < shapes.size(); ++s) {
                SCOPED_TRACE("orientation " + std::to_string(orientation) + ", shape " + std::to_string(s) + ", " +
                             std::to_string(target.width) + "x" + std::to_string(target.height));
                CDib after;
                PictureShape afterShape;
                std::optional<SmoothArea> afterArea;
                ASSERT_TRUE(readPictureToShrink(after, path, jpegReader(), target.width, target.height, shapes[s],
                                                afterShape, afterArea)
                                .ok());
                ASSERT_EQ(shapePictureToConvert(after, afterShape, target.width, target.height, kResampleSmooth),
                          ShapeOutcome::kDone);
                ASSERT_EQ(convertToTargetSize(after, target.width, target.height, kResampleSmooth,
                                              afterArea ? &*afterArea : nullptr),
                          ConvertOutcome::kDone);

                for (const bool twoDecoders : {false, true}) {
                SCOPED_TRACE(twoDecoders ? "two decoders" : "one decoder");
                CDib following;
                PictureShape followingShape;
                std::optional<SmoothArea> followingArea;
                bool reduced = false;
                ASSERT_TRUE(readPictureToShrinkAndReduce(following, path, jpegReader(), target.width, target.height,
                                                         shapes[s], followingShape, followingArea, twoDecoders,
                                                         reduced)
                                .ok());
                EXPECT_EQ(reduced, !swapped);
                if (!reduced) {
                    ASSERT_EQ(shapePictureToConvert(following, followingShape, target.width, target.height,
                                                    kResampleSmooth),
                              ShapeOutcome::kDone);
                    ASSERT_EQ(convertToTargetSize(following, target.width, target.height, kResampleSmooth,
                                                  followingArea ? &*followingArea : nullptr),
                              ConvertOutcome::kDone);
                }
                ASSERT_EQ(following.GetWidth(), target.width);
                ASSERT_EQ(following.GetHeight(), target.height);
                EXPECT_EQ(following.GetBitCount(), 24);
                EXPECT_EQ(following.GetOrientation(), after.GetOrientation());
                EXPECT_EQ(0, std::memcmp(following.GetPixels(), after.GetPixels(), size_t(after.GetPixelBytes())));
                }
            }
        }
    }
    // Cut short in its last rows: refused as the read after which it would
    // be reduced refuses it.
    std::vector<uint8_t> cut(jpeg.begin(), jpeg.end() - jpeg.size() / 10);
    const std::string path = dir.write("cut.jpg", cut);
    for (const bool twoDecoders : {false, true}) {
        CDib picture;
        PictureShape applied;
        std::optional<SmoothArea> area;
        bool reduced = true;
        const ReadOutcome read = readPictureToShrinkAndReduce(picture, path, jpegReader(), 350, 260, PictureShape{},
                                                              applied, area, twoDecoders, reduced);
        EXPECT_EQ(read.status, ReadStatus::kDamaged) << twoDecoders;
        EXPECT_FALSE(reduced);
    }
}

// A box of more than a megapixel at full size, decoded in two parts by two
// decoders and reduced by two followers: the bytes of one decoder and one
// reduction, for every layout of the chroma, grey, restart markers and every
// turn that keeps rows rows (a quarter turn is reduced after the read); a
// file damaged in its top rows, which the first decoder passes over, or
// near its end is refused as one decoder refuses it.
TEST(ShrinkOnLoad, TwoDecodersGiveTheBytesOfOne) {
    test::TempDir dir;
    std::vector<test::NamedFixture> files;
    files.push_back({"4:2:0", test::busy(1100, 1000, 3, 51)});
    files.push_back({"4:4:4", test::busy(1100, 1000, 3, 52)});
    files.back().fixture.fullChroma = true;
    files.push_back({"grey", test::busy(1100, 1000, 1, 53)});
    files.push_back({"restart markers", test::busy(1100, 1000, 3, 54)});
    files.back().fixture.restartRows = 1;
    for (const test::NamedFixture& file : files) {
        const std::vector<uint8_t> jpeg = file.fixture.encode();
        const size_t scan = test::scanDataStart(jpeg);
        std::vector<uint8_t> damagedTop = jpeg, damagedEnd = jpeg;
        damagedTop[scan + (jpeg.size() - scan) / 10] = 0xFF;
        damagedTop[scan + (jpeg.size() - scan) / 10 + 1] = 0xD5;  // a marker where none belongs
        damagedEnd[jpeg.size() - 50] = 0xFF;
        damagedEnd[jpeg.size() - 49] = 0xD5;
        struct Case {
            std::string name;
            std::vector<uint8_t> bytes;
            uint16_t orientation;
        };
        std::vector<Case> cases;
        for (const uint16_t orientation : {1, 2, 3, 4, 6})
            cases.push_back({"orientation " + std::to_string(orientation), withOrientation(jpeg, orientation),
                             orientation});
        cases.push_back({"damaged in its top rows", damagedTop, 1});
        cases.push_back({"damaged near its end", withOrientation(damagedEnd, 3), 3});
        for (const Case& c : cases) {
            const std::string path = dir.write("file.jpg", c.bytes);
            std::vector<PictureShape> shapes(2);
            shapes[1].box = CropBox{0, 0, 1050, 1000};  // the box at three edges
            if (orientationSwapsSides(c.orientation)) shapes[1].box = CropBox{0, 0, 1000, 1050};
            for (size_t s = 0; s < shapes.size(); ++s) {
                SCOPED_TRACE(file.name + ", " + c.name + ", shape " + std::to_string(s));
                CDib results[2];
                ReadOutcome reads[2];
                bool reduced[2] = {false, false};
                // The second also encodes as it reduces.
                const JpegSettings settings = fittingSettings(57, 300);
                std::optional<EncodedJpeg> encoded;
                for (const bool twoDecoders : {false, true}) {
                    PictureShape applied;
                    std::optional<SmoothArea> area;
                    reads[twoDecoders] = readPictureToShrinkAndReduce(
                        results[twoDecoders], path, jpegReader(), 300, 400, shapes[s], applied, area, twoDecoders,
                        reduced[twoDecoders], twoDecoders ? std::optional(settings) : std::nullopt, &encoded);
                    if (reads[twoDecoders].ok() && !reduced[twoDecoders]) {
                        ASSERT_EQ(shapePictureToConvert(results[twoDecoders], applied, 300, 400, kResampleSmooth),
                                  ShapeOutcome::kDone);
                        ASSERT_EQ(convertToTargetSize(results[twoDecoders], 300, 400, kResampleSmooth,
                                                      area ? &*area : nullptr),
                                  ConvertOutcome::kDone);
                    }
                }
                EXPECT_EQ(reads[1].status, reads[0].status);
                EXPECT_EQ(reduced[1], reduced[0]);
                EXPECT_EQ(encoded.has_value(), reduced[1]);
                if (c.name.rfind("damaged", 0) == 0) {
                    EXPECT_EQ(reads[1].status, ReadStatus::kDamaged);
                    continue;
                }
                if (encoded) {
                    EXPECT_TRUE(encoded->bytes == encodeJpeg(results[1], settings).bytes);
                }
                ASSERT_TRUE(reads[1].ok());
                EXPECT_EQ(reduced[1], !orientationSwapsSides(c.orientation));
                ASSERT_EQ(results[1].GetWidth(), 300);
                ASSERT_EQ(results[1].GetHeight(), 400);
                EXPECT_EQ(0, std::memcmp(results[1].GetPixels(), results[0].GetPixels(),
                                         size_t(results[0].GetPixelBytes())));
            }
        }
    }
}

// The cap on a picture's block applies to the block really allocated: a
// file whose full size is above it still decodes at a scale that fits.
TEST(ShrinkOnLoad, APictureAboveTheCapAtFullSizeIsDecodedScaled) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    std::vector<uint8_t> file = portrait(64, 64).encode();
    test::setFrameSize(file, 20000, 18000);  // 1.08 GB of pixels at full size, 270 MB at 1/2
    const std::string path = dir.write("huge.jpg", file);
    CDib full;
    EXPECT_EQ(readPicture(full, path, jpegReader()).status, ReadStatus::kTooLarge);

    CDib scaled;
    PictureShape applied;
    std::optional<SmoothArea> area;
    // A target that allows 1/2 only: the decode goes ahead and finds the
    // data cut short, rather than refusing the size.
    const ReadOutcome read = readPictureToShrink(scaled, path, jpegReader(), 2500, 2250, PictureShape{}, applied, area);
    EXPECT_EQ(read.status, ReadStatus::kDamaged);
}

}  // namespace
}  // namespace ombrel
