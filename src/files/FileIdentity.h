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

// Whether the name itself is a symbolic link (on Windows also a junction),
// whether or not it leads to a file.
bool isSymbolicLink(const std::string& path);

// The path made absolute with "." and ".." resolved as the system resolves
// them: on POSIX after the links of its existing folders (a ".." after a
// link leaves the link's target), on Windows by the name alone, without
// the "\\?\" of a long path. The path as given when it cannot be made so.
std::string fullPathOf(const std::string& path);

// A file name in the form in which two names the system takes for one file
// are equal: on POSIX the name itself, whose bytes are the name; on Windows
// the name upper-cased, since its file names ignore case.
std::string foldedFileName(const std::string& name);

}  // namespace ombrel
