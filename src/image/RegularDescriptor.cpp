#include "image/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ombrel {

ReadOutcome openRegularDescriptor(const char* path, int& fd) {
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer, so that the check below can refuse it.
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    struct stat st {};
    ReadOutcome outcome = ReadOutcome::done();
    if (::fstat(fd, &st) != 0) {
        outcome = ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    } else if (!S_ISREG(st.st_mode)) {
        outcome = ReadOutcome::failed(ReadStatus::kNotRegularFile);
    } else {
        // Reads of a regular file never wait; the flag is cleared all the
        // same so that the descriptor behaves as an ordinary one.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
            outcome = ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    }
    if (!outcome.ok()) {
        ::close(fd);
        fd = -1;
    }
    return outcome;
}

}  // namespace ombrel
