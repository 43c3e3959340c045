#pragma once
// What reading a picture file came to. Readers return this instead of telling
// the user themselves, so that each front end can say which file and why in
// its own words and language.

#include <cstdint>

namespace ombrel {

enum class ReadStatus {
    kDone,            // the record holds the picture
    kCannotOpen,      // the file could not be opened or read; `error` is the errno
    kNotRegularFile,  // a folder, FIFO, device, ...: never read
    kNotThisKind,     // the content is not of the reader's kind
    kUnsupported,     // of the kind, but a variant not read (compression, colour space, depth)
    kDamaged,         // truncated or damaged data: refused, never shown with invented pixels
    kTooLarge,        // the picture block would exceed kMaxPixelBlockBytes
    kOutOfMemory,     // a block within the cap could not be had
};

struct ReadOutcome {
    ReadStatus status = ReadStatus::kDone;
    int error = 0;           // errno, for kCannotOpen
    int64_t width = 0;       // the picture's claimed size, for kTooLarge
    int64_t height = 0;
    int64_t blockBytes = 0;  // the block it would need, for kTooLarge

    bool ok() const { return status == ReadStatus::kDone; }

    static ReadOutcome done() { return {}; }
    static ReadOutcome failed(ReadStatus status, int error = 0) { return {status, error, 0, 0, 0}; }
    static ReadOutcome tooLarge(int64_t width, int64_t height, int64_t blockBytes) {
        return {ReadStatus::kTooLarge, 0, width, height, blockBytes};
    }
};

}  // namespace ombrel
