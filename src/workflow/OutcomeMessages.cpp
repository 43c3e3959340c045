/*
 * Turns the outcome of a read, convert, fit, encode or write step into one Message for the user.
 * Each describe function chooses a message id from the status and fills in the fields that go with
 * it: text, detail, numbers or an error number. Lack of memory is told by describeOutOfMemory
 * whichever step met it, and blocks above the cap go through needsMore, so the steps word the same
 * trouble alike. No state is kept between calls.
 */
#include "workflow/OutcomeMessages.h"

#include <string>
#include <utility>

#include "image/Dib.h"

#include "files/FilePaths.h"
#include "text/MessageText.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

Message withText(MessageId id, std::string text) {
    Message message{id};
    message.text = std::move(text);
    return message;
}

Message withError(MessageId id, int error) {
    Message message{id};
    message.error = error;
    return message;
}

// The switch has no default, so a compiler that checks enum switches can point out a variant added
// without a message. Until it has one, such a variant gets the general message, as kUnknown does.
MessageId unsupportedMessage(UnsupportedVariant variant) {
    switch (variant) {
        case UnsupportedVariant::kCompressed: return MessageId::kUnsupportedCompressed;
        case UnsupportedVariant::kCmyk: return MessageId::kUnsupportedCmyk;
        case UnsupportedVariant::kDepth: return MessageId::kUnsupportedDepth;
        case UnsupportedVariant::kOldHeader: return MessageId::kUnsupportedOldHeader;
        case UnsupportedVariant::kHeifLibraryMissing: return MessageId::kHeifNotInstalled;
        case UnsupportedVariant::kTiffLibraryMissing: return MessageId::kTiffNotInstalled;
        case UnsupportedVariant::kWebpLibraryMissing: return MessageId::kWebpNotInstalled;
        case UnsupportedVariant::kPngLibraryMissing: return MessageId::kPngNotInstalled;
        case UnsupportedVariant::kExifLibraryMissing: return MessageId::kExifNotInstalled;
        case UnsupportedVariant::kLibraryNotLoaded: return MessageId::kLibraryNotLoaded;
        case UnsupportedVariant::kUnknown: break;
    }
    return MessageId::kUnsupportedVariant;
}

// "30000 × 30000", as a size is written in both languages.
std::string pixelSize(int64_t width, int64_t height) {
    return std::to_string(width) + " \u00d7 " + std::to_string(height);
}

// A block of `bytes` above the cap on every picture's pixel block.
Message needsMore(MessageId id, std::string subject, int64_t bytes) {
    Message message = withText(id, std::move(subject));
    message.number = bytes;
    message.number2 = kMaxPixelBlockBytes;
    return message;
}

// What a reader knows of a picture it will not hold: its size and block,
// only the size it claims (a side beyond what any reader takes), or only
// the bytes (a file too large to read at all).
Message describeTooLarge(const ReadOutcome& outcome) {
    // Both sides must be above 0 for the size to be told; one side alone counts as not known.
    const bool sized = outcome.width > 0 && outcome.height > 0;
    // The cases run from the most that is known to the least, and the first match wins: with a
    // size and fileBytes both set, the block is not mentioned even if it is above the cap.
    if (sized && outcome.fileBytes > 0) {
        Message message = withText(MessageId::kPictureTooLargeForFile, pixelSize(outcome.width, outcome.height));
        message.number = outcome.fileBytes;
        return message;
    }
    // A block at or below the cap cannot be the reason for the refusal, so it is left out and the
    // message with the size alone is used.
    if (sized && outcome.blockBytes > kMaxPixelBlockBytes)
        return needsMore(MessageId::kPictureBlockTooLarge, pixelSize(outcome.width, outcome.height),
                         outcome.blockBytes);
    if (sized) return withText(MessageId::kPictureTooLarge, pixelSize(outcome.width, outcome.height));
    if (outcome.blockBytes > kMaxPixelBlockBytes) return needsMore(MessageId::kFileTooLarge, {}, outcome.blockBytes);
    return {MessageId::kTooLargeUnsized};
}

}  // namespace

Message describeOutOfMemory(int64_t width, int64_t height) {
    Message message{MessageId::kMemoryFailure};
    // If either side is 0 or less the text stays empty, and the message carries no size.
    if (width > 0 && height > 0) message.text = pixelSize(width, height);
    return message;
}

