// POSIX: the calls of the file rules over open(2) and its family.

#include "files/NativeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace ombrel {
namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinkHops = 40;

// The bits a new file gets from open(..., 0666). /proc tells the umask
// without changing it; umask() can only read it by setting it, briefly, for
// every thread of the process.
mode_t newFileMode() {
    mode_t mask = 0;
    bool known = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (!known && std::fgets(line, sizeof line, status) != nullptr)
            known = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        mask = static_cast<mode_t>(value);
    }
    if (!known) {
        mask = ::umask(022);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

FileIdentity identityIn(const struct stat& st) {
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

namespace native {

NewFile createNewFile(const std::string& path, NewFileUse) {
    // O_EXCL never follows a link, dangling or not; O_NOFOLLOW says so twice.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return {fd, false, false};
    return {-1, errno == EEXIST, errno == EACCES || errno == EPERM || errno == EROFS};
}

void closeFile(int fd) { ::close(fd); }

bool removeName(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::optional<FileIdentity> identityOfOpenFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return identityIn(st);
}

std::optional<FileIdentity> identityOfName(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return identityIn(st);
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

std::optional<int64_t> sizeOfOpenFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

std::FILE* streamOver(int fd) { return ::fdopen(fd, "wb"); }

bool syncFile(int fd) { return ::fsync(fd) == 0; }

// A file system that cannot sync folders (EINVAL) has nothing more to do;
// the file itself is synced already.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Destination examineDestination(const std::string& target) {
    Destination destination;
    struct stat existing {};
    destination.exists = ::stat(target.c_str(), &existing) == 0;
    if (!destination.exists) return destination;
    if (!S_ISREG(existing.st_mode)) {
        destination.refusal = ReplaceStatus::kNotRegularFile;
    } else if (::access(target.c_str(), W_OK) != 0) {
        destination.refusal = ReplaceStatus::kFileNotWritable;
        destination.error = errno;
    }
    destination.mode = existing.st_mode;
    destination.owner = existing.st_uid;
    destination.group = existing.st_gid;
    return destination;
}

void takeOverFrom(int fd, const Destination& destination) {
    if (!destination.exists) {
        ::fchmod(fd, newFileMode());
        return;
    }
    // Only root may give a file away; anyone may keep a group they belong to.
    const uid_t owner = ::geteuid() == 0 ? static_cast<uid_t>(destination.owner) : static_cast<uid_t>(-1);
    const gid_t group = static_cast<gid_t>(destination.group);
    if (::fchown(fd, owner, group) != 0 && owner != static_cast<uid_t>(-1) &&
        ::fchown(fd, static_cast<uid_t>(-1), group) != 0) {
        // Neither: the file is the process's own, as a new file would be.
    }
    // A copy made by this process must not run with another's rights.
    ::fchmod(fd, static_cast<mode_t>(destination.mode) & 07777 & ~(S_ISUID | S_ISGID));
}

bool putInPlace(const std::string& name, const std::string& target, bool, PlaceMode mode) {
    if (mode == PlaceMode::kReplace) return ::rename(name.c_str(), target.c_str()) == 0;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    // EINVAL: the file system takes no flags (an older kernel: ENOSYS).
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A second name that is refused when taken, then the first one gone: as
    // safe, in two steps. The new file's name is its own, so what fails to
    // go leaves no user's file behind, only a second name of the output.
    if (::link(name.c_str(), target.c_str()) != 0) {
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
        // Neither (a file system without hard links): the name looked at
        // just before the rename, the narrowest window left.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) {
            errno = EEXIST;
            return false;
        }
        return ::rename(name.c_str(), target.c_str()) == 0;
    }
    ::unlink(name.c_str());
    return true;
}

// The links are followed one at a time, as the kernel would, so that a
// dangling link leads to the name it points at: the write creates its
// target and the link stays a link.
std::string followLinks(const std::string& destination) {
    std::string path = destination;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || length >= static_cast<ssize_t>(sizeof link)) return path;
        const std::string linked(link, static_cast<size_t>(length));
        path = linked[0] == '/' ? linked : folderOf(path) + linked;
    }
    return {};
}

}  // namespace native
}  // namespace ombrel
