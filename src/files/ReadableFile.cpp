#include "files/ReadableFile.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

namespace ombrel {

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

FileOpening ReadableFile::open(const std::string& path) {
    int fd = -1;
    const FileOpening opened = openRegularDescriptor(path.c_str(), fd, error_);
    if (opened != FileOpening::kOpened) return opened;
    fd_ = fd;
#ifdef _WIN32
    struct _stat64 st {};
    if (_fstat64(fd, &st) != 0) {
#else
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
#endif
        error_ = errno;
        return FileOpening::kCannotOpen;
    }
    size_ = st.st_size;
    return FileOpening::kOpened;
}

bool ReadableFile::sizeNow(int64_t& size) const {
#ifdef _WIN32
    struct _stat64 st {};
    if (_fstat64(fd_, &st) != 0) return false;
#else
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return false;
#endif
    size = st.st_size;
    return true;
}

bool ReadableFile::readAt(int64_t offset, void* buffer, size_t count) const {
    auto* out = static_cast<uint8_t*>(buffer);
#ifdef _WIN32
    // No pread: read at the offset, then put the position back.
    const int64_t position = _lseeki64(fd_, 0, SEEK_CUR);
    if (position < 0 || _lseeki64(fd_, offset, SEEK_SET) < 0) return false;
#endif
    while (count > 0) {
#ifdef _WIN32
        const int n = _read(fd_, out, static_cast<unsigned>(std::min<size_t>(count, 1u << 30)));
#else
        const ssize_t n = ::pread(fd_, out, count, offset);
#endif
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
#ifdef _WIN32
            const int error = errno;
            _lseeki64(fd_, position, SEEK_SET);
            errno = error;
#endif
            return false;
        }
        out += n;
        offset += n;
        count -= static_cast<size_t>(n);
    }
#ifdef _WIN32
    return _lseeki64(fd_, position, SEEK_SET) >= 0;
#else
    return true;
#endif
}

}  // namespace ombrel
