#include "platform/ScriptedPlatform.h"

#include <filesystem>
#include <system_error>

#include "files/FilePaths.h"
#include "image/Dib.h"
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
    const std::string path = std::filesystem::absolute(*typed, error).string();
    return error ? *typed : path;
}

void ScriptedPlatform::followChoice(const std::string& path) {
    if (!followChosenFolder) return;
    folder = std::filesystem::path(path).parent_path().string();
    Platform::followChoice(path);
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

CloseAnswer ScriptedPlatform::askBeforeClosing() {
    ++closeQuestions;
    if (closeAnswers.empty()) return CloseAnswer::kCancel;
    const CloseAnswer answer = closeAnswers.front();
    closeAnswers.pop_front();
    return answer;
}

void ScriptedPlatform::refreshPanel(const PanelFields& fields, const std::vector<PresetItem>& presets) {
    panel = fields;
    presetList = presets;
    ++panelRefreshes;
}

void ScriptedPlatform::drawCropView(const CDib&, const CropViewGeometry& geometry) {
    cropViewsDrawn.push_back(geometry);
}

void ScriptedPlatform::showPicture(const PictureWindow& window) {
    picturesShown.push_back({window.picture->GetWidth(), window.picture->GetHeight(),
                             renderMessage(window.sizeLine, windowLanguage), bool(window.moveBox)});
    if (inViewWindow) inViewWindow(window);
}

void ScriptedPlatform::setLanguage(Language language) {
    windowLanguage = language;
    languagesSet.push_back(language);
}


}  // namespace ombrel
