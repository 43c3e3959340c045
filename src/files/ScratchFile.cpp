// The scratch file's rules, the same on every system; the system's own calls
// are in NativeFiles*.cpp.

#include "files/ScratchFile.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "files/NativeFiles.h"

namespace ombrel {
namespace {

// A new file of a unique name in the system's temporary folder; -1 when
// none can be made there. Another name is tried only when one is taken.
int createUniqueTemporaryFile(std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return -1;
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "ombrel-measure-%016llx.jpg",
                      static_cast<unsigned long long>(random()));
        path = (folder / name).u8string();
        const native::NewFile created = native::createNewFile(path, native::NewFileUse::kScratch);
        if (created.fd >= 0 || !created.taken) return created.fd;
    }
    return -1;
}

}  // namespace

ScratchFile::ScratchFile(FileRemover remove, const std::string& preferredName)
    : remove_(std::move(remove)) {
    fd_ = native::createNewFile(preferredName, native::NewFileUse::kScratch).fd;
    if (fd_ >= 0)
        path_ = preferredName;
    else
        fd_ = createUniqueTemporaryFile(path_);
    const std::optional<FileIdentity> identity = fd_ >= 0 ? native::identityOfOpenFile(fd_) : std::nullopt;
    if (identity) {
        created_ = *identity;
    } else {
        // Without its identity the file could not be told apart from a
        // swapped-in one at the end: give it up at once.
        if (fd_ >= 0) {
            native::closeFile(fd_);
            native::removeName(path_);
        }
        fd_ = -1;
        path_.clear();
    }
}

ScratchFile::~ScratchFile() {
    close();
    if (path_.empty()) return;
    // Only the file made here is removed: a name swapped for something else
    // in the meantime (a link too, which is looked at, not followed) is left
    // alone.
    if (native::identityOfName(path_) == created_) remove_(path_);
}

void ScratchFile::close() {
    if (fd_ >= 0) native::closeFile(fd_);
    fd_ = -1;
}

std::optional<int64_t> ScratchFile::writeAndMeasure(const std::vector<uint8_t>& bytes) {
    if (fd_ < 0) return std::nullopt;
    const bool written = native::writeAll(fd_, bytes);
    const std::optional<int64_t> size = native::sizeOfOpenFile(fd_);
    close();
    if (!written || !size) return std::nullopt;
    return size;
}

}  // namespace ombrel
