#include "readers/ReaderFile.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>

#include "image/Dib.h"
#include "image/RegularFile.h"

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
    int fd = -1;
    const ReadOutcome opened = openRegularDescriptor(path.c_str(), fd);
    if (!opened.ok()) return opened;
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    size_ = st.st_size;
    return ReadOutcome::done();
}

bool ReaderFile::readAt(int64_t offset, void* buffer, size_t count) const {
    auto* out = static_cast<uint8_t*>(buffer);
#ifdef _WIN32
    // No pread: read at the offset, then put the position back, so that a
    // library reading the descriptor from its start finds it there.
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
            _lseeki64(fd_, position, SEEK_SET);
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
    // A file cut short while it was copied can still give a full count: the
    // system may hand out the zeroed tail of a page being dropped. Whatever
    // was copied then mixes the file's bytes with zeros, so a size that
    // changed under the copy refuses the file.
    struct stat after {};
    if (::fstat(fd_, &after) != 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    if (after.st_size != size_) return ReadOutcome::failed(ReadStatus::kDamaged);
    return ReadOutcome::done();
}

}  // namespace ombrel
