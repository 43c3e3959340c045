/*
 * Wraps the descriptor openRegularDescriptor has already checked in a stdio stream, which from
 * then on owns it.
 */
#include "image/RegularFile.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>

namespace ombrel {

ReadOutcome openRegularFile(const char* path, std::FILE*& file) {
    file = nullptr;
    int fd = -1;
    const ReadOutcome outcome = openRegularDescriptor(path, fd);
    if (!outcome.ok()) return outcome;
    file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        // Saved first, as close may change errno.
        const int error = errno;
        ::close(fd);
        return ReadOutcome::failed(ReadStatus::kCannotOpen, error);
    }
    return ReadOutcome::done();
}

}  // namespace ombrel
