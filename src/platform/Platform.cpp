#include "platform/Platform.h"

#include "files/FilePaths.h"

namespace ombrel {

Platform::Platform() : previousSink_(setMessageSink(this)) {}

Platform::~Platform() { setMessageSink(previousSink_); }

std::optional<std::string> Platform::chooseFile(const FileDialogSettings& settings, FileDialogKind kind) {
    std::optional<std::string> chosen = askForFile(settings, kind);
    if (!chosen) return std::nullopt;
    // Applied to whatever the dialog gave back, whether or not the desktop's
    // dialog appended an extension itself, so every platform gives the same
    // answer for the same name typed.
    *chosen = withDefaultExtension(*chosen, settings.defaultExtension);
    followChoice(*chosen);
    return chosen;
}

std::optional<std::string> Platform::chooseFileToOpen(const FileDialogSettings& settings) {
    return chooseFile(settings, FileDialogKind::kOpen);
}

std::optional<std::string> Platform::chooseFileToSave(const FileDialogSettings& settings) {
    return chooseFile(settings, FileDialogKind::kSave);
}

void Platform::followChoice(const std::string& path) { enterFolderOf(path); }

std::optional<int64_t> Platform::fileSize(const std::string& path) { return localFileSize(path); }

bool Platform::deleteFile(const std::string& path) {
    noteDeletion(path);
    return removeLocalFile(path);
}

}  // namespace ombrel
