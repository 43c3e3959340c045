// Convert and Save by the fit-a-form panel's settings: a JPEG in a KB range
// with its quality told, a range that cannot be met, the density, and the
// crop box cut from the opened picture, each the same as the command line's
// steps give; and where the crop box lies as it is moved and the target
// changes.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "DialogFixture.h"
#include "jpeg/JpegSizeFit.h"
#include "support/JpegFixtures.h"
#include "text/MessageText.h"
#include "workflow/ConvertPicture.h"
#include "workflow/FormSize.h"
#include "workflow/JpegBytes.h"
#include "workflow/JpegOutput.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel {
namespace {

bool samePixels(const CDib& a, const CDib& b) {
    if (!a.IsValid() || !b.IsValid() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() ||
        a.GetBitCount() != b.GetBitCount())
        return false;
    const size_t bytes = size_t(CDib::RowBytes(a.GetWidth(), a.GetBitCount())) * size_t(a.GetHeight());
    return std::memcmp(a.GetPixels(), b.GetPixels(), bytes) == 0;
}

// The opened file as the command line makes it: read, shaped, converted;
// not valid when a step fails.
std::unique_ptr<CDib> convertedAsTheCommandLineDoes(const std::string& path, const PictureShape& shape,
                                                    int32_t width, int32_t height) {
    auto picture = std::make_unique<CDib>();
    const ContentKind kind = readerForContent(path);
    if (kind.reader == nullptr ||
        !readPictureToConvert(*picture, path, *kind.reader, width, height, kResampleSmooth, shape).ok() ||
        shapePicture(*picture, shape, width, height) != ShapeOutcome::kDone ||
        convertToTargetSize(*picture, width, height, kResampleSmooth) != ConvertOutcome::kDone)
        return std::make_unique<CDib>();
    return picture;
}

class FormFitTest : public test::DialogTest {
protected:
    // A patterned 640 x 480 photo, opened; the target 300 x 400.
    void SetUp() override {
        photo = test::writeJpegPicture(dir, "photo.jpg", 640, 480);
        browse(photo);
        ASSERT_TRUE(dlg.HasPreview());
    }
    // The size at quality q of the picture the dialog would fit.
    int64_t sizeAtQuality(const CDib& picture, int quality) {
        CDib copy;
        copy.CopyFrom(&picture);
        JpegChoice choice;
        choice.quality = quality;
        return int64_t(makeJpegBytes(copy, choice).bytes.size());
    }
    FormFit withRange(int64_t minKb, int64_t maxKb) {
        FormFit fit;
        fit.range = rangeOfKb(minKb, maxKb)->bytes;
        return fit;
    }

