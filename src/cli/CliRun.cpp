#include "cli/CliRun.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "jpeg/JpegEncoder.h"
#include "files/InterruptCleanup.h"
#include "files/SafeFileReplace.h"
#include "files/FilePaths.h"
#include "platform/ScriptedPlatform.h"
#include "ui/CompressDlg.h"
#include "ui/DialogSettings.h"
#include "ui/PictureConversion.h"
#include "files/ScratchFile.h"

namespace ombrel::cli {
namespace {

void complain(const std::string& text) { std::fprintf(stderr, "ombrel-cli: %s\n", text.c_str()); }

// Says why a file was not written; nothing was written to it.
void complainNotWritten(const std::string& path, const ReplaceOutcome& outcome) {
    std::string why;
    switch (outcome.status) {
        case ReplaceStatus::kFolderNotWritable:
            // The file itself may be writable, but it is never written in
            // place, where a failure would leave it half-written.
            why = ": cannot be written: its folder is not writable, so it cannot be replaced safely";
            break;
        case ReplaceStatus::kNotRegularFile:
            why = ": cannot be written: not a regular file";
            break;
        default:
            why = outcome.error != 0 ? ": cannot be written: " + std::string(std::strerror(outcome.error))
                                     : ": cannot be written";
            break;
    }
    complain(path + why);
}

// Writes the picture as a JPEG file and returns the size of the file
// written, counted on the file before it took the name (read again by the
// name, it could be another process's file by then); nothing when it failed,
// and the user has been told why.
std::optional<int64_t> writeJpeg(CDib& picture, const std::string& path, Platform& platform) {
    const EncodedJpeg encoded = encodeJpeg(picture);
    ReplaceOutcome outcome;
    if (encoded.status == EncodeStatus::kDone &&
        replaceFileSafely(path.c_str(), [&encoded](std::FILE* out) {
            return std::fwrite(encoded.bytes.data(), 1, encoded.bytes.size(), out) == encoded.bytes.size();
        }, &outcome))
        return outcome.bytesWritten;
    platform.showMessage({MessageId::kJpegStoreFailed});
    if (encoded.status == EncodeStatus::kDone) complainNotWritten(path, outcome);
    return std::nullopt;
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
        platform.showMessage({MessageId::kCannotOpenFile, options.input});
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
            platform.showMessage({MessageId::kMemoryFailure});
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
        ReplaceOutcome outcome;
        if (!replaceFileSafely(options.bmpOutput.c_str(),
                               [&picture](std::FILE* file) { return writeBmpFile(picture, file); }, &outcome)) {
            complainNotWritten(options.bmpOutput, outcome);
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
        // Through the scratch file's own descriptor, never its name again.
        // An interrupt removes the file while it exists: the file and its
        // entry are made, and go, with the interrupting signals held.
        TrackedFile scratchEntry;
        std::unique_ptr<ScratchFile> scratch;
        {
            InterruptsHeld held;
            scratch = std::make_unique<ScratchFile>(removeLocalFile, kScratchFileName);
            scratchEntry.track(scratch->path());
        }
        const EncodedJpeg encoded = encodeJpeg(picture);
        if (encoded.status == EncodeStatus::kDone) jpegBytes = scratch->writeAndMeasure(encoded.bytes);
        {
            InterruptsHeld held;
            scratch.reset();
            scratchEntry.release();
        }
        if (!jpegBytes || *jpegBytes <= 0) {
            platform.showMessage({MessageId::kJpegStoreFailed});
            jpegBytes.reset();
        }
    }
    if (!jpegBytes) return kFileFailure;

    if (!options.quiet) std::printf("%s\n", CCompressDlg::FormatSizeText(*jpegBytes).c_str());
    return kSuccess;
}

}  // namespace ombrel::cli
