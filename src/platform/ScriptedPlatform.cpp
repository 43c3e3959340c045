/*
 * Answers each file dialog from the front of answers_ and keeps what it was given in public lists,
 * each in the order of the calls. The base class's chooseFile calls askForFile first, and
 * followChoice only after a confirmed answer with its extension settled.
 */
#include "platform/ScriptedPlatform.h"

#include <filesystem>
#include <system_error>

#include "text/MessageText.h"

namespace ombrel {

std::optional<std::string> ScriptedPlatform::askForFile(const FileDialogSettings& settings, FileDialogKind) {
    dialogsShown.push_back(settings);
    if (answers_.empty()) return std::nullopt;
    std::optional<std::string> typed = answers_.front();
    answers_.pop_front();
    if (!typed) return std::nullopt;

    // A desktop dialog answers with the complete path.
    std::error_code error;
    // A relative name is resolved against the current directory of this moment, so a folder
    // entered by an earlier choice counts.
    const std::string path = std::filesystem::absolute(*typed, error).string();
    return error ? *typed : path;
}

void ScriptedPlatform::followChoice(const std::string& path) {
    if (followChosenFolder) Platform::followChoice(path);
}

void ScriptedPlatform::showMessage(const Message& message) {
    messages.push_back(renderMessage(message, windowLanguage));
}

void ScriptedPlatform::beginBusy() {
    ++busyDepth;
    ++busyShown;
}

void ScriptedPlatform::endBusy() { --busyDepth; }

void ScriptedPlatform::refreshControls(const ExchangedFields& fields) { refreshes.push_back(fields); }

FrameSize ScriptedPlatform::measureFrame() { return frame; }

void ScriptedPlatform::drawPreview(const CDib&, const PreviewGeometry& geometry) {
    previewsDrawn.push_back(geometry);
}

}  // namespace ombrel
