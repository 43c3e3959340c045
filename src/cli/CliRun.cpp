#include "cli/CliRun.h"

#include <cstdio>
#include <optional>
#include <string>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "jpeg/JpegMessages.h"
#include "files/SafeFileReplace.h"
#include "files/FilePaths.h"
#include "platform/ScriptedPlatform.h"
#include "ui/CompressDlg.h"
#include "ui/DialogTexts.h"
#include "ui/PictureConversion.h"
#include "files/ScratchFile.h"

namespace ombrel::cli {
namespace {

void complain(const std::string& text) { std::fprintf(stderr, "ombrel-cli: %s\n", text.c_str()); }

// Writes the picture as a JPEG file and returns the file's size; nothing when
// the writer failed (it has told the user why).
std::optional<int64_t> writeJpeg(CDib& picture, const std::string& path, const ScriptedPlatform& platform) {
    const size_t messagesBefore = platform.messages.size();
    picture.WriteJpegFile(path.c_str());
    if (platform.messages.size() != messagesBefore) return std::nullopt;
    const std::optional<int64_t> size = localFileSize(path);
    if (!size || *size <= 0) return std::nullopt;
    return size;
}

}  // namespace

ExitStatus run(const CliOptions& options) {
    const std::string extension = asciiUpperCased(extensionOf(options.input));
    if (!isPictureExtension(extension)) {
        complain(options.input + ": not read; the files read are .bmp, .jpg and .jpeg");
        return kFileFailure;
    }

    // The messages the window would show in a box go to stderr.
    ScriptedPlatform platform;
    platform.echo = stderr;

    // The window reads the file twice and keeps four copies of the picture
    // (working, output, source and display); the result is the same one
    // picture converted and written, so here the file is read once and the
    // picture converted in place. For a large photo that is a quarter of
    // the memory and of the time. Of a JPEG only the rows that the
    // conversion samples are decoded.
    CDib picture;
    if (extension == "BMP" && !canOpenForReading(options.input)) {
        platform.showMessage(kCannotOpenFileMessage + options.input);
        return kFileFailure;
    }
    readPictureToConvert(picture, options.input, extension, options.width, options.height, options.method);
    if (!platform.messages.empty()) return kFileFailure;
    if (!picture.IsValid()) {
        // Image data that does not decode is refused without a message.
        complain(options.input + ": the picture could not be read");
        return kFileFailure;
    }

    switch (convertToTargetSize(picture, options.width, options.height, options.method)) {
        case ConvertOutcome::kDone:
            break;
        case ConvertOutcome::kOutOfMemory:
            platform.showMessage(kMemoryFailureMessage);
            return kFileFailure;
        case ConvertOutcome::kPictureLost:
            return kFileFailure;
        case ConvertOutcome::kNotConvertible:
            complain(options.input + ": the picture has no pixels to convert");
            return kFileFailure;
    }

    // Before the JPEG: writing a JPEG brings the picture to 24 bits.
    if (!options.bmpOutput.empty()) {
        // Beside the destination first, so an existing file is never left
        // half-written.
        if (!replaceFileSafely(options.bmpOutput.c_str(),
                               [&picture](std::FILE* file) { return writeBmpFile(picture, file); })) {
            complain(options.bmpOutput + ": cannot be written");
            return kFileFailure;
        }
    }

    // The size shown is that of the JPEG file: the saved one when there is
    // one (the same bytes the window measures), else a scratch file.
    std::optional<int64_t> jpegBytes;
    if (!options.output.empty()) {
        // ".jpg" is added to a name without an extension, as in the window.
        jpegBytes = writeJpeg(picture, withDefaultExtension(options.output, kSaveDefaultExtension), platform);
    } else {
        ScratchFile scratch(removeLocalFile, kScratchFileName);
        if (scratch.path().empty())
            platform.showMessage(kJpegStoreFailedMessage);
        else
            jpegBytes = writeJpeg(picture, scratch.path(), platform);
    }
    if (!jpegBytes) return kFileFailure;

    if (!options.quiet) std::printf("%s\n", CCompressDlg::FormatSizeText(*jpegBytes).c_str());
    return kSuccess;
}

}  // namespace ombrel::cli
