#include "files/ScratchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace ombrel {
namespace {

// Creates a new, empty file and returns its descriptor; -1 when the name is
// taken (by anything, a symbolic link included: O_EXCL never follows one) or
// the folder cannot take it.
int createNewFile(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int createUniqueTemporaryFile(std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return -1;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "ombrel-measure-%016llx.jpg",
                      static_cast<unsigned long long>(random()));
        path = (folder / name).string();
        const int fd = createNewFile(path);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ScratchFile::ScratchFile(FileRemover remove, const std::string& preferredName)
    : remove_(std::move(remove)) {
    fd_ = createNewFile(preferredName);
    if (fd_ >= 0)
        path_ = preferredName;
    else
        fd_ = createUniqueTemporaryFile(path_);
    struct stat created {};
    if (fd_ >= 0 && ::fstat(fd_, &created) == 0) {
        device_ = created.st_dev;
        inode_ = created.st_ino;
    } else {
        // Without its identity the file could not be told apart from a
        // swapped-in one at the end: give it up at once.
        if (fd_ >= 0) {
            ::close(fd_);
            ::unlink(path_.c_str());
        }
        fd_ = -1;
        path_.clear();
    }
}

ScratchFile::~ScratchFile() {
    close();
    if (path_.empty()) return;
    // Only the file made here is removed: a name swapped for something else
    // in the meantime is left alone.
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) remove_(path_);
}

void ScratchFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::optional<int64_t> ScratchFile::writeAndMeasure(const std::vector<uint8_t>& bytes) {
    if (fd_ < 0) return std::nullopt;
    const bool written = writeAll(fd_, bytes);
    struct stat measured {};
    const bool statted = ::fstat(fd_, &measured) == 0;
    close();
    if (!written || !statted) return std::nullopt;
    return static_cast<int64_t>(measured.st_size);
}

}  // namespace ombrel
