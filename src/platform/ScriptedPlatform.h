#pragma once
// A platform without a desktop: file dialogs answer from a queue, and every
// message, refresh, drawing and wait cursor is recorded. Tests drive the
// dialog logic through it; no program links it. While it exists it is the
// process-wide message sink, so the picture records' messages are recorded
// in the same list as the dialog's own.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace ombrel {

class ScriptedPlatform final : public Platform {
public:
    // The answers of the coming file dialogs, open and save alike, in order.
    // A choice is a path as the user would type it; like a desktop dialog,
    // the platform answers with the complete path, and a save choice gets the
    // dialog's default extension by the desktop's rule. When the queue is
    // empty a dialog is cancelled.
    void queueChoice(const std::string& path) { answers_.push_back(path); }
    void queueCancel() { answers_.push_back(std::nullopt); }

    // The frame size measureFrame reports.
    FrameSize frame{120, 160};
    // The language the dialog is told the window speaks.
    Language windowLanguage = kWindowLanguage;
    // Whether a confirmed choice enters the chosen file's folder, as the
    // desktop's dialogs do; false keeps the test's own directory.
    bool followChosenFolder = true;

    // What happened. Each message as the window would show it.
    std::vector<std::string> messages;
    std::vector<FileDialogSettings> dialogsShown;
    std::vector<std::string> deletedFiles;
    std::vector<ExchangedFields> refreshes;
    std::vector<PreviewGeometry> previewsDrawn;
    int busyDepth = 0;  // 0 when every wait cursor shown was taken down
    int busyShown = 0;

    Language language() const override { return windowLanguage; }
    void showMessage(const Message& message) override;
    void beginBusy() override;
    void endBusy() override;
    void refreshControls(const ExchangedFields& fields) override;
    FrameSize measureFrame() override;
    void drawPreview(const CDib& picture, const PreviewGeometry& geometry) override;

private:
    std::optional<std::string> askForFile(const FileDialogSettings& settings, FileDialogKind kind) override;
    void followChoice(const std::string& path) override;
    void noteDeletion(const std::string& path) override { deletedFiles.push_back(path); }

    std::deque<std::optional<std::string>> answers_;
};

}  // namespace ombrel
