#pragma once
// The crop box's mouse and keys in the main window. While the crop view is
// shown (WindowLogic::CropViewShown) a drag in the preview frame moves the
// box, and the arrow keys (ten steps with Shift) move it when the frame or
// one of the window's buttons has the focus; the edit boxes and lists keep
// their arrow keys. A click in the frame gives it the focus, but the frame
// takes no place in the Tab order, and Enter there is Enter in the dialog.
// A double click in the frame opens the view window, whatever it shows.
//
// The frame and the buttons are subclassed (SetWindowSubclass) for as long
// as this object exists.

#include <windows.h>

#include <functional>
#include <vector>

namespace ombrel {

class WindowLogic;

class PreviewFrameInput {
public:
    // `redraw` draws the frame again now; `view` opens the view window.
    PreviewFrameInput(WindowLogic& logic, HWND dialog, HWND frame, std::function<void()> redraw,
                      std::function<void()> view);
    ~PreviewFrameInput();
    PreviewFrameInput(const PreviewFrameInput&) = delete;
    PreviewFrameInput& operator=(const PreviewFrameInput&) = delete;

private:
    static LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR self);
    static LRESULT CALLBACK buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR self);
    // Arrow keys while the crop view is shown; false when they are not its.
    bool wantsArrows(const MSG* message) const;
    bool moveByKey(WPARAM key);

    WindowLogic& logic_;
    HWND frame_;
    std::function<void()> redraw_;
    std::function<void()> view_;
    std::vector<HWND> buttons_;
};

}  // namespace ombrel
