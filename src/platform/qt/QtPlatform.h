#pragma once
// The desktop platform: Qt file dialogs and message boxes, the wait cursor,
// local files, and the controls of the main dialog that the logic refreshes,
// measures and draws into. While it exists it is the process-wide message
// sink.

#include "platform/Platform.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace ombrel {

class PreviewFrame;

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
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    std::optional<std::string> chooseFileToOpen(const FileDialogSettings& settings) override;
    std::optional<std::string> chooseFileToSave(const FileDialogSettings& settings) override;
    // A modal box with one OK button, captioned with the application's name.
    void showMessage(const Message& message) override;
    void beginBusy() override;
    void endBusy() override;
    std::optional<int64_t> fileSize(const std::string& path) override;
    bool deleteFile(const std::string& path) override;
    void refreshControls(const ExchangedFields& fields) override;
    FrameSize measureFrame() override;
    void drawPreview(const CDib& picture, const PreviewGeometry& geometry) override;

private:
    std::optional<std::string> chooseFile(const FileDialogSettings& settings, bool save);

    DialogControls controls_;
    MessageSink* previousSink_;
};

}  // namespace ombrel
