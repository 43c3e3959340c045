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

ReplaceOutcome failure(ReplaceStatus status, int error = errno) { return {status, error, 0}; }

ReplaceOutcome replace(const char* destination, const std::function<bool(std::FILE*)>& writeContents) {
    ReplaceOutcome outcome;
    const std::unique_ptr<WrittenReplacement> written = writeReplacement(destination, writeContents, outcome);
    if (written == nullptr) return outcome;
    if (!written->sync() || !written->putInPlace(PlaceMode::kReplace)) return failure(ReplaceStatus::kFailed);
    syncFolderAfterRename(written->folder());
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

WrittenReplacement::~WrittenReplacement() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!placed_ && !name_.empty()) {
        InterruptsHeld held;
        native::removeName(name_);
        entry_.release();
    }
}

bool WrittenReplacement::sync() { return native::syncFile(descriptor()); }

int WrittenReplacement::descriptor() const { return stream_ != nullptr ? fileno(stream_) : -1; }

bool WrittenReplacement::close() {
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
}

bool WrittenReplacement::putInPlace(PlaceMode mode, std::atomic<int64_t>* settled) {
    // Closed before the hold: closing may take the C library's lock.
    const bool closed = stream_ == nullptr || close();
    int error = errno;
    InterruptsHeld held;
    if (closed) {
        placed_ = native::putInPlace(name_, target_, targetExisted_, mode);
        error = errno;
    }
    if (placed_) entry_.release();
    if (settled != nullptr) settled->fetch_add(1);
    errno = error;
    return placed_;
}

std::unique_ptr<WrittenReplacement> writeReplacement(const char* destination,
                                                     const std::function<bool(std::FILE*)>& writeContents,
                                                     ReplaceOutcome& outcome) {
    outcome = failure(ReplaceStatus::kFailed, ENOENT);
    if (destination == nullptr || *destination == '\0') return nullptr;
    std::unique_ptr<WrittenReplacement> written(new WrittenReplacement);
    written->target_ = writeTargetOf(destination);
    if (written->target_.empty()) {
        outcome = failure(ReplaceStatus::kFailed, ELOOP);
        return nullptr;
    }

    const native::Destination existing = native::examineDestination(written->target_);
    if (existing.refusal != ReplaceStatus::kDone) {
        outcome = failure(existing.refusal, existing.error);
        return nullptr;
    }
    written->targetExisted_ = existing.exists;
    written->folder_ = native::folderOf(written->target_);
    bool denied = false;
    const int fd = createUniqueFile(written->folder_, written->name_, written->entry_, denied);
    if (fd < 0) {
        written->name_.clear();  // nothing of ours to remove
        outcome = failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed);
        return nullptr;
    }
    written->stream_ = native::streamOver(fd);
    if (written->stream_ == nullptr) {
        outcome = failure(ReplaceStatus::kFailed);
        native::closeFile(fd);
        return nullptr;  // the name goes with the object
    }
    // A writer that gives up for a reason of its own leaves no errno behind,
    // and must not be reported with an older one; a failed stream write
    // leaves the C library's.
    errno = 0;
    if (!writeContents(written->stream_) || std::fflush(written->stream_) != 0 || std::ferror(written->stream_)) {
        outcome = failure(ReplaceStatus::kFailed);
        return nullptr;
    }
    const std::optional<int64_t> size = native::sizeOfOpenFile(written->descriptor());
    if (!size) {
        outcome = failure(ReplaceStatus::kFailed);
        return nullptr;
    }
    native::takeOverFrom(written->descriptor(), existing);
    outcome = {ReplaceStatus::kDone, 0, *size};
    return written;
}

std::string writeTargetOf(const std::string& destination) { return native::followLinks(destination); }

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents,
                       ReplaceOutcome* outcome) {
    const ReplaceOutcome result = replace(destination, writeContents);
    if (outcome != nullptr) *outcome = result;
    return result.ok();
}

}  // namespace ombrel
