#include "files/SameFile.h"

#include <filesystem>
#include <optional>

#include "files/FileIdentity.h"
#include "files/SafeFileReplace.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

std::string keyOf(const FileIdentity& identity, const std::string& below) {
    return std::to_string(identity.device) + ":" + std::to_string(identity.file) + below;
}

}  // namespace

std::string sameFileKey(const std::string& path) {
    // A loop of links lets no write through; the name itself stands for it.
    std::string target = writeTargetOf(path);
    if (target.empty()) target = path;
    // The two common cases need no full path (a getcwd and a look at each
    // folder on the way, 20 calls for a batch's JPEG name, and its plan
    // asks for two keys a file): an existing file is known by its identity,
    // and a name not made yet in a folder that exists by the folder's and
    // the name, as the walk below would find them. Not on Windows, whose
    // full path also drops a name's trailing dots and spaces ("a.jpg." is
    // "a.jpg"): there only the full path spells a new name as it will be.
    if (const std::optional<FileIdentity> identity = identityOfFile(target)) return keyOf(*identity, "");
#ifndef _WIN32
    const fs::path given = fs::u8path(target);
    const fs::path leaf = given.filename();
    if (!leaf.empty() && leaf != "." && leaf != "..") {
        const fs::path folder = given.parent_path().empty() ? fs::path(".") : given.parent_path();
        if (const std::optional<FileIdentity> identity = identityOfFile(folder.u8string()))
            return keyOf(*identity, "/" + foldedFileName(leaf.u8string()));
    }
#endif
    const fs::path full = fs::u8path(fullPathOf(target));
    // From the name up to the first folder that exists, gathering the names
    // still to be made.
    std::string below;
    for (fs::path at = full; !at.empty(); at = at.parent_path()) {
        if (const std::optional<FileIdentity> identity = identityOfFile(at.u8string()))
            return keyOf(*identity, below);
        const std::string name = at.filename().u8string();
        if (!name.empty()) below = "/" + foldedFileName(name) + below;
        if (at.parent_path() == at) break;  // the root, or a drive that is not there
    }
    return "?" + foldedFileName(full.u8string());
}

bool nameTheSameFile(const std::string& first, const std::string& second) {
    return sameFileKey(first) == sameFileKey(second);
}

}  // namespace ombrel
