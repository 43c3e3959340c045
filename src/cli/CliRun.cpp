#include "cli/CliRun.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "image/BmpWriter.h"
#include "jpeg/SafeFileReplace.h"
#include "platform/FilePaths.h"
#include "platform/ScriptedPlatform.h"
#include "ui/CompressDlg.h"
#include "ui/DialogTexts.h"

namespace ombrel::cli {
namespace {

std::string absolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

void complain(const std::string& text) { std::fprintf(stderr, "ombrel-cli: %s\n", text.c_str()); }

}  // namespace

ExitStatus run(const CliOptions& options) {
    if (!CCompressDlg::IsReadExtension(asciiUpperCased(extensionOf(options.input)))) {
        complain(options.input + ": not read; the files read are .bmp, .jpg and .jpeg");
        return kFileFailure;
    }

    ScriptedPlatform platform;
    platform.followChosenFolder = false;  // relative names keep meaning what the user typed
    platform.echo = stderr;
    // Every message the logic shows reports a failure.
    auto failed = [&platform] { return !platform.messages.empty(); };

    CCompressDlg dlg(platform);
    dlg.SetTargetWidth(options.width);
    dlg.SetTargetHeight(options.height);
    dlg.SetConvertMethod(options.method);

    // Open reads the file twice, as the window does; both readings give the
    // same picture.
    platform.queueChoice(absolutePath(options.input));
    dlg.OnBrowse();
    if (failed() || !dlg.HasPreview()) return kFileFailure;

    dlg.OnConvert();
    if (failed() || !dlg.HasPreview()) return kFileFailure;

    if (!options.bmpOutput.empty()) {
        // Beside the destination first, so an existing file is never left
        // half-written.
        const CDib& converted = *dlg.GetWorkDib();
        if (!replaceFileSafely(options.bmpOutput.c_str(),
                               [&converted](std::FILE* file) { return writeBmpFile(converted, file); })) {
            complain(options.bmpOutput + ": cannot be written");
            return kFileFailure;
        }
    }

    if (!options.output.empty()) {
        platform.queueChoice(withDefaultExtension(absolutePath(options.output), kSaveDefaultExtension));
        dlg.OnSave();
        // The reload of the saved file reports a refusal as the window does.
        if (failed()) return kFileFailure;
    }

    if (!options.quiet) std::printf("%s\n", dlg.GetSizeText().c_str());
    return kSuccess;
}

}  // namespace ombrel::cli