    std::string photo;
};

TEST_F(FormFitTest, AKbRangeGivesTheHighestQualityThatFitsAndSaveWritesIt) {
    // The sizes this picture spans, to choose ranges inside them.
    const std::unique_ptr<CDib> picture = convertedAsTheCommandLineDoes(photo, {}, 300, 400);
    CDib& converted = *picture;
    ASSERT_TRUE(converted.IsValid());
    const int64_t atFifty = sizeAtQuality(converted, 50);
    const int64_t maxKb = atFifty / 1000 + 1;
    dlg.SetFormFit(withRange(0, maxKb));
    dlg.OnConvert();
    ASSERT_TRUE(platform.messages.empty()) << platform.messages.front();

    const int quality = dlg.GetFittedQuality();
    ASSERT_GE(quality, 50);
    ASSERT_TRUE(dlg.GetDisplayBytes());
    const int64_t bytes = *dlg.GetDisplayBytes();
    EXPECT_LE(bytes, maxKb * 1000);
    if (quality < 100) {
        EXPECT_GT(sizeAtQuality(converted, quality + 1), maxKb * 1000);
    }
    // A form counts bytes: exact in the size label, and at length, as
    // ombrel-cli prints them, under the window.
    EXPECT_EQ(dlg.GetSizeText(), groupedNumber(bytes) + " 字节");
    EXPECT_EQ(dlg.GetFormSizeLine(),
              groupedNumber(bytes) + " 字节（" + kibText(bytes) + " KiB），质量 " + std::to_string(quality));
    EXPECT_EQ(platform.refreshes.back().formSizeLine, dlg.GetFormSizeLine());

    save(dir.file("fitted.jpg"));
    ASSERT_TRUE(platform.messages.empty());
    // The very bytes measured, which are the command line's for this picture.
    JpegChoice choice;
    choice.range = rangeOfKb(0, maxKb)->bytes;
    EXPECT_EQ(test::readFileBytes(dir.file("fitted.jpg")), makeJpegBytes(converted, choice).bytes);
    EXPECT_FALSE(dlg.HasUnsavedResult());
}

TEST_F(FormFitTest, AMinimumAboveQualityHundredIsPaddedToExactly) {
    const std::unique_ptr<CDib> converted = convertedAsTheCommandLineDoes(photo, {}, 300, 400);
    ASSERT_TRUE(converted->IsValid());
    const int64_t minKb = sizeAtQuality(*converted, 100) / 1024 + 5;
    dlg.SetFormFit(withRange(minKb, minKb + 100));
    dlg.OnConvert();
    ASSERT_TRUE(platform.messages.empty());
    EXPECT_EQ(dlg.GetFittedQuality(), 100);
    EXPECT_EQ(dlg.GetDisplayBytes(), minKb * 1024);
    EXPECT_EQ(dlg.GetSizeText(), groupedNumber(minKb * 1024) + " 字节");
    EXPECT_EQ(dlg.GetFormSizeLine(), groupedNumber(minKb * 1024) + " 字节，由 " +
                                         groupedNumber(sizeAtQuality(*converted, 100)) + " 字节填充而成，质量 100");
    save(dir.file("padded.jpg"));
    EXPECT_EQ(int64_t(std::filesystem::file_size(dir.file("padded.jpg"))), minKb * 1024);
}

TEST_F(FormFitTest, ARangeThatCannotBeMetSaysSoAndChangesNothing) {
    dlg.OnConvert();  // a plain conversion first: the state to keep
    const std::string sizeText = dlg.GetSizeText();
    const CDib* output = dlg.GetOutDib();
    const CDib* work = dlg.GetWorkDib();
    const size_t drawn = platform.previewsDrawn.size();
    dlg.SetTargetWidth(150);
    dlg.SetTargetHeight(200);
    dlg.SetFormFit(withRange(0, 1));
    dlg.OnConvert();

    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& told = platform.messages[0];
    EXPECT_EQ(told.rfind("150×200 时最小的文件在质量 1 下为 ", 0), 0u) << told;
    EXPECT_NE(told.find("；上限为 1 KB"), std::string::npos) << told;
    EXPECT_EQ(dlg.GetSizeText(), sizeText);
    EXPECT_EQ(dlg.GetFormSizeLine(), "");
    EXPECT_EQ(dlg.GetOutDib(), output);
    EXPECT_EQ(dlg.GetWorkDib(), work);
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 300);
    EXPECT_EQ(platform.previewsDrawn.size(), drawn);
    EXPECT_EQ(dlg.GetFittedQuality(), 0);
}

TEST_F(FormFitTest, TheDensityIsWritten) {
    FormFit fit;
    fit.dotsPerInch = 300;
    dlg.SetFormFit(fit);
    dlg.OnConvert();
    ASSERT_TRUE(platform.messages.empty());
    // No range: the size alone, as always.
    EXPECT_EQ(dlg.GetSizeText(), CCompressDlg::FormatSizeText(*dlg.GetDisplayBytes()));
    EXPECT_EQ(dlg.GetFormSizeLine(), "");
    save(dir.file("dense.jpg"));
    const test::FileFacts facts = test::factsOf(dir.file("dense.jpg"));
    EXPECT_EQ(facts.densityUnit, 1);
    EXPECT_EQ(facts.xDensity, 300);
    EXPECT_EQ(facts.yDensity, 300);
    EXPECT_EQ(int64_t(std::filesystem::file_size(dir.file("dense.jpg"))), *dlg.GetDisplayBytes());
}

