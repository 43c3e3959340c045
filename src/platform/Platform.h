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
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "image/CropBox.h"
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
    // The name the dialog proposes, in the folder it opens in; empty for none.
    std::string suggestedName;
};

// The fields exchanged with controls: the two dimension boxes, the
// read-only path box, the size label and the form's size line under the
// window.
struct ExchangedFields {
    int32_t targetHeight = 0;
    int32_t targetWidth = 0;
    std::string pathText;
    std::string sizeText;
    // A KB range's file as ombrel-cli tells it, exact bytes, KiB and
    // quality; empty while no such file is shown.
    std::string formSizeLine;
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

// The answers to the question asked before the window closes with a
// converted picture that has not been saved.
enum class CloseAnswer { kSave, kDiscard, kCancel };

// The fit-a-form panel's boxes as typed and its choices, exchanged with its
// controls as the dimension boxes are with theirs.
struct PanelFields {
    std::string kbMin;
    std::string kbMax;
    std::string dpi;
    bool crop = false;
    // The reduction of a form's photo: the described bilinear sampling
    // instead of the smooth one.
    bool bilinear = false;
    // The preset chosen by its name (res/SizePresets.h); empty for the size
    // as typed.
    std::string preset;
};

// One item of the panel's preset list, in the window's language.
struct PresetItem {
    std::string name;   // empty for the size as typed
    std::string label;  // what the list shows
    std::string tip;    // the printed size and density; empty for the typed size
};

// A rectangle in pixels.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const PixelRect& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

// The crop view in the preview frame: the whole opened picture scaled into
// `overview` (frame pixels), on the dialog's background, with the outline of
// `box` (frame pixels) over it.
struct CropViewGeometry {
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    PixelRect overview;
    PixelRect box;
};

// What the window that shows a picture whole is given. While `moveBox` is
// set it shows the crop box over the picture too, and the mouse and the
// arrow keys move it there (by picture pixels, through moveBox).
struct PictureWindow {
    const CDib* picture = nullptr;
    // "width × height pixels", with the bytes when they are known.
    Message sizeLine;
    std::function<std::optional<CropBox>()> box;
    std::function<void(int64_t dx, int64_t dy)> moveBox;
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

    // Writes the fields into their controls. Writing must not make the
    // controls report a change back to the dialog.
    virtual void refreshControls(const ExchangedFields& fields) = 0;

    // The size of the preview frame's client area.
    virtual FrameSize measureFrame() = 0;

    // Draws the picture into the preview frame now, at the geometry given,
    // replacing the frame's whole client area in one step; the part the
    // picture does not cover gets a defined fill.
    virtual void drawPreview(const CDib& picture, const PreviewGeometry& geometry) = 0;

    // What the window adds around the dialog.

    // Asks whether to save the converted picture before the window closes.
    virtual CloseAnswer askBeforeClosing() = 0;

    // The panel's fields as its controls hold them now.
    virtual PanelFields readPanel() = 0;
    // Writes the fields and the preset list into the panel's controls;
    // writing must not make them report a change back.
    virtual void refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) = 0;

    // Draws the crop view of `picture` (the opened one) into the preview
    // frame at its next repaint, or now inside one, as drawPreview does.
    virtual void drawCropView(const CDib& picture, const CropViewGeometry& geometry) = 0;

    // Shows the picture in a window of its own, modal over the dialog,
    // resizable, fitted to it at first or at 100 %.
    virtual void showPicture(const PictureWindow& window) = 0;

    // Speaks `language` from now on: every text of the window's controls is
    // drawn again in it (the caller then refreshes the exchanged fields and
    // the panel, whose texts are its own), and the next messages and file
    // dialogs.
    virtual void setLanguage(Language language) = 0;

    // The folder the file dialogs open in; empty for the current directory.
    virtual std::string dialogFolder() const = 0;
    virtual void setDialogFolder(const std::string& folder) = 0;
    // A file opened without its dialog (dropped, or named at start-up) is
    // taken as if it had been chosen in it: its folder becomes the dialogs'
    // folder and the current directory.
    void takeFolderOf(const std::string& path) { followChoice(path); }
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
