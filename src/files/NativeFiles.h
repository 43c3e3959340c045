#pragma once
// The few calls the file rules need from the system, one implementation per
// system (NativeFiles.cpp on POSIX, NativeFiles_win32.cpp on Windows), so
// that the rules themselves, the scratch file (ScratchFile.cpp) and the safe
// replace (SafeFileReplace.cpp), are written once for both. Nothing here
// decides anything: each call does one thing the way its system does it.
//
// Names are UTF-8 (on POSIX, the bytes as they are). An open file is a C
// runtime descriptor on both systems; on Windows it holds the handle the
// wide call returned. A call that fails leaves its reason in errno, a
// Windows error code translated (files/WindowsErrno.h).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/FileIdentity.h"
#include "files/ReplaceOutcome.h"

namespace ombrel::native {

// The characters that end a folder in a path: Windows takes either slash,
// POSIX only its own (a backslash is a character of a name there).
#ifdef _WIN32
inline constexpr char kFolderSeparators[] = "\\/";
#else
inline constexpr char kFolderSeparators[] = "/";
#endif

// The path up to and with its last separator; empty for a bare name.
inline std::string folderOf(const std::string& path) {
    const size_t separator = path.find_last_of(kFolderSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// Who may use a new file while it is open here.
enum class NewFileUse {
    // The safe replace's new file: nobody else may open it on Windows until
    // it is in place. (On POSIX its mode, 0600, keeps it private.)
    kReplacement,
    // The scratch file: on Windows others may read it, or remove its name,
    // while it is open. (On POSIX both are a matter of its mode and folder.)
    kScratch,
};

struct NewFile {
    int fd = -1;          // the descriptor, writable; -1 when none was made
    bool taken = false;   // something was at the name already
    bool denied = false;  // the folder takes no new files from us
};

// Creates a new, empty file readable and writable by its owner only,
// exclusively: it never opens what is at the name already, a link (even a
// dangling one) included, which it never follows.
NewFile createNewFile(const std::string& path, NewFileUse use);

// Closes a descriptor of createNewFile.
void closeFile(int fd);

// Removes the name (a link itself, never what it leads to); false when it
// could not be removed.
bool removeName(const std::string& path);

// Which file the descriptor holds.
std::optional<FileIdentity> identityOfOpenFile(int fd);

// Which file the name stands for, a link not followed: the link itself.
std::optional<FileIdentity> identityOfName(const std::string& path);

// Writes every byte, whatever the system takes per call.
bool writeAll(int fd, const std::vector<uint8_t>& bytes);

// The size of the file the descriptor holds.
std::optional<int64_t> sizeOfOpenFile(int fd);

// A binary output stream over the descriptor, which it then owns.
std::FILE* streamOver(int fd);

// Writes the file's contents from the system's buffers to the disk.
bool syncFile(int fd);

// The folder's entries reach the disk, so that a name just renamed into it
// survives a power cut. POSIX only: on Windows the move is written through
// (putInPlace) and there is nothing more to do.
void syncFolder(const std::string& folder);

// What a destination is before it is replaced, and what the new file
// takes over from it.
struct Destination {
    ReplaceStatus refusal = ReplaceStatus::kDone;  // kDone: it may be replaced
    int error = 0;                                 // the errno behind a refusal
    bool exists = false;
    // POSIX: an existing file's permission bits, owner and group.
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// Looks at the path a replace writes to (links already followed): whether
// it is a regular file we may write, or nothing yet. What is refused is what
// a direct write would refuse on that system, so each says it its own way.
Destination examineDestination(const std::string& target);

// Gives the complete new file what the destination it replaces had. POSIX:
// the owner and group where the process may give them, the permission bits
// without the set-id ones, or a new file's bits for a new destination.
// Windows: nothing here; ReplaceFileW keeps the old file's security
// descriptor and attributes, and a new file has its folder's.
void takeOverFrom(int fd, const Destination& destination);

// Puts the new file in the destination's place in one step: rename on
// POSIX; on Windows ReplaceFileW over an existing file, and MoveFileExW,
// written through, for a new one or where a file system offers no
// ReplaceFileW. With PlaceMode::kKeepExisting a file at the name stays and
// the call fails with EEXIST: renameat2's RENAME_NOREPLACE on POSIX (a hard
// link and the new name's removal where the file system refuses the flag),
// MoveFileExW without MOVEFILE_REPLACE_EXISTING on Windows.
bool putInPlace(const std::string& name, const std::string& target, bool targetExists,
                PlaceMode mode = PlaceMode::kReplace);

// The path a write to `destination` ends up at, its links followed as the
// system follows them (writeTargetOf in files/SafeFileReplace.h); empty for
// a loop of links.
std::string followLinks(const std::string& destination);

}  // namespace ombrel::native
