#pragma once
// Writing a file so that a failure never harms what was there before: the
// contents go to a new file beside the destination, which is renamed over the
// destination only when everything was written, flushed, synced to the disk
// and closed without error; otherwise the new file is removed and the
// destination is untouched.

#include <cstdio>
#include <functional>
#include <string>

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
