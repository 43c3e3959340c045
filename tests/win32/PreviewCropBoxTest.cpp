// The crop box in the Windows main window's preview: drawn through GDI over
// the whole picture, moved by a drag and by the arrow keys of the frame and
// the buttons, read back from the frame's pixels.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "MemoryCanvas.h"
#include "TwoHalves.h"
#include "TwoHalvesWindow.h"
#include "WindowDriver.h"
#include "res/ResourceIds.h"
#include "ui/CompressDlg.h"
#include "ui/CropView.h"
#include "ui/WindowLogic.h"

namespace ombrel {
namespace {

using test::ClientPixels;
using test::WindowDriver;
using test::rgbOf;

using test::kLeftColour;
using test::kRightColour;

class PreviewCropBox : public test::TwoHalvesWindow {
protected:
    // With Crop chosen, which shows the box.
    void open(int32_t width, int32_t height) {
        ASSERT_NO_FATAL_FAILURE(TwoHalvesWindow::open(width, height));
        chooseCrop(true);
        ASSERT_TRUE(logic().CropViewShown());
    }
    void chooseCrop(bool crop) {
        window_->click(crop ? res::kCropChoice : res::kStretchChoice);
        WindowDriver::pump();
    }
    CropViewGeometry view() { return *logic().CropViewNow(); }
    double scale() { return viewScale(view().overview, dialog().GetSourceDib().GetWidth()); }
};

// The white line on the box's edge and the black one outside it, at the
// middle of its left and right sides.
void expectOutlineAt(const ClientPixels& pixels, const PixelRect& box) {
    const int y = box.top + box.height / 2;
    EXPECT_EQ(pixels.at(box.left, y), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(box.left - 1, y), 0x000000u);
    EXPECT_EQ(pixels.at(box.left + box.width - 1, y), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(box.left + box.width, y), 0x000000u);
}

TEST_F(PreviewCropBox, TheWholePictureIsDrawnWithTheBoxOverIt) {
    open(640, 480);
    const CropViewGeometry v = view();
    ASSERT_GT(v.overview.top, 2) << "a wide picture in the tall frame leaves room above it";
    const ClientPixels pixels(frame());
    const int middle = v.overview.top + v.overview.height / 2;
    EXPECT_EQ(pixels.at(v.overview.left + 2, middle), kLeftColour) << "the picture's left edge is in view";
    EXPECT_EQ(pixels.at(v.overview.left + v.overview.width - 3, middle), kRightColour) << "and its right edge";
    expectOutlineAt(pixels, v.box);
    EXPECT_EQ(pixels.at(v.frameWidth / 2, v.overview.top - 2), rgbOf(GetSysColor(COLOR_BTNFACE)))
        << "the dialog's colour where the picture does not reach";
    EXPECT_EQ(pixels.at(v.frameWidth / 2, v.overview.top + v.overview.height + 1), rgbOf(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(PreviewCropBox, ADragMovesTheBoxByPicturePixelsAndItIsDrawnThere) {
    open(640, 480);
    const CropViewGeometry before = view();
    ASSERT_EQ(box().left, 140);
    const int x = before.box.left + before.box.width / 2, y = before.box.top + before.box.height / 2;
    window_->drag(x, y, x - 10, y + 3);
    EXPECT_EQ(box().left, 140 + std::llround(-10 / scale()));
    EXPECT_EQ(box().top, 0) << "the box fills the picture's height";

    const CropViewGeometry after = view();
    EXPECT_LT(after.box.left, before.box.left);
    expectOutlineAt(ClientPixels(frame()), after.box);

    // Dragged past the picture's edge, the box stops at it.
    window_->drag(x, y, x + 100, y);
    EXPECT_EQ(box().left, 640 - 360);
}

TEST_F(PreviewCropBox, WithoutTheCropViewADragMovesNothing) {
    open(640, 480);
    chooseCrop(false);
    window_->drag(60, 80, 20, 80);
    WindowDriver::press(window_->control(res::kConvertButton), VK_LEFT);
    chooseCrop(true);
    EXPECT_EQ(box().left, 140);
}

struct KeyCase {
    int control;
    WPARAM key;
    bool shift;
    int32_t framePixels;  // the step in the frame's pixels; 0: the key is not the box's
};

class PreviewCropKeys : public PreviewCropBox, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PreviewCropKeys, MoveTheBoxFromTheFrameAndTheButtons) {
    open(640, 480);
    const KeyCase& c = GetParam();
    WindowDriver::press(window_->control(c.control), c.key, c.shift);
    EXPECT_EQ(box().left, 140 + arrowStep(c.framePixels, scale()));
    if (c.framePixels != 0) expectOutlineAt(ClientPixels(frame()), view().box);
}

INSTANTIATE_TEST_SUITE_P(Keys, PreviewCropKeys,
                         ::testing::Values(KeyCase{res::kPreviewFrame, VK_LEFT, false, -1},
                                           KeyCase{res::kPreviewFrame, VK_RIGHT, true, 10},
                                           KeyCase{res::kConvertButton, VK_LEFT, true, -10},
                                           KeyCase{res::kBrowseButton, VK_RIGHT, false, 1},
                                           // The panel's choices too: they stay as chosen.
                                           KeyCase{res::kCropChoice, VK_LEFT, false, -1},
                                           // The boxes keep their arrow keys.
                                           KeyCase{res::kHeightBox, VK_LEFT, false, 0}));

TEST_F(PreviewCropBox, UpAndDownMoveATallPicturesBox) {
    open(480, 800);
    ASSERT_EQ(box().top, 80);
    WindowDriver::press(frame(), VK_UP, true);
    EXPECT_EQ(box().top, 80 + arrowStep(-10, scale()));
    WindowDriver::press(frame(), VK_DOWN);
    EXPECT_EQ(box().top, 80 + arrowStep(-10, scale()) + arrowStep(1, scale()));
    EXPECT_EQ(box().left, 0);
}

TEST_F(PreviewCropBox, TheFrameTakesTheFocusButNoPlaceInTheTabOrder) {
    open(640, 480);
    const HWND frame = this->frame();
    EXPECT_FALSE(GetWindowLongPtrW(frame, GWL_STYLE) & WS_TABSTOP);
    window_->drag(60, 80, 60, 80);
    EXPECT_EQ(GetFocus(), frame);
    // Enter there takes the boxes and keeps the window; Tab goes on to the
    // next control of the order.
    WindowDriver::press(frame, VK_RETURN);
    EXPECT_TRUE(IsWindowVisible(window_->window()));
    WindowDriver::press(frame, VK_TAB);
    EXPECT_EQ(GetFocus(), window_->control(res::kHeightBox));
    // Escape still ends the dialog.
    WindowDriver::press(frame, VK_ESCAPE);
    EXPECT_FALSE(IsWindowVisible(window_->window()));
}

}  // namespace
}  // namespace ombrel
