#pragma once
// The main window on Windows: dialog template 102 with what the window adds
// beside it (template 104), run as one system dialog over the window's
// toolkit-free rules (WindowLogic and the dialog logic, CCompressDlg). It
// routes the buttons, the panel's controls, files dropped on it and its
// closing to those rules, takes the dimension boxes into the fields at
// every change, paints the preview, draws the hint in red and opens the
// About box (template 100) on its system command. In English it lays its
// controls out by templates 103 and 105, which hold the same controls in
// the same order.
//
// Keys: Escape and the close box end the dialog, after the question the
// rules ask while a converted picture has not been saved; Enter on a
// button presses it; Enter in a box takes the boxes' values and leaves the
// window open, so a converted picture is never lost to a stray Enter.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "text/Message.h"

namespace ombrel {

class KeyValueStore;
class PreviewFrameInput;
class Win32Platform;
class WindowLogic;

class CompressDialogWin32 {
public:
    struct Start {
        // The language the window speaks at first.
        Language language = Language::kChinese;
        // Opened as the window appears, as if chosen with Browse.
        std::optional<std::string> file;
        // What the window remembers: restored as it opens, and written
        // back into it as it closes. None: nothing is remembered.
        KeyValueStore* settings = nullptr;
    };

    CompressDialogWin32(HINSTANCE instance, Start start);
    ~CompressDialogWin32();
    CompressDialogWin32(const CompressDialogWin32&) = delete;
    CompressDialogWin32& operator=(const CompressDialogWin32&) = delete;

    // Runs the dialog modally until it ends.
    void DoModal();
    // Shows the dialog without waiting for it to end (the tests drive it by
    // messages); it ends hidden, and goes with this object.
    HWND Create();
    // Whether the window was closed (Create's way of ending).
    bool ended() const { return ended_; }

    HWND window() const { return window_; }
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
    // The preview frame's painting: the picture, the crop view, or the
    // dialog's colour.
    void OnPaintFrame();
    void OnAbout();
    void OnOpenStart();
    void OnDropFiles(HDROP drop);
    // The language button: its menu of the two languages, below it.
    void ShowLanguageMenu();
    // Closing: the rules' question first; true when the window ended.
    bool OnClose();
    // After what may change the pictures or the crop box: the preview
    // again, the View button as there is something to view.
    void AfterPictureChange();
    // Paints the frame again now (a drag draws at every move).
    void RedrawFrame();
    // The View button and a double click in the preview.
    void OnView();
    // The platform's part of a change of language: the caption and every
    // control's text and place from the templates of that language.
    void Relayout(Language language);

    HINSTANCE instance_;
    Start start_;
    bool modal_ = true;
    bool ended_ = false;
    HWND window_ = nullptr;
    HWND frame_ = nullptr;
    WNDPROC frameDefault_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    // The controls in template order: 102's, then 104's.
    std::vector<HWND> controls_;
    std::unique_ptr<Win32Platform> platform_;
    std::unique_ptr<WindowLogic> logic_;
    // The crop box's mouse and keys in the preview and on the buttons.
    std::unique_ptr<PreviewFrameInput> input_;
};

}  // namespace ombrel
