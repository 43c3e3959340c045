#include "image/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ombrel {

ReadOutcome openRegularFile(const char* path, std::FILE*& file) {
    file = nullptr;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer, so that the check below can refuse it.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return ReadOutcome::failed(ReadStatus::kCannotOpen, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::failed(ReadStatus::kNotRegularFile);
    }
    // Reads of a regular file never wait; the flag is cleared all the same
    // so that the stream behaves as an ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1 ||
        (file = ::fdopen(fd, "rb")) == nullptr) {
        const int error = errno;
        ::close(fd);
        return ReadOutcome::failed(ReadStatus::kCannotOpen, error);
    }
    return ReadOutcome::done();
}

}  // namespace ombrel
