#pragma once
// What the dialog logic asks of a desktop, and nothing more. The Qt program
// implements it with real dialogs and widgets; the scripted implementation
// (ScriptedPlatform.h) answers from a queue, so tests drive exactly the
// logic the window runs.
//
// A platform is also the process-wide message sink: the picture records'
// messages (a refused file, a failed allocation) and the dialog's own reach
// the user through the same one-button message box, in the window's
// language, and the readers' busy
// cursor is the dialog's wait cursor. A platform installs itself as the
// sink for as long as it exists.
//
// Texts are UTF-8. Paths are the bytes the system uses for file names, so
// any file the user can pick can be opened.

#include <cstdint>
#include <optional>
#include <string>

#include "image/MessageSink.h"

namespace ombrel {

class CDib;

// The language the window speaks unless the user picks another: its
// messages, dialogs and size text, as they have always been.
inline constexpr Language kWindowLanguage = Language::kChinese;

// The settings of one file dialog. No dialog offers a read-only check box.
struct FileDialogSettings {
    // Choices in the form "label|patterns|label|patterns||", patterns
    // separated by ';'. The first choice is selected at the start. Names the
    // user types are not restricted by it.
    std::string filter;
    // The window title; empty for the platform's own.
    std::string title;
    // Without the dot. When not empty, a name typed without an extension gets
    // this one appended (see withDefaultExtension in FilePaths.h).
    std::string defaultExtension;
    // Ask before an existing file is chosen as a save destination.
    bool overwritePrompt = false;
};

// The four fields exchanged with controls: the two dimension boxes, the
// read-only path box and the size label.
struct ExchangedFields {
    int32_t targetHeight = 0;
    int32_t targetWidth = 0;
    std::string pathText;
    std::string sizeText;
};

// Size in pixels of the preview frame's client area.
struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Where the display picture goes in the frame: at its own size, its top-left
// corner at (offsetX, offsetY) of the frame's client area (negative when the
// picture is larger than the frame), clipped to the frame.
struct PreviewGeometry {
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
};

// The seam in two parts. What every desktop does alike is written here once
// and is not virtual: a chosen name gets the default extension and its
// folder becomes the current directory, file sizes and removals are the
// local file system's, and a platform is the process-wide message sink for
// as long as it exists. The virtual part is only what differs between the
// desktops: how a file is asked for, how messages, the wait cursor and the
// controls are shown.
class Platform : public MessageSink {
public:
    // Installs this platform as the process-wide message sink; the sink
    // installed before comes back when it is destroyed. As with every sink,
    // a platform is made before other threads may show messages, and
    // destroyed after they are done.
    Platform();
    ~Platform() override;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    // Lets the user pick an existing file to open. Returns its complete path,
    // or nothing when the user cancels. After a confirmed choice the chosen
    // file's folder is the process's current directory, as the desktop's file
    // dialogs have always left it (enterFolderOf in FilePaths.h).
    std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings);

    // Lets the user pick a destination to save to. Returns its complete path,
    // the default extension already appended to a name typed without one, or
    // nothing when the user cancels (declining the overwrite question
    // included). The current directory follows the choice as above.
    std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings);

    // The size in bytes of an existing file; nothing when there is none.
    std::optional<int64_t> fileSize(const std::string& path);

    // Removes a file; false when it could not be removed.
    bool deleteFile(const std::string& path);

    // The language the window speaks now (kWindowLanguage unless the user
    // picked another): of its messages and of the dialogs it shows.
    virtual Language language() const = 0;

    // A modal message box with one OK button showing the message in the
    // window's language (from MessageSink).
    void showMessage(const Message& message) override = 0;

    // The wait cursor, nested: shown from the first begin to the last end.
    void beginBusy() override = 0;
    void endBusy() override = 0;

    // Writes the fields into their four controls. Writing must not make the
    // controls report a change back to the dialog.
    virtual void refreshControls(const ExchangedFields& fields) = 0;

    // The size of the preview frame's client area.
    virtual FrameSize measureFrame() = 0;

    // Draws the picture into the preview frame now, at the geometry given,
    // replacing the frame's whole client area in one step; the part the
    // picture does not cover gets a defined fill.
    virtual void drawPreview(const CDib& picture, const PreviewGeometry& geometry) = 0;

protected:
    enum class FileDialogKind { kOpen, kSave };

    // Shows the desktop's file dialog of that kind. Returns the complete
    // path the user confirmed, or nothing when the user cancels; the default
    // extension and the folder are settled by the caller.
    virtual std::optional<std::string> askForFile(const FileDialogSettings& settings, FileDialogKind kind) = 0;

    // Takes a confirmed choice, its extension settled: enters its folder.
    // A platform that remembers the folder as well does so here and then
    // calls this one.
    virtual void followChoice(const std::string& path);

    // Told each path deleteFile was asked to remove, before it is removed.
    virtual void noteDeletion(const std::string&) {}

private:
    std::optional<std::string> chooseFile(const FileDialogSettings& settings, FileDialogKind kind);

    MessageSink* previousSink_;
};

}  // namespace ombrel
