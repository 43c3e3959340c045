// The Windows view window: the picture fitted, then at 100 % with scroll
// bars, its size line, and the crop box placed there by keys and a drag,
// one picture pixel per key at any zoom; read back from the window's pixels.

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "MemoryCanvas.h"
#include "TwoHalves.h"
#include "TwoHalvesWindow.h"
#include "WindowDriver.h"
#include "res/ResourceIds.h"
#include "text/MessageText.h"
#include "text/Utf16.h"
#include "ui/CompressDlg.h"
#include "ui/CropView.h"
#include "ui/WindowLogic.h"
#include "ui/win32/PictureWindowWin32.h"

namespace ombrel {
namespace {

using test::ClientPixels;
using test::ModalWindow;
using test::WindowDriver;
using View = PictureWindowWin32;

using test::kLeftColour;
using test::kRightColour;

// Drives the view window through its own modal loop and checks it against the main window's state.
// inView arms the steps and double-clicks the preview, and the steps then send keys, clicks and
// mouse messages to the canvas. Results are read three ways: control text and scroll positions,
// the crop box held by the main window's dialog, and pixels copied from the screen. Since the
// pixels are a copy of what is shown, a redraw comes before a read wherever the picture or box has
// just changed.
bool checked(HWND view, int id) { return SendDlgItemMessageW(view, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// GetScrollInfo needs cbSize and fMask filled in beforehand; SIF_ALL asks for range, page and
// position together.
SCROLLINFO scrollOf(HWND canvas, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(canvas, bar, &info);
    return info;
}

RECT clientOf(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// RDW_UPDATENOW has the window painted before RedrawWindow returns, so a ClientPixels taken next
// doesn't copy an older picture.
void redraw(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    WindowDriver::pump();
}

class ViewWindow : public test::TwoHalvesWindow {
protected:
    // Opens the view window with a double click in the preview and runs
    // `steps` in it; it is closed after them if they leave it open.
    void inView(const std::function<void(HWND view, HWND canvas)>& steps) {
        // Filled in by the callback while the double click is being handled, and read after it
        // returns.
        HWND opened = nullptr;
        // Armed before the double click, because the steps have to run while the view window is
        // still open.
        test::answerNextModal([&](const ModalWindow& view) {
            opened = view.window;
            WindowDriver::pump();
            steps(view.window, GetDlgItem(view.window, View::kCanvas));
            // Steps may already have closed the window with Escape. The close is posted, so it is
            // handled only after this callback has returned.
            if (IsWindow(view.window)) PostMessageW(view.window, WM_CLOSE, 0, 0);
        });
        window_->doubleClickPreview();
        // Asserted first: had no window come, `opened` would still be null and the IsWindow check
        // below would pass without proving anything.
        ASSERT_EQ(test::pendingModalAnswers(), 0u) << "the view window opened";
        EXPECT_FALSE(IsWindow(opened)) << "and it is gone";
        EXPECT_TRUE(IsWindowEnabled(window_->window())) << "the main window takes input again";
    }
};

TEST_F(ViewWindow, ShowsThePictureFittedThenAt100PercentWithScrollBars) {
    open(2000, 1500);
    const int64_t bytes = static_cast<int64_t>(std::filesystem::file_size(std::filesystem::u8path(path_)));
    inView([&](HWND view, HWND canvas) {
        EXPECT_FALSE(IsWindowEnabled(window_->window())) << "modal over the main window";
        EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_THICKFRAME) << "resizable";
        EXPECT_EQ(WindowDriver::windowText(view), renderMessage({MessageId::kViewTitle}, Language::kChinese));
        EXPECT_EQ(WindowDriver::windowText(GetDlgItem(view, View::kSizeLine)),
                  renderMessage(WindowLogic::ViewSizeLine(2000, 1500, bytes), Language::kChinese));
        EXPECT_EQ(WindowDriver::windowText(GetDlgItem(view, View::kFitButton)), renderMessage({MessageId::kViewFit}, Language::kChinese));

        // Fitted: the whole picture in the canvas, no scroll bar.
        EXPECT_TRUE(checked(view, View::kFitButton));
        EXPECT_FALSE(checked(view, View::kActualSizeButton));
        EXPECT_FALSE(GetWindowLongPtrW(canvas, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
        RECT client = clientOf(canvas);
        const PixelRect fitted = fittedRect(client.right, client.bottom, 2000, 1500);
        // Keeps the two samples below well away from the seam between the halves, so each can only
        // hit its own colour.
        ASSERT_GT(fitted.width, 100);
        {
            const ClientPixels pixels(canvas);
            const int middle = fitted.top + fitted.height / 2;
            EXPECT_EQ(pixels.at(fitted.left + 1, middle), kLeftColour);
            EXPECT_EQ(pixels.at(fitted.left + fitted.width - 2, middle), kRightColour);
        }

        // At 100 %: one picture pixel to a screen pixel, scrolled from the
        // top-left corner.
        SendDlgItemMessageW(view, View::kActualSizeButton, BM_CLICK, 0, 0);
        WindowDriver::pump();
        EXPECT_TRUE(checked(view, View::kActualSizeButton));
        EXPECT_FALSE(checked(view, View::kFitButton));
        // Measured again, as the scroll bars that came with 100 % take their room from the client
        // area.
        client = clientOf(canvas);
        const SCROLLINFO across = scrollOf(canvas, SB_HORZ);
        EXPECT_TRUE(GetWindowLongPtrW(canvas, GWL_STYLE) & WS_HSCROLL);
        // The range counts its last position, so 2000 columns run from 0 to 1999. With the page as
        // wide as the client, the furthest position is 2000 less the client width: 1200 for a
        // client of 800.
        EXPECT_EQ(across.nMax, 1999);
        EXPECT_EQ(across.nPage, UINT(client.right));
        EXPECT_EQ(across.nPos, 0);
        redraw(canvas);
        // The left half covers columns 0 to 999, so this holds while the client is at most 1000
        // wide; the right colour expected after scrolling to the end rests on the same limit.
        EXPECT_EQ(ClientPixels(canvas).at(client.right - 1, 5), kLeftColour) << "the left half is wider than the view";

        SendMessageW(canvas, WM_HSCROLL, SB_RIGHT, 0);
        redraw(canvas);
        EXPECT_EQ(scrollOf(canvas, SB_HORZ).nPos, 2000 - client.right);
        EXPECT_EQ(ClientPixels(canvas).at(0, 5), kRightColour);
        // Without a crop box the arrow keys scroll.
        WindowDriver::press(canvas, VK_LEFT);
        // One arrow key scrolls 20 pixels back from the right end.
        EXPECT_EQ(scrollOf(canvas, SB_HORZ).nPos, 2000 - client.right - 20);

        // Escape closes it.
        WindowDriver::press(canvas, VK_ESCAPE);
        EXPECT_FALSE(IsWindow(view));
    });
}

TEST_F(ViewWindow, TheCropBoxMovesThereByOnePicturePixelAtAnyZoom) {
    open(640, 480);
    window_->click(res::kCropChoice);
    ASSERT_TRUE(logic().CropViewShown());
    // The box is 360 wide and starts centred: (640 - 360) / 2 = 140.
    ASSERT_EQ(box().left, 140);
    inView([&](HWND view, HWND canvas) {
        const RECT client = clientOf(canvas);
        PixelRect place = fittedRect(client.right, client.bottom, 640, 480);
        // View pixels per picture pixel: distances in the canvas are divided by it to get picture
        // pixels.
        double scale = viewScale(place, 640);
        // With Crop chosen the size line is expected without a byte count, hence nullopt.
        EXPECT_EQ(WindowDriver::windowText(GetDlgItem(view, View::kSizeLine)),
                  renderMessage(WindowLogic::ViewSizeLine(640, 480, std::nullopt), Language::kChinese));
        {
            // The box's place in the canvas is worked out anew from the picture's box, so the
            // white edge and the black line outside it are looked for where the box should be.
            const PixelRect drawn = boxInView(box(), scale, place.left, place.top);
            const ClientPixels pixels(canvas);
            EXPECT_EQ(pixels.at(drawn.left, drawn.top + drawn.height / 2), 0xFFFFFFu);
            EXPECT_EQ(pixels.at(drawn.left - 1, drawn.top + drawn.height / 2), 0x000000u);
        }
        WindowDriver::press(canvas, VK_RIGHT);
        EXPECT_EQ(box().left, 141) << "fitted, a key is one picture pixel";
        WindowDriver::press(canvas, VK_RIGHT, true);
        EXPECT_EQ(box().left, 151) << "ten with Shift";
        {
            const PixelRect drawn = boxInView(box(), scale, place.left, place.top);
            redraw(canvas);
            EXPECT_EQ(ClientPixels(canvas).at(drawn.left, drawn.top + drawn.height / 2), 0xFFFFFFu)
                << "the box is drawn where it went";
        }

        // A drag moves it by the picture pixels under the mouse.
        const int x = place.left + place.width / 2, y = place.top + place.height / 2;
        // Mouse positions are in the canvas's client pixels. The release carries no MK_LBUTTON, as
        // the button is no longer down.
        PostMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x - 30, y));
        PostMessageW(canvas, WM_LBUTTONUP, 0, MAKELPARAM(x - 30, y));
        WindowDriver::pump();
        // At a scale of 1.5, 30 view pixels are 20 picture pixels and the box goes from 151 to
        // 131; fractions are rounded to the nearest pixel.
        EXPECT_EQ(box().left, 151 + std::llround(-30 / scale));
        // Kept because the result depends on the scale, and so on the size the window opened with.
        const int64_t dragged = box().left;

        SendDlgItemMessageW(view, View::kActualSizeButton, BM_CLICK, 0, 0);
        WindowDriver::pump();
        WindowDriver::press(canvas, VK_LEFT);
        EXPECT_EQ(box().left, dragged - 1) << "at 100 % too";
        WindowDriver::press(canvas, VK_UP);
        EXPECT_EQ(box().top, 0) << "the box fills the picture's height";
        // At 100 % a picture smaller than the view is centred: a client of 800 x 600 puts it at
        // (80, 60). `client` dates from the fitted view, so the pixel is read only if the whole
        // picture fits; otherwise that check is skipped.
        place = {(client.right - 640) / 2, (client.bottom - 480) / 2, 640, 480};
        if (client.right >= 640 && client.bottom >= 480) {
            redraw(canvas);
            const PixelRect drawn = boxInView(box(), 1.0, place.left, place.top);
            EXPECT_EQ(ClientPixels(canvas).at(drawn.left, drawn.top + drawn.height / 2), 0xFFFFFFu);
        }
    });
    // The preview shows the box where the view window left it.
    redraw(frame());
    // Taken after the view window has closed, from the main window's own geometry, which has
    // another scale than the canvas.
    const PixelRect drawn = logic().CropViewNow()->box;
    const ClientPixels pixels(frame());
    EXPECT_EQ(pixels.at(drawn.left, drawn.top + drawn.height / 2), 0xFFFFFFu);
    EXPECT_EQ(pixels.at(drawn.left - 1, drawn.top + drawn.height / 2), 0x000000u);
}

TEST_F(ViewWindow, At100PercentTheCropBoxComesIntoView) {
    open(2000, 1500);
    window_->click(res::kCropChoice);
    // In picture pixels; at 100 % a point's place in the view is this less the scroll position. A
    // middle of 1000 in a client 800 wide thus wants a position near 600.
    const int64_t middleX = box().left + box().width / 2, middleY = box().top + box().height / 2;
    inView([&](HWND view, HWND canvas) {
        SendDlgItemMessageW(view, View::kActualSizeButton, BM_CLICK, 0, 0);
        WindowDriver::pump();
        const RECT client = clientOf(canvas);
        // Its middle in the middle of the view, give or take the scroll bar
        // that came with 100 %.
        EXPECT_NEAR(middleX - scrollOf(canvas, SB_HORZ).nPos, client.right / 2, GetSystemMetrics(SM_CXVSCROLL));
        // The horizontal bar takes height, so its height is the tolerance here, as the vertical
        // bar's width is for the position across.
        EXPECT_NEAR(middleY - scrollOf(canvas, SB_VERT).nPos, client.bottom / 2, GetSystemMetrics(SM_CYHSCROLL));
    });
}

}  // namespace
}  // namespace ombrel
