#include "cli/CliRun.h"

#include "cli/BatchRun.h"
#include "cli/StandardInput.h"

#include <cstdio>
#include <string>

#include "files/FilePaths.h"
#include "files/SafeFileReplace.h"
#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegEncoder.h"
#include "text/Locale.h"
#include "text/MessageText.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/PictureReaders.h"
#include "workflow/ReadPicture.h"

namespace ombrel::cli {
namespace {

// Every failure reaches the command line as the outcome of a step, and is
// told once, with the file's name. The messages the picture records show by
// themselves are the window's boxes; here they would say the same thing a
// second time without the name.
// In the thread that converts: the files of a batch are converted in
// several at once.
class OutcomesTellIt final : public MessageSink {
public:
    OutcomesTellIt() : installed_(*this) {}
    void showMessage(const Message&) override {}

private:
    ThreadMessageSink installed_;
};

FileOutcome refuse(const std::string& file, const Message& reason) { return {false, file, reason}; }

// The one line of a failure on stderr, written at once.
ExitStatus tellFailure(const FileOutcome& outcome) {
    writeLine(stderr, failureLine(outcome, languageOfEnvironment()));
    return kFileFailure;
}

ExitStatus finish(const CliOptions& options, const FileOutcome& outcome) {
    if (!outcome.ok) return tellFailure(outcome);
    if (!options.quiet) writeLine(stdout, renderMessage(outcome.message, languageOfEnvironment()));
    return kSuccess;
}

}  // namespace

std::string failureLine(const FileOutcome& outcome, Language language) {
    Message line{MessageId::kCliFileProblem, outcome.file};
    line.text = renderMessage(outcome.message, language);
    return renderMessage(line, language);
}

void writeLine(std::FILE* stream, const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fflush(stream);
}

ExitStatus run(const CliOptions& options) {
    if (!options.outputFolder.empty()) return runBatch(options);
    if (options.input != kStandardInputName) return finish(options, convertFile(options, options.input));
    const StandardInputCopy copy;
    if (copy.failure()) return tellFailure(refuse(options.input, *copy.failure()));
    return finish(options, convertFile(options, copy.path()));
}

FileOutcome convertFile(const CliOptions& options, const std::string& source) {
    // By content, whatever the name: a PNG saved as photo.jpg is read.
    const ContentKind kind = readerForContent(source);
    if (!kind.opened.ok()) return refuse(options.input, describeUnopenable(kind.opened));
    if (!kind.reader) return refuse(options.input, describeUnreadKind(options.input));
    const PictureReader* reader = kind.reader;

    const OutcomesTellIt quiet;

    // The window reads the file twice and keeps four copies of the picture
    // (working, output, source and display); the result is the same one
    // picture converted and written, so here the file is read once and the
    // picture converted in place. For a large photo that is a quarter of
    // the memory and of the time. Of a JPEG only the rows that the
    // conversion samples are decoded.
    CDib picture;
    const ReadOutcome read =
        readPictureToConvert(picture, source, *reader, options.width, options.height, options.method);
    if (!read.ok()) return refuse(options.input, describeRead(read, *reader));

    const ConvertOutcome converted = convertToTargetSize(picture, options.width, options.height, options.method);
    if (converted != ConvertOutcome::kDone) return refuse(options.input, describeConvert(converted));

    // Before the JPEG: encoding brings the picture to 24 bits.
    if (!options.bmpOutput.empty()) {
        // Beside the destination first, so an existing file is never left
        // half-written.
        ReplaceOutcome written;
        if (!replaceFileSafely(options.bmpOutput.c_str(),
                               [&picture](std::FILE* file) { return writeBmpFile(picture, file); }, &written))
            return refuse(options.bmpOutput, describeWrite(written));
    }

    // The size is measured on the bytes in memory, the very bytes a save
    // writes: no scratch file.
    const EncodedJpeg encoded = encodeJpeg(picture);
    if (encoded.status != EncodeStatus::kDone) return refuse(options.input, describeEncode(encoded.status));
    int64_t jpegBytes = static_cast<int64_t>(encoded.bytes.size());
    if (!options.output.empty()) {
        // ".jpg" is added to a name without an extension, as in the window.
        const std::string output = withDefaultExtension(options.output, kSaveDefaultExtension);
        const ReplaceOutcome written = saveBytes(output, encoded.bytes);
        if (!written.ok()) return refuse(output, describeWrite(written));
        // Counted on the file before it took the name: read again by the
        // name, it could be another process's file by then.
        jpegBytes = written.bytesWritten;
    }

    return {true, options.input, sizeText(jpegBytes)};
}

}  // namespace ombrel::cli
