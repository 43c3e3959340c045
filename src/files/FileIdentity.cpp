/*
 * Asks the system about names and keeps no state between calls: stat looks through links to the
 * file, lstat stops at the name itself.
 */
#include "files/FileIdentity.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace ombrel {

std::optional<FileIdentity> identityOfFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool isSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string fullPathOf(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are resolved in the part that exists; the rest is only normalized, so a file not yet
    // created gets a path too.
    const fs::path full = fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
    return error ? path : full.string();
}

std::string foldedFileName(const std::string& name) { return name; }

}  // namespace ombrel
