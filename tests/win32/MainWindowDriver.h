#pragma once
// The Windows main window run without its modal loop, so that a test posts
// the messages a person's mouse and keys make and pumps them through the
// dialog manager as the loop would: clicks and drags in the preview, keys to
// a control, a button pressed.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "res/ResourceIds.h"
#include "ui/CompressDlg.h"
#include "ui/WindowLogic.h"
#include "ui/win32/CompressDialogWin32.h"

namespace ombrel::test {

class MainWindowDriver {
public:
    // The window, with FILE opened as the program opens the file it was
    // started with.
    explicit MainWindowDriver(std::optional<std::string> file = std::nullopt)
        : shell_(std::make_unique<CompressDialogWin32>(GetModuleHandleW(nullptr), std::move(file))) {
        window_ = shell_->Create();
        pump();
    }

    HWND window() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }
    HWND frame() const { return control(res::kPreviewFrame); }
    WindowLogic& logic() { return shell_->logic(); }
    CCompressDlg& dialog() { return shell_->logic().dialog(); }

    // Every message waiting, through the dialog manager of its window
    // first, as the loops of the main window and the view window take them.
    static void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
            if (root && IsDialogMessageW(root, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // The crop choice of the panel, as a person makes it, and the frame drawn.
    void chooseCrop(bool crop) {
        PanelFields panel = logic().ReadPanel();
        panel.crop = crop;
        logic().SetPanel(panel);
        logic().OnPanelChanged();
        redraw();
    }
    void redraw() {
        RedrawWindow(frame(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pump();
    }

    // The left button pressed at (x, y) of the frame, the mouse moved to
    // (toX, toY) with it held, and released there.
    void drag(int x, int y, int toX, int toY) {
        PostMessageW(frame(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(frame(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
        PostMessageW(frame(), WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
        pump();
    }
    // A key pressed and released at `target`, Shift held when asked.
    static void key(HWND target, WPARAM key, bool shift = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
        pump();
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }
    // A button pressed, as its click tells the window.
    void click(int buttonId) {
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), reinterpret_cast<LPARAM>(control(buttonId)));
        pump();
    }

private:
    std::unique_ptr<CompressDialogWin32> shell_;
    HWND window_ = nullptr;
};

}  // namespace ombrel::test
