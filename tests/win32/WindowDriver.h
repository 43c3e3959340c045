#pragma once
// Drives the Windows window as a user's actions reach it: messages to its
// controls (a click, a text typed into a box, a key in the list), files
// dropped on it, commands of its menu; and answers the windows it opens
// modally (message boxes, the file dialogs, the close question) from within
// their own message loops, as they show.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "text/Message.h"
#include "ui/win32/CompressDialogWin32.h"

namespace ombrel::test {

// A modal window that opened: a dialog (#32770) of this thread, or the view
// window.
struct ModalWindow {
    HWND window = nullptr;
    // Its static texts, joined by new lines: a message box's message.
    std::string text() const;
    // The text of its control `id`.
    std::string controlText(int id) const;
    // The texts of its buttons, in their order.
    std::vector<std::string> buttonTexts() const;
    // Presses its button `id`.
    void press(int id) const;
};

// The answers, in turn, to the modal windows opened from now on. Each runs
// once its window shows; an answer must end its window.
void answerNextModal(std::function<void(const ModalWindow&)> answer);
// How many answers wait for their windows still.
size_t pendingModalAnswers();
// Forgets the answers no window took.
void clearModalAnswers();

// The message box's OK, the text it showed kept in `*told`.
void acknowledgeNextMessage(std::string* told = nullptr);
// The file dialog's name typed and confirmed; what it offered (the name
// and the choices of kinds) kept when asked for.
struct FileDialogSeen {
    std::string offeredName;
    std::vector<std::string> kinds;
    std::string title;
    // The folder it opened in.
    std::string folder;
};
void chooseInNextFileDialog(const std::string& path, FileDialogSeen* seen = nullptr);
void cancelNextFileDialog(FileDialogSeen* seen = nullptr);

class WindowDriver {
public:
    explicit WindowDriver(CompressDialogWin32::Start start = {});
    ~WindowDriver();

    CompressDialogWin32& dialog() { return *dialog_; }
    HWND window() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }
    std::string text(int id) const;
    // The same for a window that is not the dialog's.
    static std::string windowText(HWND window);

    // The button's click, as the mouse gives it.
    void click(int id);
    // The box's text replaced, as typing it does; the box tells the change.
    void typeInto(int id, const std::string& text);
    // A key pressed in the control that has it: a list moves its choice.
    void key(int id, WORD virtualKey);
    // A key as the keyboard gives it: posted to `target` and taken through
    // the dialog manager first, Shift held when asked.
    static void press(HWND target, WORD virtualKey, bool shift = false);
    // The left button pressed at (x, y) of the preview frame, the mouse
    // moved to (toX, toY) with it held, and released there.
    void drag(int x, int y, int toX, int toY);
    // A double click in the preview frame.
    void doubleClickPreview();
    // The list's items and the one chosen.
    std::vector<std::string> listItems(int id) const;
    int listChoice(int id) const;
    bool checked(int id) const;
    // A command of the language button's menu.
    void command(int id);
    // The files dropped on the window, as the shell drops them.
    void drop(const std::vector<std::string>& paths);
    // The close box, and what it leads to.
    void close();
    // Lets the windows handle what was posted to them (the start file),
    // through the dialog manager of each, as their loops take it, and
    // paint what is to be painted.
    static void pump();

    // Browse with that file chosen; Convert at that size; Save to that path.
    void browse(const std::string& path);
    void convertTo(int height, int width);
    void save(const std::string& path, FileDialogSeen* seen = nullptr);

private:
    std::unique_ptr<CompressDialogWin32> dialog_;
    HWND window_ = nullptr;
};

}  // namespace ombrel::test
