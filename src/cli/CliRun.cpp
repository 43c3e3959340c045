#include "cli/CliRun.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/FilePaths.h"
#include "files/SafeFileReplace.h"
#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegEncoder.h"
#include "text/Locale.h"
#include "text/MessageText.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegBytes.h"
#include "workflow/JpegName.h"
#include "workflow/JpegOutput.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel::cli {
namespace {

// Every failure reaches the command line as the outcome of a step, and is
// told once, with the file's name. The messages the picture records show by
// themselves are the window's boxes; here they would say the same thing a
// second time without the name. Only in the converting thread: a batch
// converts several files at once.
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

Message cannotFit(const CliOptions& options, int64_t smallestBytes) {
    return describeCannotFit(options.width, options.height, smallestBytes, options.kb->bytes.most,
                             languageOfEnvironment());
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

ExitStatus reportUsageProblem(const Message& problem) {
    const Language language = languageOfEnvironment();
    Message line{MessageId::kCliUsageProblem};
    line.text = renderMessage(problem, language);
    std::fprintf(stderr, "%s\n%s\n", renderMessage(line, language).c_str(),
                 renderMessage({MessageId::kCliUsageHint}, language).c_str());
    return kUsageError;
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

    // Turning a picture upright and cutting its box come before the
    // conversion, and decide which rows of a JPEG it reads.
    const PictureShape shape = shapeOf(options);
    CDib picture;
    const ReadOutcome read = readPictureToConvert(picture, source, *reader, options.width, options.height,
                                                  options.method, shape);
    if (!read.ok()) return refuse(options.input, describeRead(read, *reader));

    switch (shapePicture(picture, shape, options.width, options.height)) {
        case ShapeOutcome::kDone:
            break;
        case ShapeOutcome::kBoxEmpty:
        {
            Message empty{MessageId::kCliCropEmpty};
            empty.text = options.cropText;
            return usageProblem(options.input, empty);
        }
        case ShapeOutcome::kBoxOutside: {
            // The upright size: the record is still as stored.
            const PictureSize upright =
                uprightSize(picture.GetWidth(), picture.GetHeight(), picture.GetOrientation(), shape);
            Message outside{MessageId::kCliCropOutside};
            outside.text = options.cropText;
            outside.number = upright.width;
            outside.number2 = upright.height;
            return usageProblem(options.input, outside);
        }
        case ShapeOutcome::kOutOfMemory:
            return refuse(options.input, describeConvert(ConvertOutcome::kOutOfMemory, picture, options.width, options.height));
        case ShapeOutcome::kNotPicture:
            return refuse(options.input, describeConvert(ConvertOutcome::kNotConvertible, picture, options.width, options.height));
    }

    const ConvertOutcome converted = convertToTargetSize(picture, options.width, options.height, options.method);
    if (converted != ConvertOutcome::kDone)
        return refuse(options.input, describeConvert(converted, picture, options.width, options.height));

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
    const JpegBytes encoded = makeJpegBytes(picture, jpegChoiceOf(options));
    if (encoded.status == JpegBytesStatus::kCannotFit)
        return refuse(options.input, cannotFit(options, encoded.smallestBytes));
    if (encoded.status != JpegBytesStatus::kDone) return refuse(options.input, describeEncode(encoded.encodeStatus));
    int64_t jpegBytes = static_cast<int64_t>(encoded.bytes.size());
    // The size line goes where the JPEG does not.
    bool piped = false;
    if (!options.output.empty()) {
        // The name was judged with the options (jpegDestination).
        const JpegDestination destination = jpegDestination(options.output, options.input);
        piped = destination.kind == JpegDestination::Kind::kStandardOutput;
        const std::string shownName = piped ? options.output : destination.path;
        const ReplaceOutcome written =
            piped ? writeToStandardOutput(encoded.bytes) : saveBytes(destination.path, encoded.bytes);
        if (!written.ok()) return refuse(shownName, describeWrite(written));
        // Counted on the file before it took the name: read again by the
        // name, it could be another process's file by then.
        jpegBytes = written.bytesWritten;
    }

    Message size = sizeText(jpegBytes);
    if (options.kb || options.quality) {
        size.id = MessageId::kFitSizeText;
        size.number2 = encoded.quality;
    }
    FileOutcome done{true, options.input, size};
    done.sizeOnStandardError = piped;
    return done;
}

}  // namespace ombrel::cli
