#include "files/SafeFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>
#include <string>
#include <utility>

#include "files/InterruptCleanup.h"

namespace ombrel {
namespace {

// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinkHops = 40;

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

// A new, private file of a unique name in `directory`; -1 when none can be
// made. Its entry for removal on an interrupt is made with it.
int createUniqueFile(const std::string& directory, std::string& name, TrackedFile& entry) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digit(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(10, '0');
        for (char& c : suffix) c = kDigits[digit(random)];
        name = directory + ".ombrel-" + suffix + ".tmp";
        InterruptsHeld held;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) entry.track(name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The folder's entries reach the disk: after a rename, so that the new
// name survives a power cut. A file system that cannot sync folders
// (EINVAL) has nothing more to do; the file itself is synced already.
void syncFolder(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Gives the complete new file what the destination had, before the rename
// makes it the destination.
void takeOwnerAndMode(int fd, const struct stat* existing) {
    if (existing == nullptr) {
        ::fchmod(fd, newFileMode());
        return;
    }
    // Only root may give a file away; anyone may keep a group they belong to.
    // Failing that, the file is the process's own, as a new file would be.
    const uid_t owner = ::geteuid() == 0 ? existing->st_uid : static_cast<uid_t>(-1);
    if (::fchown(fd, owner, existing->st_gid) != 0 && owner != static_cast<uid_t>(-1))
        (void)::fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
    // A copy made by this process must not run with another's rights.
    ::fchmod(fd, existing->st_mode & 07777 & ~(S_ISUID | S_ISGID));
}

// Owns the new file until it has been renamed into place.
class PendingFile {
public:
    PendingFile(std::string name, std::FILE* stream, TrackedFile& entry)
        : name_(std::move(name)), stream_(stream), entry_(entry) {}
    ~PendingFile() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!committed_) {
            InterruptsHeld held;
            ::unlink(name_.c_str());
            entry_.release();
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes the stream and gives the file its size; false when any write
    // failed.
    bool flush(int64_t& size) {
        struct stat st {};
        if (std::fflush(stream_) != 0 || std::ferror(stream_) || ::fstat(fileno(stream_), &st) != 0) return false;
        size = st.st_size;
        return true;
    }
    int descriptor() const { return fileno(stream_); }
    // Syncs the contents to the disk and closes the stream.
    bool syncAndClose() {
        const bool synced = ::fsync(fileno(stream_)) == 0;
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        return synced && closed;
    }
    bool renameTo(const std::string& target) {
        InterruptsHeld held;
        committed_ = ::rename(name_.c_str(), target.c_str()) == 0;
        if (committed_) entry_.release();
        return committed_;
    }

private:
    std::string name_;
    std::FILE* stream_;
    TrackedFile& entry_;
    bool committed_ = false;
};

ReplaceOutcome failure(ReplaceStatus status, int error = errno) { return {status, error, 0}; }

ReplaceOutcome replace(const char* destination, const std::function<bool(std::FILE*)>& writeContents) {
    if (destination == nullptr || *destination == '\0') return failure(ReplaceStatus::kFailed, ENOENT);
    const std::string target = writeTargetOf(destination);
    if (target.empty()) return failure(ReplaceStatus::kFailed, ELOOP);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return failure(ReplaceStatus::kNotRegularFile, 0);
    if (exists && ::access(target.c_str(), W_OK) != 0) return failure(ReplaceStatus::kFileNotWritable);

    TrackedFile entry;
    std::string name;
    const int fd = createUniqueFile(directoryOf(target), name, entry);
    if (fd < 0) {
        const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
        return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed);
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        const int error = errno;
        ::close(fd);
        InterruptsHeld held;
        ::unlink(name.c_str());
        entry.release();
        return failure(ReplaceStatus::kFailed, error);
    }
    PendingFile pending(name, stream, entry);
    ReplaceOutcome outcome;
    // A writer that gives up for a reason of its own leaves no errno behind,
    // and must not be reported with an older one.
    errno = 0;
    if (!writeContents(pending.stream()) || !pending.flush(outcome.bytesWritten))
        return failure(ReplaceStatus::kFailed);
    takeOwnerAndMode(pending.descriptor(), exists ? &existing : nullptr);
    if (!pending.syncAndClose() || !pending.renameTo(target)) return failure(ReplaceStatus::kFailed);
    syncFolder(directoryOf(target));
    outcome.status = ReplaceStatus::kDone;
    return outcome;
}

}  // namespace

ReplaceOutcome probeFolderForNewFiles(const std::string& folder) {
    const std::string directory = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    TrackedFile entry;
    std::string name;
    const int fd = createUniqueFile(directory, name, entry);
    if (fd < 0) {
        const bool denied = errno == EACCES || errno == EPERM || errno == EROFS;
        return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed);
    }
    ::close(fd);
    const InterruptsHeld held;
    ::unlink(name.c_str());
    entry.release();
    return {ReplaceStatus::kDone, 0, 0};
}

std::string writeTargetOf(const std::string& destination) {
    std::string path = destination;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || length >= static_cast<ssize_t>(sizeof link)) return path;
        const std::string linked(link, static_cast<size_t>(length));
        path = linked[0] == '/' ? linked : directoryOf(path) + linked;
    }
    return {};
}

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents,
                       ReplaceOutcome* outcome) {
    const ReplaceOutcome result = replace(destination, writeContents);
    if (outcome != nullptr) *outcome = result;
    return result.ok();
}

}  // namespace ombrel
