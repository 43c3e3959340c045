#pragma once
// Writing a file so that a failure never harms what was there before: the
// contents go to a new file beside the destination, which is renamed over the
// destination only when everything was written, flushed, synced to the disk
// and closed without error; otherwise the new file is removed and the
// destination is untouched.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "files/InterruptCleanup.h"
#include "files/ReplaceOutcome.h"

namespace ombrel {

// Calls `writeContents` with a stream open on the new file; it returns
// whether it wrote everything. Returns true when the destination now holds
// the new contents; `outcome`, when given, says why not, or how many bytes
// the new file holds (taken from the file written, never by its name again,
// which another process may have replaced by then).
//
// The destination keeps what a user expects of a file saved in place: a
// symbolic link stays a link and its target gets the contents, also when
// the target does not exist yet; an existing file keeps its permission bits
// (without set-user-id and set-group-id), and its owner and group where the
// process may give them (root: both; others: the group if they belong to
// it); a new file gets the usual bits (0666 less the umask). Until it is
// complete the new file is private (0600) and listed for removal on an
// interrupt (files/InterruptCleanup.h). A destination that is not a regular
// file, or an existing file we may not write, is refused as a direct write
// would refuse it; so is a file in a folder we may not write, which cannot
// be replaced safely and is never written in place instead. On Windows the
// old file's security descriptor and attributes stand for owner and bits,
// and a new file gets its folder's.
bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents,
                       ReplaceOutcome* outcome = nullptr);

// A safe replace stopped before its sync: the new file written complete
// beside its destination, with what the destination had (owner, bits), but
// neither synced nor in its place. A batch's group commit (files/
// GroupCommit.h) syncs many of them together, then puts each in its place.
// Until it has taken its name the file stays listed for removal on an
// interrupt, and it is removed when the object goes.
class WrittenReplacement {
public:
    ~WrittenReplacement();
    WrittenReplacement(const WrittenReplacement&) = delete;
    WrittenReplacement& operator=(const WrittenReplacement&) = delete;

    // The contents to the disk, by the file's own descriptor.
    bool sync();
    // Closes the file and gives it the destination's name; false, with
    // errno, when either failed (EEXIST: kKeepExisting met a file at the
    // name, which stays). `settled`, when given, is counted up under the
    // same hold of interrupts as the rename, whether it took place or not,
    // so that an interrupt's count of files done and the names in place
    // agree.
    bool putInPlace(PlaceMode mode, std::atomic<int64_t>* settled = nullptr);
    // The destination's folder, as the folder sync wants it.
    const std::string& folder() const { return folder_; }

private:
    friend std::unique_ptr<WrittenReplacement> writeReplacement(const char*, const std::function<bool(std::FILE*)>&,
                                                                ReplaceOutcome&);
    WrittenReplacement() = default;
    // The descriptor, open until the file is put in place.
    int descriptor() const;
    bool close();

    std::string name_;
    std::string target_;
    std::string folder_;
    bool targetExisted_ = false;
    std::FILE* stream_ = nullptr;
    TrackedFile entry_;
    bool placed_ = false;
};

// The safe replace up to its sync: the new file, or nothing when it could
// not be written, `outcome` saying why (as replaceFileSafely's would); on
// success `outcome` holds kDone and the new file's size.
std::unique_ptr<WrittenReplacement> writeReplacement(const char* destination,
                                                     const std::function<bool(std::FILE*)>& writeContents,
                                                     ReplaceOutcome& outcome);

// Whether a safe replace can make its new file in `folder`: one is made
// there and removed at once. kDone, kFolderNotWritable when the system
// denies it (permissions, a read-only file system), kFailed otherwise;
// `error` says why. A batch asks once, before it reads anything, rather
// than have every file refused for it.
ReplaceOutcome probeFolderForNewFiles(const std::string& folder);

// The path that a write to `destination` ends up at: the destination with
// its symbolic links followed, a dangling one to the name it points at. The
// destination itself when it is no link; empty for a loop of links. (On
// Windows the system resolves a link only to a file that exists: a dangling
// one is the destination itself.)
std::string writeTargetOf(const std::string& destination);

}  // namespace ombrel
