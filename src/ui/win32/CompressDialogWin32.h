#pragma once
// The main window on Windows: dialog template 102 run as a system dialog
// over the toolkit-free dialog logic (CCompressDlg). It routes the buttons
// to the logic's handlers, takes the dimension boxes into its fields at
// every change, paints the preview, draws the hint in red and opens the
// About box (template 100) on its system command.
//
// Keys: Escape and the close box end the dialog; Enter on a button presses
// it; Enter in a box takes the boxes' values and leaves the window open, so
// a converted picture is never lost to a stray Enter.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

namespace ombrel {

class CCompressDlg;
class PreviewFrameInput;
class Win32Platform;
class WindowLogic;

class CompressDialogWin32 {
public:
    // START, when given, is opened as the window appears, as if chosen with
    // Browse.
    explicit CompressDialogWin32(HINSTANCE instance, std::optional<std::string> start = std::nullopt);
    ~CompressDialogWin32();
    CompressDialogWin32(const CompressDialogWin32&) = delete;
    CompressDialogWin32& operator=(const CompressDialogWin32&) = delete;

    // Runs the dialog modally until it ends.
    void DoModal();
    // Creates the dialog without running it, for a caller that pumps the
    // messages itself; the window goes with this object.
    HWND Create();
    // The window's rules and the platform it draws through, once created.
    WindowLogic& logic() { return *logic_; }
    Win32Platform& platform() { return *platform_; }

private:
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK frameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);

    void OnInitDialog();
    void OnCommand(int id, int code);
    // Takes the boxes' values in exchange order, height box first. At a box
    // that does not hold an integer it prompts, puts the focus back in that
    // box with its text selected, and stops.
    bool UpdateDataFromControls();
    // The preview frame's painting: the picture or the crop view, or the
    // dialog's colour.
    void OnPaintFrame();
    // Paints the frame again now (a drag draws at every move).
    void RedrawFrame();
    // After the pictures may have changed: the preview at the next repaint.
    void AfterPictureChange();
    // The View button and a double click in the preview.
    void OnView();
    CCompressDlg& dlg();
    void OnAbout();
    void OnOpenStart();

    HINSTANCE instance_;
    std::optional<std::string> start_;
    HWND window_ = nullptr;
    HWND frame_ = nullptr;
    WNDPROC frameDefault_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    bool modeless_ = false;
    // In the order they go: the input and the logic before the platform.
    std::unique_ptr<Win32Platform> platform_;
    std::unique_ptr<WindowLogic> logic_;
    std::unique_ptr<PreviewFrameInput> input_;
};

}  // namespace ombrel
