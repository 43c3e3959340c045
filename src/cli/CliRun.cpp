#include "cli/CliRun.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/ConsoleOutput.h"
#include "cli/LineReason.h"
#include "files/FilePaths.h"
#include "files/SafeFileReplace.h"
#include "image/BmpWriter.h"
#include "image/MessageSink.h"
#include "image/ParallelTasks.h"
#include "text/Locale.h"
#include "text/MessageText.h"
#include "text/OneLine.h"
#include "workflow/ConvertJob.h"
#include "workflow/JpegBytes.h"
#include "workflow/JpegName.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/ShapePicture.h"

namespace ombrel::cli {
namespace {

// Every failure reaches the command line as the outcome of a step, and is
// told once, with the file's name. The message the picture record and the
// resampler show by themselves when memory runs out (the window's box) would
// say the same thing a second time without the name. Only in the converting thread: a
// batch converts several files at once.
class OutcomesTellIt final : public MessageSink {
public:
    OutcomesTellIt() : installed_(*this) {}
    void showMessage(const Message&) override {}

private:
    ThreadMessageSink installed_;
};

FileOutcome refuse(const std::string& file, const Message& reason) { return {false, file, reason}; }
FileOutcome usageProblem(const std::string& file, const Message& problem) { return {false, file, problem, true}; }

// The shape the options give the picture before it is resampled.
PictureShape shapeOf(const CliOptions& options) {
    PictureShape shape;
    shape.upright = options.autoOrient;
    shape.box = options.crop;
    shape.fit = options.fit;
    return shape;
}

JpegChoice jpegChoiceOf(const CliOptions& options) {
    JpegChoice choice;
    if (options.kb) choice.range = options.kb->bytes;
    choice.quality = options.quality;
    choice.dotsPerInch = options.dotsPerInch;
    return choice;
}

// The JPEG on standard output ("-o -"), for a pipe.
ReplaceOutcome writeToStandardOutput(const std::vector<uint8_t>& bytes) {
    ReplaceOutcome outcome;  // kFailed until written
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
        outcome.error = errno;
        return outcome;
    }
    outcome.status = ReplaceStatus::kDone;
    outcome.bytesWritten = static_cast<int64_t>(bytes.size());
    return outcome;
}

FileOutcome convertOneFile(const CliOptions& options, const std::string& source, const std::string& input,
                           const std::string& output, int threads, UnplacedOutput* unplaced);

}  // namespace

Message errnoMessage(MessageId id, const std::error_code& error) {
    Message message{id};
    const std::error_condition condition = error.default_error_condition();
    message.error = condition.category() == std::generic_category() ? condition.value() : EIO;
    return message;
}

std::string failureLine(const FileOutcome& outcome, Language language) {
    Message line{MessageId::kCliFileProblem, outcome.file};
    line.text = renderMessage(lineReason(outcome.message), language);
    return oneLine(renderMessage(line, language));
}

bool writeLine(std::FILE* stream, const std::string& text) { return writeText(stream, text + "\n"); }

ExitStatus reportLineNotWritten(MessageId id, int error) {
    Message line{id};
    line.error = error;
    writeLine(stderr, renderMessage(line, languageOfEnvironment()));
    return kFileFailure;
}

ExitStatus reportUsageProblem(const Message& problem) {
    const Language language = languageOfEnvironment();
    Message line{MessageId::kCliUsageProblem};
    line.text = renderMessage(problem, language);
    writeText(stderr, oneLine(renderMessage(line, language)) + "\n" +
                          renderMessage({MessageId::kCliUsageHint}, language) + "\n");
    return kUsageError;
}

FileOutcome convertFile(const CliOptions& options, const std::string& source) {
    return convertFile(options, source, options.input, options.output, jobThreads());
}

