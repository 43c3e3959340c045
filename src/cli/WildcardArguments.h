#pragma once
// Input names typed with wildcards, expanded as a Windows program does it
// itself: cmd.exe hands "*.jpg" on as it was typed. The C runtime could do
// it at start-up (MinGW's _dowildcard), but over the narrow arguments in
// the user's code page, where a name it cannot spell comes out with '?' in
// it, and over every argument, option values too (--size 300*400); here
// only the input names are expanded, from the wide command line. Quotes do
// not stop it: a cmd user quotes a name for its spaces, and no Windows name
// can hold '*' or '?'.
//
// The rules: '*' and '?' stand for names only in the last part of a path
// (a folder named by a wildcard is taken as typed, as cmd's own commands
// take it); the system matches the names as it matches them for every
// program (FindFirstFileExW, so "*.*" matches a name without a dot too);
// hidden and system files (desktop.ini, Thumbs.db) and "." and ".." are
// left out; the names come sorted, each with the folder part as typed. A
// name that exists as typed, and a pattern that matches nothing, stay as
// typed, so that a missing file's line names what was typed.

#include <string>
#include <vector>

namespace ombrel::cli {

// What a folder holds, as the system tells it.
struct FolderEntry {
    std::string name;     // UTF-8, without its folder
    bool hidden = false;  // hidden or a system file
};

class FolderListing {
public:
    virtual ~FolderListing() = default;
    // Whether `path` names a file or folder as it stands.
    virtual bool exists(const std::string& path) const = 0;
    // The entries of the pattern's folder whose names match its last part.
    virtual std::vector<FolderEntry> matching(const std::string& pattern) const = 0;
};

// Whether the argument holds a wildcard in its last part, and none above.
bool isWildcardPattern(const std::string& argument);

// The names the argument stands for, by the rules above.
std::vector<std::string> expandWildcards(const std::string& argument, const FolderListing& folders);

#ifdef _WIN32
// expandWildcards over the system's own folders.
std::vector<std::string> expandWildcardsInFolders(const std::string& argument);
#endif

}  // namespace ombrel::cli
