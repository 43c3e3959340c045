#pragma once
// The desktop platform: Qt file dialogs and message boxes, the wait cursor,
// local files, and the controls of the main dialog that the logic refreshes,
// measures and draws into. While it exists it is the process-wide message
// sink.

#include <QString>
#include <optional>

#include "platform/Platform.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace ombrel {

class PreviewFrame;

// The answers to the question asked before the window closes with a
// converted picture that has not been saved.
enum class CloseAnswer { kSave, kDiscard, kCancel };

// The controls the platform writes to and draws into.
struct DialogControls {
    QWidget* owner = nullptr;  // parent of the file dialogs and message boxes
    QLineEdit* heightBox = nullptr;
    QLineEdit* widthBox = nullptr;
    QLineEdit* pathBox = nullptr;
    QLabel* sizeLabel = nullptr;
    PreviewFrame* preview = nullptr;
};

class QtPlatform final : public Platform {
public:
    explicit QtPlatform(const DialogControls& controls);

    Language language() const override { return language_; }
    // Speaks `language` from the next message or file dialog on.
    void setLanguage(Language language) { language_ = language; }

    // The next chooseFileToOpen answers `path` (complete, in the system's
    // bytes) at once instead of showing the dialog: a file dropped on the
    // window or named at start-up is opened as if it had been chosen.
    void answerNextOpenWith(const std::string& path) { nextOpen_ = path; }

    // The folder the file dialogs open in; after each confirmed choice, the
    // chosen file's folder. Empty: the current directory.
    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }

    // Asks whether to save the converted picture before the window closes.
    CloseAnswer askBeforeClosing();

    // A modal box with one OK button, captioned with the application's name.
    void showMessage(const Message& message) override;
    void beginBusy() override;
    void endBusy() override;
    void refreshControls(const ExchangedFields& fields) override;
    FrameSize measureFrame() override;
    void drawPreview(const CDib& picture, const PreviewGeometry& geometry) override;

private:
    std::optional<std::string> askForFile(const FileDialogSettings& settings, FileDialogKind kind) override;

    // Takes a chosen path as the file dialogs do: remembers its folder, for
    // the next dialog and the saved settings, and enters it.
    void followChoice(const std::string& path) override;

    DialogControls controls_;
    Language language_ = kWindowLanguage;
    std::optional<std::string> nextOpen_;
    QString folder_;
};

}  // namespace ombrel
