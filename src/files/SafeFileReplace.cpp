// The safe replace's rules, the same on every system: the new file's name
// and its exclusive creation beside the destination, the order of write,
// flush, sync, rename and folder sync, and that only the file made here is
// ever removed. The system's own calls, and the rules that truly differ
// (which destinations are refused, what the new file takes over from the
// old, how links are followed), are in NativeFiles*.cpp.

#include "files/SafeFileReplace.h"

#include <cerrno>
#include <random>
#include <string>
#include <utility>

#include "files/FolderSyncsDeferred.h"
#include "files/InterruptCleanup.h"
#include "files/NativeFiles.h"

namespace ombrel {
namespace {

// A new, private file of a unique name in `folder`: its descriptor, -1 when
// none can be made (`denied` tells whether the folder refused it). Another
// name is tried only when one is taken. Its entry for removal on an
// interrupt is made with it.
int createUniqueFile(const std::string& folder, std::string& name, TrackedFile& entry, bool& denied) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digit(0, 35);
    denied = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(10, '0');
        for (char& c : suffix) c = kDigits[digit(random)];
        name = folder + ".ombrel-" + suffix + ".tmp";
        InterruptsHeld held;
        const native::NewFile created = native::createNewFile(name, native::NewFileUse::kReplacement);
        if (created.fd >= 0) entry.track(name);
        denied = created.denied;
        if (!created.taken) return created.fd;
    }
    errno = EEXIST;
    return -1;
}

// Owns the new file until it has been put in place.
class PendingFile {
public:
    PendingFile(std::string name, std::FILE* stream, TrackedFile& entry)
        : name_(std::move(name)), stream_(stream), entry_(entry) {}
    ~PendingFile() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!committed_) {
            InterruptsHeld held;
            native::removeName(name_);
            entry_.release();
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    int descriptor() const { return fileno(stream_); }
    // Flushes the stream and gives the file its size, taken from the file
    // written; false when any write failed, with errno set.
    bool flush(int64_t& size) {
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) return false;
        const std::optional<int64_t> written = native::sizeOfOpenFile(descriptor());
        if (!written) return false;
        size = *written;
        return true;
    }
    // Syncs the contents to the disk and closes the stream.
    bool syncAndClose() {
        const bool synced = native::syncFile(descriptor());
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        return synced && closed;
    }
    bool moveTo(const std::string& target, bool targetExists) {
        InterruptsHeld held;
        committed_ = native::putInPlace(name_, target, targetExists);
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

    const native::Destination existing = native::examineDestination(target);
    if (existing.refusal != ReplaceStatus::kDone) return failure(existing.refusal, existing.error);

    const std::string folder = native::folderOf(target);
    TrackedFile entry;
    std::string name;
    bool denied = false;
    const int fd = createUniqueFile(folder, name, entry, denied);
    if (fd < 0) return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed);
    std::FILE* stream = native::streamOver(fd);
    if (stream == nullptr) {
        const int error = errno;
        native::closeFile(fd);
        InterruptsHeld held;
        native::removeName(name);
        entry.release();
        return failure(ReplaceStatus::kFailed, error);
    }
    PendingFile pending(name, stream, entry);
    ReplaceOutcome outcome;
    // A writer that gives up for a reason of its own leaves no errno behind,
    // and must not be reported with an older one; a failed stream write
    // leaves the C library's.
    errno = 0;
    if (!writeContents(pending.stream()) || !pending.flush(outcome.bytesWritten))
        return failure(ReplaceStatus::kFailed);
    native::takeOverFrom(pending.descriptor(), existing);
    if (!pending.syncAndClose() || !pending.moveTo(target, existing.exists)) return failure(ReplaceStatus::kFailed);
    syncFolderAfterRename(folder);
    outcome.status = ReplaceStatus::kDone;
    return outcome;
}

}  // namespace

ReplaceOutcome probeFolderForNewFiles(const std::string& folder) {
    // The folder as folderOf gives it: with its separator, or empty for the
    // current one. The system's own separator: a long Windows path
    // ("\\?\C:\...") takes no forward slash.
    const bool ended = !folder.empty() && std::string(native::kFolderSeparators).find(folder.back()) != std::string::npos;
    const std::string directory = folder.empty() || ended ? folder : folder + native::kFolderSeparators[0];
    TrackedFile entry;
    std::string name;
    bool denied = false;
    const int fd = createUniqueFile(directory, name, entry, denied);
    if (fd < 0) return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed);
    native::closeFile(fd);
    const InterruptsHeld held;
    native::removeName(name);
    entry.release();
    return {ReplaceStatus::kDone, 0, 0};
}

std::string writeTargetOf(const std::string& destination) { return native::followLinks(destination); }

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents,
                       ReplaceOutcome* outcome) {
    const ReplaceOutcome result = replace(destination, writeContents);
    if (outcome != nullptr) *outcome = result;
    return result.ok();
}

}  // namespace ombrel