Message describeUnreadKind(const std::string& path) {
    // readerForExtension compares exactly, with extensions in upper case, so "photo.bmp" finds its
    // reader only after this upper-casing. A name whose extension no reader lists goes on to the
    // message that names the kinds read.
    if (const PictureReader* named = readerForExtension(asciiUpperCased(extensionOf(path))))
        return withText(MessageId::kNotThisKind, named->kindName);
    return withText(MessageId::kNotReadKind, readKindsList());
}

Message describeUnopenable(const ReadOutcome& outcome) {
    // Each status but kNotRegularFile is told through outcome.error, so the caller must pass an
    // outcome whose error number was set.
    return outcome.status == ReadStatus::kNotRegularFile ? Message{MessageId::kNotRegularFile}
                                                         : withError(MessageId::kErrnoReason, outcome.error);
}

Message describeRead(const ReadOutcome& outcome, const PictureReader& reader) {
    switch (outcome.status) {
        case ReadStatus::kCannotOpen:
        case ReadStatus::kNotRegularFile:
            return describeUnopenable(outcome);
        case ReadStatus::kNotThisKind:
            return withText(MessageId::kNotThisKind, reader.kindName);
        case ReadStatus::kTooLarge:
            return describeTooLarge(outcome);
        case ReadStatus::kOutOfMemory:
            return describeOutOfMemory(outcome.width, outcome.height);
        case ReadStatus::kUnsupported:
            // Taken before unsupportedMessage because this message carries libraryWords in its
            // detail instead of the kind's name in its text. The words may be unset, and the
            // detail then stays empty.
            if (outcome.variant == UnsupportedVariant::kLibraryNotLoaded) {
                Message message{MessageId::kLibraryNotLoaded};
                if (outcome.libraryWords) message.detail = outcome.libraryWords;
                return message;
            }
            return withText(unsupportedMessage(outcome.variant), reader.kindName);
        case ReadStatus::kDamaged:
            return {MessageId::kDamagedData};
        case ReadStatus::kNotInThisBuild:
            return withText(MessageId::kKindNotInThisBuild, reader.kindName);
        case ReadStatus::kDone:  // not a refusal; said as the most general one
            break;
    }
    return {MessageId::kPictureNotRead};
}

Message describeConvert(ConvertOutcome outcome, const CDib& picture, int32_t width, int32_t height) {
    switch (outcome) {
        case ConvertOutcome::kNotConvertible:
            return {MessageId::kNoPixels};
        case ConvertOutcome::kTooLarge:
            // The block size is worked out again from the picture and the target, so the picture
            // must not have been changed since the conversion refused it.
            return needsMore(MessageId::kTargetTooLarge, pixelSize(width, height),
                             targetBlockBytes(picture, width, height));
        // Every other outcome is told as lack of memory, a success included, so call this only
        // when the conversion failed.
        default:
            return describeOutOfMemory(width, height);
    }
}

Message describeCannotFit(int32_t width, int32_t height, int64_t smallestBytes, int64_t mostBytes,
                          Language language) {
    // The size is rendered here because it goes into the outer message as plain text; this is why
    // the function needs the language.
    Message size{MessageId::kPixelSize};
    size.number = width;
    size.number2 = height;
    Message why = withText(MessageId::kCannotFit, renderMessage(size, language));
    // sizeText counts one KB above the truncated division, while the limit is only truncated. A
    // smallest size of 50,200 bytes against a limit of 50,000 thus reads 51 against 50; truncating
    // both would show 50 and 50, and the refusal would make no sense.
    why.number = sizeText(smallestBytes).number;
    why.number2 = mostBytes / 1000;
    return why;
}

// The width and height matter only when memory ran out; other statuses give the same general
// message.
Message describeEncode(EncodeStatus status, int32_t width, int32_t height) {
    return status == EncodeStatus::kOutOfMemory ? describeOutOfMemory(width, height)
                                                : Message{MessageId::kJpegStoreFailed};
}

Message describeWrite(const ReplaceOutcome& outcome) {
    switch (outcome.status) {
        case ReplaceStatus::kFolderNotWritable:
            // The file itself may be writable, but it is never written in
            // place, where a failure would leave it half-written.
            return {MessageId::kFolderNotWritable};
        case ReplaceStatus::kNotRegularFile:
            return {MessageId::kNotRegularFileToWrite};
        case ReplaceStatus::kNameTaken:
            return {MessageId::kNameTakenMeanwhile};
        default:
            // An error of 0 means there is no system reason to give, and its text would read like
            // a success, so the message without a reason is used.
            return outcome.error != 0 ? withError(MessageId::kCannotWriteReason, outcome.error)
                                      : Message{MessageId::kCannotWrite};
    }
}

}  // namespace ombrel
