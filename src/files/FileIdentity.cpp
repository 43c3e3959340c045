#include "files/FileIdentity.h"

#include <sys/stat.h>

namespace ombrel {

std::optional<FileIdentity> identityOfFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace ombrel
