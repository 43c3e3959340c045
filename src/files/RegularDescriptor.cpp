#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/ReadableFile.h"

namespace ombrel {

FileOpening openRegularDescriptor(const char* path, int& fd, int& error) {
    error = 0;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
    // writer, so that the check below can refuse it.
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return FileOpening::kCannotOpen;
    }
    struct stat st {};
    FileOpening opened = FileOpening::kOpened;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        opened = FileOpening::kCannotOpen;
    } else if (!S_ISREG(st.st_mode)) {
        opened = FileOpening::kNotRegular;
    } else {
        // Reads of a regular file never wait; the flag is cleared all the
        // same so that the descriptor behaves as an ordinary one.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
            error = errno;
            opened = FileOpening::kCannotOpen;
        }
    }
    if (opened != FileOpening::kOpened) {
        ::close(fd);
        fd = -1;
    }
    return opened;
}

}  // namespace ombrel