TEST_F(FormFitTest, CropCutsTheMovedBoxAsTheCommandLinesCropDoes) {
    FormFit fit;
    fit.fit = FitMode::kCrop;
    dlg.SetFormFit(fit);
    // The rule's box of a 3:4 target in a 640 x 480 picture, centred.
    ASSERT_TRUE(dlg.GetCropBox());
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{140, 0, 360, 480}));
    dlg.MoveCropBox(-100, 30);  // up is as far as it goes already
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{40, 0, 360, 480}));
    dlg.OnConvert();
    ASSERT_TRUE(platform.messages.empty());

    PictureShape shape;
    shape.box = CropBox{40, 0, 360, 480};
    const std::unique_ptr<CDib> expected = convertedAsTheCommandLineDoes(photo, shape, 300, 400);
    EXPECT_TRUE(samePixels(*dlg.GetWorkDib(), *expected));
    EXPECT_TRUE(samePixels(dlg.GetDisplayDib(), *expected));
    // The source stays the opened picture, and a second Convert cuts the
    // same box again rather than the result.
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 640);
    dlg.OnConvert();
    EXPECT_TRUE(samePixels(*dlg.GetWorkDib(), *expected));
}

TEST_F(FormFitTest, TheBoxFollowsTheTargetsShapeAndIsKeptPerOpenedPicture) {
    dlg.MoveCropBox(-60, 0);
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{80, 0, 360, 480}));
    // A square target: a square box about the same centre (260).
    dlg.SetTargetWidth(100);
    dlg.SetTargetHeight(100);
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{20, 0, 480, 480}));
    // A wide one, 2:1: the full width, centred down the middle row it had.
    dlg.SetTargetWidth(200);
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{0, 80, 640, 320}));
    dlg.SetTargetWidth(0);
    EXPECT_FALSE(dlg.GetCropBox());
    dlg.SetTargetWidth(300);
    dlg.SetTargetHeight(400);
    // Opening a picture centres the box again.
    browse(photo);
    EXPECT_EQ(*dlg.GetCropBox(), (CropBox{140, 0, 360, 480}));
}

// Where a moved box stops: at every edge of the picture.
struct MoveCase {
    int64_t dx, dy;
    CropBox box;
};

class CropMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(CropMoves, StopAtThePicturesEdges) {
    // A 3:4 box in a 100 x 100 picture: 75 x 100, centred at left 12.
    CropPlacement placement;
    EXPECT_EQ(placement.boxFor(100, 100, 3, 4), (CropBox{12, 0, 75, 100}));
    placement.moveBy(100, 100, 3, 4, GetParam().dx, GetParam().dy);
    EXPECT_EQ(placement.boxFor(100, 100, 3, 4), GetParam().box);
    placement.reset();
    EXPECT_EQ(placement.boxFor(100, 100, 3, 4), (CropBox{12, 0, 75, 100}));
}

INSTANTIATE_TEST_SUITE_P(Edges, CropMoves,
                         ::testing::Values(MoveCase{0, 0, {12, 0, 75, 100}}, MoveCase{5, 0, {17, 0, 75, 100}},
                                           MoveCase{-12, 0, {0, 0, 75, 100}}, MoveCase{-13, 0, {0, 0, 75, 100}},
                                           MoveCase{13, 0, {25, 0, 75, 100}}, MoveCase{500, 0, {25, 0, 75, 100}},
                                           MoveCase{0, -1, {12, 0, 75, 100}}, MoveCase{0, 9, {12, 0, 75, 100}}));

TEST(CropPlacement, AOnePixelPictureHasItsOnePixel) {
    CropPlacement placement;
    placement.moveBy(1, 1, 300, 400, 5, -5);
    EXPECT_EQ(placement.boxFor(1, 1, 300, 400), (CropBox{0, 0, 1, 1}));
}

}  // namespace
}  // namespace ombrel
