#pragma once
// The window that shows a picture whole on Windows, where the preview shows
// only its middle: a resizable window of its own class, modal over the main
// window, the picture fitted to it (as it opens) or at 100 % with scroll
// bars, its size in pixels and, when known, in bytes. Given a crop box, it
// draws it over the picture, and a drag and the arrow keys move it there:
// one picture pixel per key (ten with Shift), at any zoom. Without a box
// the arrow keys scroll at 100 %. Escape or the close box close it.
//
// It follows the monitor's scale (the program is per-monitor DPI aware):
// its font, bar and buttons are sized for the DPI of the monitor it is on.

#include <windows.h>

#include "platform/Platform.h"
#include "platform/win32/CropViewDrawing.h"
#include "ui/CropView.h"

namespace ombrel {

class PictureWindowWin32 {
public:
    // The children, by their identifiers (none of them IDOK or IDCANCEL,
    // which Enter and Escape send).
    static constexpr int kFitButton = 101;
    static constexpr int kActualSizeButton = 102;
    static constexpr int kSizeLine = 103;
    static constexpr int kCanvas = 104;
    // The window's class, by which it can be found.
    static constexpr const wchar_t* kClassName = L"OmbrelPictureWindow";

    PictureWindowWin32(HINSTANCE instance, HWND owner, const PictureWindow& window, Language language);
    ~PictureWindowWin32();
    PictureWindowWin32(const PictureWindowWin32&) = delete;
    PictureWindowWin32& operator=(const PictureWindowWin32&) = delete;

    // Shows the window with the owner disabled and returns when it is closed.
    void runModal();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK canvasProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);
    void registerClasses() const;
    LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleCanvas(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam);

    void createChildren();
    // The font and the children's places for the window's DPI now.
    void applyDpi(UINT dpi);
    void layOut();
    void setFitted(bool fitted);
    // The scroll bars at 100 %, none when fitted.
    void updateScrollBars();
    void scrollBy(int bar, int pixels);
    void scrollTo(int bar, int position);
    // Where the picture is drawn in the canvas, scrolled.
    PixelRect pictureRect() const;
    double scale() const;
    void paintCanvas(HDC target);
    void onKey(WPARAM key);
    int scaled(int pixelsAt96) const { return MulDiv(pixelsAt96, static_cast<int>(dpi_), 96); }

    HINSTANCE instance_;
    HWND owner_;
    PictureWindow picture_;
    Language language_;
    HWND window_ = nullptr;
    HWND canvas_ = nullptr;
    HFONT font_ = nullptr;
    UINT dpi_ = 96;
    bool fitted_ = true;
    bool closed_ = false;
    int scrollX_ = 0;
    int scrollY_ = 0;
    CropDrag drag_;
    ScaledPicture fittedPicture_;
};

}  // namespace ombrel
