#include "cli/StandardInput.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "files/FilePaths.h"
#include "image/Dib.h"

namespace ombrel::cli {
namespace {

// No picture file the readers take is larger: each refuses a file whose
// block would exceed the cap, and no format needs more bytes than that.
constexpr int64_t kMaxInputBytes = kMaxPixelBlockBytes;

Message withError(MessageId id, int error) {
    Message message{id};
    message.error = error;
    return message;
}

}  // namespace

StandardInputCopy::StandardInputCopy() {
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, stdin)) > 0) {
        if (static_cast<int64_t>(bytes.size() + got) > kMaxInputBytes) {
            Message tooLarge{MessageId::kStandardInputTooLarge};
            tooLarge.number = kMaxInputBytes >> 20;
            failure_ = tooLarge;
            return;
        }
        // Up to the cap under a memory limit (ulimit -v) may not be had.
        try {
            bytes.insert(bytes.end(), chunk, chunk + got);
        } catch (const std::bad_alloc&) {
            failure_ = Message{MessageId::kMemoryFailure};
            return;
        }
    }
    if (std::ferror(stdin)) {
        failure_ = withError(MessageId::kErrnoReason, errno != 0 ? errno : EIO);
        return;
    }
    {
        // The file and its entry come together. Standard input is read by
        // the one thread there is, so nothing here can keep an interrupt's
        // handler waiting on a lock.
        const InterruptsHeld held;
        // No name is preferred: the scratch file goes to the temporary folder.
        scratch_.emplace(removeLocalFile, std::string());
        tracked_.track(scratch_->path());
    }
    if (scratch_->path().empty() || !scratch_->writeAndMeasure(bytes))
        failure_ = withError(MessageId::kErrnoReason, errno != 0 ? errno : EIO);
}

const std::string& StandardInputCopy::path() const {
    static const std::string none;
    return scratch_ ? scratch_->path() : none;
}

StandardInputCopy::~StandardInputCopy() {
    // Removed and unlisted together: an interrupt between would leave it.
    const InterruptsHeld held;
    scratch_.reset();
    tracked_.release();
}

}  // namespace ombrel::cli
