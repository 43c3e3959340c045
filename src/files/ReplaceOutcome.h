#pragma once
// What a safe replace (files/SafeFileReplace.h) came to, apart from its
// calls, so that the system's side of it (files/NativeFiles.h) can say why
// it refuses a destination in the same words.

#include <cstdint>

namespace ombrel {

enum class ReplaceStatus {
    kDone,               // the destination holds the new contents
    kNotRegularFile,     // the destination is a folder, a device, ...
    kFileNotWritable,    // the destination exists and we may not write it
    kFolderNotWritable,  // no new file can be made in the destination's folder
    kFailed,             // the folder is missing, a write, sync or rename failed
    kNameTaken,          // a file took the destination's name while it was written
};

// How the complete new file takes the destination's name.
enum class PlaceMode {
    kReplace,       // over whatever is there by then
    kKeepExisting,  // only while the name is free: a file that took it meanwhile stays
};

struct ReplaceOutcome {
    ReplaceStatus status = ReplaceStatus::kFailed;
    int error = 0;             // the errno behind a failure, when there is one
    int64_t bytesWritten = 0;  // the size of the new file, for kDone

    bool ok() const { return status == ReplaceStatus::kDone; }
};

}  // namespace ombrel
