#include "cli/CliRun.h"

#include <cstdio>
#include <string>

#include "image/BmpWriter.h"
#include "jpeg/SafeFileReplace.h"
#include "platform/FilePaths.h"
#include "platform/ScriptedPlatform.h"
#include "ui/CompressDlg.h"

namespace ombrel::cli {
namespace {

void complain(const std::string& text) { std::fprintf(stderr, "ombrel-cli: %s\n", text.c_str()); }

}  // namespace

ExitStatus run(const CliOptions& options) {
    if (!CCompressDlg::IsReadExtension(asciiUpperCased(extensionOf(options.input)))) {
        complain(options.input + ": not read; the files read are .bmp, .jpg and .jpeg");
        return kFileFailure;
    }

    ScriptedPlatform platform;
    CCompressDlg dlg(platform);
    platform.followChosenFolder = false;  // relative names keep meaning what the user typed
    platform.echo = stderr;
    // Every message the logic shows reports a failure. A picture can also
    // fail without one (image data that does not decode): say so then.
    auto failed = [&platform, &dlg, &options] {
        if (!platform.messages.empty()) return true;
        if (dlg.HasPreview()) return false;
        complain(options.input + ": the picture could not be read");
        return true;
    };

    dlg.SetTargetWidth(options.width);
    dlg.SetTargetHeight(options.height);
    dlg.SetConvertMethod(options.method);

    // Open reads the file twice, as the window does; both readings give the
    // same picture.
    platform.queueChoice(options.input);
    dlg.OnBrowse();
    if (failed()) return kFileFailure;

    dlg.OnConvert();
    if (failed()) return kFileFailure;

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
        // The platform adds ".jpg" to a name without an extension, as the
        // window's save dialog does.
        platform.queueChoice(options.output);
        dlg.OnSave();
        // The reload of the saved file reports a refusal as the window does.
        if (!platform.messages.empty()) return kFileFailure;
    }

    if (!options.quiet) std::printf("%s\n", dlg.GetSizeText().c_str());
    return kSuccess;
}

}  // namespace ombrel::cli
