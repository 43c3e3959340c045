/*
 * Turns mouse and key messages of the frame and the dialog's buttons into moves of the crop box.
 * The constructor hooks these controls with this object as their reference data, so both static
 * procedures reach the same logic and callbacks. An arrow key takes two steps: WM_GETDLGCODE
 * claims it from the dialog's own navigation, then WM_KEYDOWN moves the box. A drag lasts from the
 * press that captures the mouse to its release.
 */
#include "ui/win32/PreviewFrameInput.h"

#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "ui/WindowLogic.h"
#include "ui/win32/ArrowKeys.h"

namespace ombrel {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The window's push, radio and check buttons; group boxes take no keys.
std::vector<HWND> buttonsOf(HWND dialog) {
    std::vector<HWND> buttons;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM list) -> BOOL {
            // A longer class name is cut to 15 characters, so it still cannot equal the six of
            // "Button".
            wchar_t name[16] = {};
            GetClassNameW(child, name, 16);
            // The button type is a number in the low bits, not a set of flags: BS_GROUPBOX is 7
            // and BS_AUTOCHECKBOX 3, so it is masked and compared whole.
            const LONG_PTR type = GetWindowLongPtrW(child, GWL_STYLE) & BS_TYPEMASK;
            if (lstrcmpiW(name, WC_BUTTONW) == 0 && type != BS_GROUPBOX)
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

}  // namespace

PreviewFrameInput::PreviewFrameInput(WindowLogic& logic, HWND dialog, HWND frame, std::function<void()> redraw,
                                     std::function<void()> view)
    : logic_(logic), frame_(frame), redraw_(std::move(redraw)), view_(std::move(view)), buttons_(buttonsOf(dialog)) {
    SetWindowSubclass(frame_, frameProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    for (HWND button : buttons_) SetWindowSubclass(button, buttonProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

PreviewFrameInput::~PreviewFrameInput() {
    // Procedure and identifier must match those of the constructor; a hook left behind would call
    // in with a dangling pointer.
    RemoveWindowSubclass(frame_, frameProc, kSubclassId);
    for (HWND button : buttons_) RemoveWindowSubclass(button, buttonProc, kSubclassId);
}

bool PreviewFrameInput::wantsArrows(const MSG* message) const {
    // WM_GETDLGCODE carries no message when the dialog asks in general, hence the null test.
    return message != nullptr && message->message == WM_KEYDOWN && arrowStepOf(message->wParam) &&
           logic_.CropViewShown();
}

bool PreviewFrameInput::moveByKey(WPARAM key) {
    const ArrowStep step = arrowStepOf(key);
    // False lets the caller pass the key on.
    if (!step || !logic_.MoveCropBoxInPreview(step.dx, step.dy)) return false;
    redraw_();
    return true;
}

LRESULT CALLBACK PreviewFrameInput::frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
    auto& self = *reinterpret_cast<PreviewFrameInput*>(data);
    switch (message) {
        case WM_NCHITTEST:
            // A static control lets the mouse through to the dialog; this
            // one takes it.
            return HTCLIENT;
        case WM_GETDLGCODE:
            if (self.wantsArrows(reinterpret_cast<const MSG*>(lParam)))
                return DefSubclassProc(frame, message, wParam, lParam) | DLGC_WANTARROWS;
            break;
        case WM_LBUTTONDOWN:
            if (!self.logic_.CropViewShown()) break;
            SetFocus(frame);
            SetCapture(frame);
            self.logic_.OnPreviewPressed(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSEMOVE:
            // Without the capture the press did not start a drag here.
            if (GetCapture() != frame || !(wParam & MK_LBUTTON)) break;
            // With the mouse captured, positions can be negative: a low word of 0xFFFB is read as
            // -5, not 65531.
            if (self.logic_.OnPreviewDragged(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) self.redraw_();
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == frame) ReleaseCapture();
            return 0;
        // This message replaces the second WM_LBUTTONDOWN, so that press starts no drag.
        case WM_LBUTTONDBLCLK:
            if (GetCapture() == frame) ReleaseCapture();
            self.view_();
            return 0;
        case WM_KEYDOWN:
            if (self.moveByKey(wParam)) return 0;
            break;
        default: break;
    }
    return DefSubclassProc(frame, message, wParam, lParam);
}

LRESULT CALLBACK PreviewFrameInput::buttonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR data) {
    auto& self = *reinterpret_cast<PreviewFrameInput*>(data);
    switch (message) {
        case WM_GETDLGCODE:
            // Before the dialog takes them to move the focus.
            if (self.wantsArrows(reinterpret_cast<const MSG*>(lParam)))
                return DefSubclassProc(button, message, wParam, lParam) | DLGC_WANTARROWS;
            break;
        case WM_KEYDOWN:
            if (self.moveByKey(wParam)) return 0;
            break;
        default: break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace ombrel
