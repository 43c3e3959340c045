#include "readers/ReaderFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "image/Dib.h"

namespace ombrel {

ReaderFile::~ReaderFile() {
    if (fd_ >= 0) ::close(fd_);
}

int ReaderFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

ReadOutcome ReaderFile::open(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    if (!S_ISREG(st.st_mode)) return ReadOutcome::failed(ReadStatus::kNotRegularFile);
    // Back to ordinary blocking reads; for a regular file it changes nothing
    // but keeps the descriptor as the libraries expect it.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size_ = st.st_size;
    return ReadOutcome::done();
}

bool ReaderFile::readAt(int64_t offset, void* buffer, size_t count) const {
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
        const ssize_t n = ::pread(fd_, out, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            return false;
        }
        out += n;
        offset += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

ReadOutcome ReaderFile::checkKind(PictureKind kind) const {
    uint8_t first[kPictureSniffBytes];
    const size_t count = size_ < int64_t(sizeof first) ? size_t(size_) : sizeof first;
    if (!readAt(0, first, count)) {
        if (errno == 0) return ReadOutcome::failed(ReadStatus::kDamaged);
        return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    }
    if (sniffPictureKind(first, count) != kind) return ReadOutcome::failed(ReadStatus::kNotThisKind);
    return ReadOutcome::done();
}

ReadOutcome ReaderFile::readAll(std::vector<uint8_t>& bytes) const {
    if (size_ > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(0, 0, size_);
    bytes.resize(static_cast<size_t>(size_));
    if (!readAt(0, bytes.data(), bytes.size())) {
        // The file shrank under us, or the device failed.
        if (errno == 0) return ReadOutcome::failed(ReadStatus::kDamaged);
        return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    }
    return ReadOutcome::done();
}

}  // namespace ombrel
