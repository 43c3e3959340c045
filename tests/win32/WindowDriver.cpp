/*
 * Drives the dialog and answers the modal windows it opens, all on one thread. A message sent to a
 * control returns only when its handler is done, and that handler may be inside the loop of a
 * message box or file dialog, so an answer must be queued before the action that needs it. Those
 * loops also dispatch a thread timer, which looks for the modal window on top and hands it to the
 * first answer in the queue. The queue is shared by the whole process, so a driver empties it when
 * it is destroyed.
 */
#include "WindowDriver.h"

#include <gtest/gtest.h>
#include <commdlg.h>
#include <shlobj.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <utility>

#include "res/ResourceIds.h"
#include "text/Utf16.h"
#include "ui/win32/PictureWindowWin32.h"

namespace ombrel::test {
namespace {

// The file dialogs' controls (dlgs.h): the name typed, the kinds offered.
constexpr int kFileNameEdit = 0x480;   // edt1
constexpr int kFileNameCombo = 0x47c;  // cmb13
constexpr int kFileKindsCombo = 0x470; // cmb1

struct Answers {
    std::deque<std::function<void(const ModalWindow&)>> queue;
    UINT_PTR timer = 0;
    // The window answered last: it may show a little longer, and is not
    // the next answer's.
    HWND answered = nullptr;
};

// One shared object, because a timer callback is given no pointer of its own through which it
// could reach the queue.
Answers& answers() {
    static Answers a;
    return a;
}

std::string className(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return utf8FromUtf16(name);
}

// The enabled, visible dialog window or view window of this thread that
// some window owns: the modal window on top.
HWND modalOnTop() {
    HWND found = nullptr;
    // A modal window disables its owner, so asking for an enabled window that has an owner passes
    // over those lying beneath it. The result stays null when there is none.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM result) -> BOOL {
            const bool answeredAlready = w == answers().answered;
            if (!answeredAlready && IsWindowVisible(w) && IsWindowEnabled(w) && GetWindow(w, GW_OWNER) &&
                (className(w) == "#32770" || className(w) == utf8FromUtf16(PictureWindowWin32::kClassName))) {
                *reinterpret_cast<HWND*>(result) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) {
    Answers& a = answers();
    // Once the answered window is gone its handle must be forgotten, since the system may give the
    // same value to a new window, which would then be passed over.
    if (a.answered && !IsWindow(a.answered)) a.answered = nullptr;
    if (a.queue.empty()) {
        KillTimer(nullptr, a.timer);
        a.timer = 0;
        return;
    }
    const HWND modal = modalOnTop();
    // The window has not shown yet: the answer keeps its place and the next tick looks again.
    if (!modal) return;
    // The answer leaves the queue and its window is marked before it runs. It sends messages, and
    // a tick that came in meanwhile would otherwise give the same window a second answer.
    auto answer = std::move(a.queue.front());
    a.queue.pop_front();
    a.answered = modal;
    answer(ModalWindow{modal});
}

std::vector<HWND> children(HWND window) {
    std::vector<HWND> found;
    EnumChildWindows(
        window,
        [](HWND c, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(c);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The file dialog's box for the name.
HWND fileNameBox(HWND dialog) {
    // Which control holds the name depends on the dialog's style. The edit box counts only when it
    // is visible; otherwise the combo box is read and set the same way.
    if (const HWND edit = GetDlgItem(dialog, kFileNameEdit); edit && IsWindowVisible(edit)) return edit;
    return GetDlgItem(dialog, kFileNameCombo);
}

void answerFileDialog(const ModalWindow& dialog, const std::string* path, FileDialogSeen* seen) {
    const HWND name = fileNameBox(dialog.window);
    // What the dialog offers is read first, as the name box is overwritten below and the dialog
    // then closes.
    if (seen) {
        seen->offeredName = WindowDriver::windowText(name);
        seen->title = WindowDriver::windowText(dialog.window);
        std::vector<wchar_t> folder(32768, L'\0');
        if (SendMessageW(dialog.window, CDM_GETFOLDERPATH, folder.size(), reinterpret_cast<LPARAM>(folder.data())) > 0)
            seen->folder = utf8FromUtf16(folder.data());
        const HWND kinds = GetDlgItem(dialog.window, kFileKindsCombo);
        const LRESULT count = SendMessageW(kinds, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            // The length reported leaves out the closing null, hence the one added.
            std::vector<wchar_t> item(static_cast<size_t>(SendMessageW(kinds, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
            SendMessageW(kinds, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
            seen->kinds.push_back(utf8FromUtf16(item.data()));
        }
    }
    if (!path) {
        dialog.press(IDCANCEL);
        return;
    }
    SetWindowTextW(name, utf16FromUtf8(*path).c_str());
    dialog.press(IDOK);
}

}  // namespace

std::string ModalWindow::text() const {
    std::string joined;
    for (HWND c : children(window)) {
        if (className(c) != "Static") continue;
        const std::string t = WindowDriver::windowText(c);
        // An icon in a message box is a static control without text. Skipping it keeps an empty
        // line out of the result.
        if (t.empty()) continue;
        joined += (joined.empty() ? "" : "\n") + t;
    }
    return joined;
}

std::string ModalWindow::controlText(int id) const { return WindowDriver::windowText(GetDlgItem(window, id)); }

std::vector<std::string> ModalWindow::buttonTexts() const {
    std::vector<std::string> texts;
    for (HWND c : children(window))
        if (className(c) == "Button" && IsWindowVisible(c)) texts.push_back(WindowDriver::windowText(c));
    return texts;
}

void ModalWindow::press(int id) const {
    // A window without such a control, as the view window may be, gets the command itself. It is
    // posted, so it is handled after the answer has returned.
    if (const HWND button = GetDlgItem(window, id))
        SendMessageW(button, BM_CLICK, 0, 0);
    else
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void answerNextModal(std::function<void(const ModalWindow&)> answer) {
    Answers& a = answers();
    a.queue.push_back(std::move(answer));
    // With no window given, the system picks the timer's identifier, which is kept to stop it
    // later. A timer already running serves the new answer too.
    if (!a.timer) a.timer = SetTimer(nullptr, 0, 20, onTimer);
}

size_t pendingModalAnswers() { return answers().queue.size(); }

// The timer is left running: its next tick finds the queue empty and stops it.
void clearModalAnswers() { answers().queue.clear(); }

void acknowledgeNextMessage(std::string* told) {
    answerNextModal([told](const ModalWindow& box) {
        if (told) *told = box.text();
        box.press(IDOK);
    });
}

void chooseInNextFileDialog(const std::string& path, FileDialogSeen* seen) {
    // The path is captured by value because the answer runs later, but `seen` is only a pointer
    // and must live until then.
    answerNextModal([path, seen](const ModalWindow& dialog) { answerFileDialog(dialog, &path, seen); });
}

void cancelNextFileDialog(FileDialogSeen* seen) {
    answerNextModal([seen](const ModalWindow& dialog) { answerFileDialog(dialog, nullptr, seen); });
}

WindowDriver::WindowDriver(CompressDialogWin32::Start start)
    : dialog_(std::make_unique<CompressDialogWin32>(GetModuleHandleW(nullptr), std::move(start))) {
    window_ = dialog_->Create();
    // Handles what was posted while the window was created, so a start file is open by the time
    // the constructor returns.
    pump();
}

WindowDriver::~WindowDriver() {
    // Goes first: answers left over may point to variables of the test that no longer exist, and
    // must not run while the dialog is taken down.
    clearModalAnswers();
    dialog_.reset();
}

std::string WindowDriver::windowText(HWND window) {
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return utf8FromUtf16(text.data());
}

std::string WindowDriver::text(int id) const { return windowText(control(id)); }

void WindowDriver::click(int id) { SendMessageW(control(id), BM_CLICK, 0, 0); }

void WindowDriver::typeInto(int id, const std::string& text) {
    // The text changes in one step, so the dialog hears of 300 and not of 3 and 30 on the way.
    SetWindowTextW(control(id), utf16FromUtf8(text).c_str());
}

void WindowDriver::key(int id, WORD virtualKey) {
    SendMessageW(control(id), WM_KEYDOWN, virtualKey, 1);
    // Bits 30 and 31 mark a key that was down and is now released, as a real key-up message does.
    SendMessageW(control(id), WM_KEYUP, virtualKey, 1 | (3u << 30));
}

std::vector<std::string> WindowDriver::listItems(int id) const {
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(control(id), CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::vector<wchar_t> item(static_cast<size_t>(SendMessageW(control(id), CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
        SendMessageW(control(id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(utf8FromUtf16(item.data()));
    }
    return items;
}

int WindowDriver::listChoice(int id) const { return static_cast<int>(SendMessageW(control(id), CB_GETCURSEL, 0, 0)); }

bool WindowDriver::checked(int id) const { return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void WindowDriver::command(int id) { SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void WindowDriver::drop(const std::vector<std::string>& paths) {
    std::wstring names;
    // Each name ends with a null and one more ends the list: for a and b that is a, null, b, null,
    // null.
    for (const std::string& p : paths) names += utf16FromUtf8(p) + L'\0';
    names += L'\0';
    const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    // The block is movable, as a drop requires, and zeroed, so the header's fields not set below
    // are zero.
    const HGLOBAL block = GlobalAlloc(GHND, bytes);
    auto* files = static_cast<DROPFILES*>(GlobalLock(block));
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(block);
    // The window takes the block and frees it (DragFinish).
    SendMessageW(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
}

void WindowDriver::close() {
    SendMessageW(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The dialog posts itself its Cancel command.
    pump();
}

void WindowDriver::press(HWND target, WORD virtualKey, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(target, WM_KEYDOWN, virtualKey, 1);
    PostMessageW(target, WM_KEYUP, virtualKey, 1 | (3u << 30));
    // Posted keys do not change the keyboard state, so Shift was set by hand, and the messages
    // must be handled before it is let go.
    pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

void WindowDriver::drag(int x, int y, int toX, int toY) {
    const HWND frame = control(res::kPreviewFrame);
    PostMessageW(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, toY));
    PostMessageW(frame, WM_LBUTTONUP, 0, MAKELPARAM(toX, toY));
    pump();
}

void WindowDriver::doubleClickPreview() {
    const HWND frame = control(res::kPreviewFrame);
    PostMessageW(frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(frame, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PostMessageW(frame, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageW(frame, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    pump();
}

void WindowDriver::pump() {
    // Runs until the queue is empty and never waits. Messages without a window, such as the answer
    // timer's ticks, skip the dialog manager and are dispatched directly.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
        const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
        if (root && IsDialogMessageW(root, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void WindowDriver::browse(const std::string& path) {
    chooseInNextFileDialog(path);
    click(res::kBrowseButton);
    // An answer still waiting means that no dialog came up; left there, it would be given to some
    // later window.
    EXPECT_EQ(pendingModalAnswers(), 0u) << "no open dialog for " << path;
}

void WindowDriver::convertTo(int height, int width) {
    typeInto(res::kHeightBox, std::to_string(height));
    typeInto(res::kWidthBox, std::to_string(width));
    click(res::kConvertButton);
}

void WindowDriver::save(const std::string& path, FileDialogSeen* seen) {
    chooseInNextFileDialog(path, seen);
    click(res::kSaveButton);
    EXPECT_EQ(pendingModalAnswers(), 0u) << "no save dialog for " << path;
}

}  // namespace ombrel::test
