/*
 * Swaps the ids of three failures for command-line ones and passes other messages through
 * unchanged.
 */
#include "cli/LineReason.h"

namespace ombrel::cli {

Message lineReason(const Message& reason) {
    // A copy, so the text and other fields survive the change of id.
    Message line = reason;
    switch (reason.id) {
        case MessageId::kMemoryFailure:
            // An empty text selects the unsized wording.
            line.id = reason.text.empty() ? MessageId::kCliOutOfMemoryUnsized : MessageId::kCliOutOfMemory;
            break;
        case MessageId::kTargetTooLarge:
            line.id = MessageId::kCliTargetTooLarge;
            break;
        case MessageId::kJpegStoreFailed:
            line.id = MessageId::kCliJpegNotMade;
            break;
        default:
            break;
    }
    return line;
}

}  // namespace ombrel::cli
