#include "workflow/OutcomeMessages.h"

#include <string>

#include "files/FilePaths.h"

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

}  // namespace

Message describeUnreadKind(const std::string& path) {
    if (const PictureReader* named = readerForExtension(asciiUpperCased(extensionOf(path))))
        return withText(MessageId::kNotThisKind, named->kindName);
    return withText(MessageId::kNotReadKind, readKindsList());
}

Message describeUnopenable(const ReadOutcome& outcome) {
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
            return withText(MessageId::kPictureTooLarge,
                            std::to_string(outcome.width) + " x " + std::to_string(outcome.height));
        case ReadStatus::kOutOfMemory:
            return {MessageId::kMemoryFailure};
        case ReadStatus::kDone:  // not a refusal; said as the most general one
        case ReadStatus::kUnsupported:
        case ReadStatus::kDamaged:
            break;
    }
    return {MessageId::kPictureNotRead};
}

Message describeConvert(ConvertOutcome outcome) {
    return outcome == ConvertOutcome::kNotConvertible ? Message{MessageId::kNoPixels}
                                                      : Message{MessageId::kMemoryFailure};
}

Message describeEncode(EncodeStatus status) {
    return status == EncodeStatus::kOutOfMemory ? Message{MessageId::kMemoryFailure}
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
        default:
            return outcome.error != 0 ? withError(MessageId::kCannotWriteReason, outcome.error)
                                      : Message{MessageId::kCannotWrite};
    }
}

}  // namespace ombrel
