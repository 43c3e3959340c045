// The crop view's rules: the whole picture fitted into an area, the box
// drawn at the scale, and steps and drags in the area moving the box by
// picture pixels, never by less than one.

#include <gtest/gtest.h>

#include <cmath>

#include "ui/CropView.h"

namespace ombrel {
namespace {

struct FitCase {
    int32_t areaW, areaH, pictureW, pictureH;
    PixelRect expected;
};

class Fitted : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fitted, KeepsTheShapeAndCentres) {
    const FitCase& c = GetParam();
    EXPECT_EQ(fittedRect(c.areaW, c.areaH, c.pictureW, c.pictureH), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Areas, Fitted,
                         ::testing::Values(
                             // Wide picture in a tall frame: the width fills it.
                             FitCase{129, 175, 640, 480, {0, 39, 129, 96}},
                             // Tall picture: the height fills it.
                             FitCase{129, 175, 300, 400, {0, 1, 129, 172}},
                             FitCase{200, 100, 300, 400, {62, 0, 75, 100}},
                             // Smaller than the area: scaled up too.
                             FitCase{100, 100, 10, 10, {0, 0, 100, 100}},
                             // Nothing to show.
                             FitCase{100, 100, 0, 10, {0, 0, 0, 0}}));

TEST(CropView, DrawsTheBoxAtTheOverviewsScale) {
    const CropViewGeometry view = cropViewGeometry({129, 175}, 640, 480, CropBox{140, 0, 360, 480});
    EXPECT_EQ(view.overview, (PixelRect{0, 39, 129, 96}));
    const double scale = 129.0 / 640;
    EXPECT_EQ(view.box.left, int32_t(std::lround(140 * scale)));
    EXPECT_EQ(view.box.top, 39);
    EXPECT_EQ(view.box.width, int32_t(std::lround(360 * scale)));
    EXPECT_EQ(view.box.height, 97);  // 480 at 0.2016, rounded
    EXPECT_EQ(view.frameWidth, 129);
}

struct StepCase {
    int32_t pixels;
    double scale;
    int64_t expected;
};

class Steps : public ::testing::TestWithParam<StepCase> {};

TEST_P(Steps, AtLeastOnePicturePixelEach) {
    EXPECT_EQ(arrowStep(GetParam().pixels, GetParam().scale), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, Steps,
                         ::testing::Values(StepCase{1, 129.0 / 4000, 31}, StepCase{-10, 129.0 / 4000, -310},
                                           StepCase{1, 1.0, 1}, StepCase{1, 3.0, 1}, StepCase{-1, 8.0, -1},
                                           StepCase{10, 0.5, 20}, StepCase{0, 0.1, 0}));

TEST(CropDrag, FollowsTheMouseWithoutDrifting) {
    CropDrag drag;
    drag.press(50, 50);
    // At a scale of 1/3, each preview pixel is three picture pixels; the
    // moves add up to the whole way, whatever the steps were.
    int64_t total = 0;
    for (int x = 51; x <= 60; ++x) total += drag.moveTo(x, 50, 1.0 / 3).dx;
    EXPECT_EQ(total, 30);
    const CropDrag::Move back = drag.moveTo(50, 49, 1.0 / 3);
    EXPECT_EQ(back.dx, -30);
    EXPECT_EQ(back.dy, -3);
    // A new press starts again from there.
    drag.press(0, 0);
    EXPECT_EQ(drag.moveTo(2, 0, 2.0).dx, 1);
}

}  // namespace
}  // namespace ombrel
