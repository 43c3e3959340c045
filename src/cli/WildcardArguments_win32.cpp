// The system's side of the wildcards: its folders, as FindFirstFileExW
// matches names in them.

#include <windows.h>

#include "cli/WildcardArguments.h"
#include "text/Utf16.h"

namespace ombrel::cli {
namespace {

class SystemFolders final : public FolderListing {
public:
    bool exists(const std::string& path) const override {
        const std::wstring wide = utf16FromUtf8(path);
        // A name whose UTF-16 form comes out empty counts as absent, without asking the system.
        return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::vector<FolderEntry> matching(const std::string& pattern) const override {
        std::vector<FolderEntry> entries;
        const std::wstring wide = utf16FromUtf8(pattern);
        if (wide.empty()) return entries;
        WIN32_FIND_DATAW found{};
        // FindExInfoBasic leaves out the short 8.3 names, which nothing here reads, and the large
        // fetch asks for more entries per query.
        const HANDLE search = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // No match and a folder that cannot be read both give an empty list, which expandWildcards
        // answers with the argument as typed.
        if (search == INVALID_HANDLE_VALUE) return entries;
        // The first entry is already in found, so it is stored before FindNextFileW overwrites it.
        do {
            const bool hidden = (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
            entries.push_back({utf8FromUtf16(found.cFileName), hidden});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return entries;
    }
};

}  // namespace

std::vector<std::string> expandWildcardsInFolders(const std::string& argument) {
    return expandWildcards(argument, SystemFolders());
}

}  // namespace ombrel::cli
