#pragma once
// Which file a name stands for, so that two names can be told to be one file
// (hard links, links to links, two spellings of one path): the device and
// inode on POSIX, the volume serial number and file index on Windows.

#include <cstdint>
#include <optional>
#include <string>

namespace ombrel {

struct FileIdentity {
    uint64_t device = 0;
    uint64_t file = 0;

    bool operator==(const FileIdentity& other) const { return device == other.device && file == other.file; }
};

// The identity of the existing file at `path`, links followed; nothing when
// there is none.
std::optional<FileIdentity> identityOfFile(const std::string& path);

}  // namespace ombrel
