#include "cli/StandardInput.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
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

// No name is preferred: the scratch file goes to the temporary folder.
StandardInputCopy::StandardInputCopy() : scratch_(removeLocalFile, std::string()) {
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
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::ferror(stdin)) {
        failure_ = withError(MessageId::kErrnoReason, errno != 0 ? errno : EIO);
        return;
    }
    tracked_.track(scratch_.path());
    if (scratch_.path().empty() || !scratch_.writeAndMeasure(bytes))
        failure_ = withError(MessageId::kErrnoReason, errno != 0 ? errno : EIO);
}

}  // namespace ombrel::cli
