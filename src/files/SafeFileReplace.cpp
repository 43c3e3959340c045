#include "files/SafeFileReplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

namespace ombrel {
namespace {

// The file the contents are for: the destination, or what it links to.
std::string resolveTarget(const char* destination) {
    char resolved[PATH_MAX];
    if (realpath(destination, resolved) != nullptr) return resolved;
    return destination;  // does not exist yet (or is a dangling link)
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A new file of a unique name in `directory`; -1 when none can be made.
int createUniqueFile(const std::string& directory, std::string& name) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digit(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(10, '0');
        for (char& c : suffix) c = kDigits[digit(random)];
        name = directory + ".ombrel-" + suffix + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Owns the new file until it has been renamed into place.
class PendingFile {
public:
    PendingFile(std::string name, std::FILE* stream) : name_(std::move(name)), stream_(stream) {}
    ~PendingFile() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!committed_) ::unlink(name_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes and closes the stream; false when any write failed.
    bool close() {
        const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_);
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        return flushed && closed;
    }
    bool renameTo(const std::string& target) {
        committed_ = ::rename(name_.c_str(), target.c_str()) == 0;
        return committed_;
    }

private:
    std::string name_;
    std::FILE* stream_;
    bool committed_ = false;
};

}  // namespace

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents) {
    if (destination == nullptr || *destination == '\0') return false;
    const std::string target = resolveTarget(destination);

    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

    std::string name;
    const int fd = createUniqueFile(directoryOf(target), name);
    if (fd < 0) return false;
    if (exists) ::fchmod(fd, existing.st_mode & 07777);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (stream == nullptr) {
        ::close(fd);
        ::unlink(name.c_str());
        return false;
    }
    PendingFile pending(name, stream);
    const bool written = writeContents(pending.stream());
    const bool closed = pending.close();
    return written && closed && pending.renameTo(target);
}

}  // namespace ombrel
