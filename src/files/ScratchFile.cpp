#include "files/ScratchFile.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace ombrel {
namespace {

// Creates a new, empty file; fails when the name is taken or the folder
// cannot take it ("x": exclusive creation, never opening an existing file).
bool createNewFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (!file) return false;
    return std::fclose(file) == 0;
}

std::string createUniqueTemporaryFile() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "ombrel-measure-%016llx.jpg",
                      static_cast<unsigned long long>(random()));
        const std::string path = (folder / name).string();
        if (createNewFile(path)) return path;
    }
    return {};
}

}  // namespace

ScratchFile::ScratchFile(FileRemover remove, const std::string& preferredName)
    : remove_(std::move(remove)) {
    if (createNewFile(preferredName))
        path_ = preferredName;
    else
        path_ = createUniqueTemporaryFile();
}

ScratchFile::~ScratchFile() {
    if (!path_.empty()) remove_(path_);
}

}  // namespace ombrel