FileOutcome convertFile(const CliOptions& options, const std::string& source, const std::string& input,
                        const std::string& output, int threads, UnplacedOutput* unplaced) {
    // Memory that cannot be had under a limit (ulimit -v), a thread the
    // system will not start (a decoder's tiles): this file fails with its
    // reason, and a batch goes on with the others. What the file's work
    // held is freed by then, so the line can be made. The readers turn
    // their own failures into outcomes: what runs out here is the work at
    // the target size (the JPEG's bytes, their padding).
    try {
        return convertOneFile(options, source, input, output, threads, unplaced);
    } catch (const std::bad_alloc&) {
        return refuse(input, describeOutOfMemory(options.width, options.height));
    } catch (const std::system_error& error) {
        return refuse(input, errnoMessage(MessageId::kCliSystemRefused, error.code()));
    }
}

namespace {

FileOutcome convertOneFile(const CliOptions& options, const std::string& source, const std::string& input,
                           const std::string& output, int threads, UnplacedOutput* unplaced) {
    const OutcomesTellIt quiet;

    // The window reads the file twice and keeps four copies of the picture
    // (working, output, source and display); the result is the same one
    // picture converted and written, so here the file is read once and the
    // picture converted in place. For a large photo that is a quarter of
    // the memory and of the time. Of a JPEG only the rows that the
    // conversion samples are decoded.
    ConvertRequest request;
    request.file = source;
    request.shownName = input;
    request.shape = shapeOf(options);
    request.boxText = options.cropText;
    request.width = options.width;
    request.height = options.height;
    request.method = options.method;
    request.jpeg = jpegChoiceOf(options);
    request.language = languageOfEnvironment();
    // One file has the machine to itself; a batch runs a worker a core.
    request.threads = threads;
    request.read.twoThreads = threads > 1;
    // Before the JPEG: encoding brings the picture to 24 bits.
    std::optional<FileOutcome> bmpFailure;
    if (!options.bmpOutput.empty()) {
        request.whenConverted = [&options, &bmpFailure](const CDib& picture) {
            // Beside the destination first, so an existing file is never
            // left half-written.
            ReplaceOutcome written;
            if (replaceFileSafely(options.bmpOutput.c_str(),
                                  [&picture](std::FILE* file) { return writeBmpFile(picture, file); }, &written))
                return true;
            bmpFailure = refuse(options.bmpOutput, describeWrite(written));
            return false;
        };
    }
    const ConvertResult converted = runConvertJob(request);
    if (bmpFailure) return *bmpFailure;
    if (converted.usageProblem()) return usageProblem(input, converted.message);
    if (!converted.ok()) {
        // A folder named as the one input: the batch is what converts a
        // folder, and the user is told how to ask for it.
        std::error_code error;
        if (converted.message.id == MessageId::kNotRegularFile && options.outputFolder.empty() &&
            std::filesystem::is_directory(std::filesystem::u8path(source), error))
            return refuse(input, Message{MessageId::kCliFolderNeedsBatch});
        return refuse(input, converted.message);
    }

    const JpegBytes& encoded = converted.jpeg;
    int64_t jpegBytes = static_cast<int64_t>(encoded.bytes.size());
    // The size line goes where the JPEG does not.
    bool piped = false;
    if (!output.empty()) {
        // The name was judged with the options (jpegDestination).
        const JpegDestination destination = jpegDestination(output, input);
        piped = destination.kind == JpegDestination::Kind::kStandardOutput;
        const std::string shownName = piped ? output : destination.path;
        ReplaceOutcome written;
        if (piped)
            written = writeToStandardOutput(encoded.bytes);
        else if (unplaced != nullptr)
            unplaced->file = writeBytesBeside(destination.path, encoded.bytes, written);
        else
            written = saveBytes(destination.path, encoded.bytes);
        if (!written.ok()) return refuse(shownName, describeWrite(written));
        if (unplaced != nullptr && unplaced->file != nullptr) {
            unplaced->bytes = written.bytesWritten;
            unplaced->shownName = shownName;
        }
        // Counted on the file before it took the name: read again by the
        // name, it could be another process's file by then.
        jpegBytes = written.bytesWritten;
    }

    // A form's file is told in exact bytes; a plain conversion as it
    // always was.
    const Message size = options.kb || options.quality
                             ? formSizeText(jpegBytes, encoded.paddingBytes, encoded.quality)
                             : sizeText(jpegBytes);
    FileOutcome done{true, input, size};
    done.sizeOnStandardError = piped;
    return done;
}

}  // namespace

}  // namespace ombrel::cli
