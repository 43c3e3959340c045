#pragma once
// A fresh directory under the system's temporary folder, removed with all it
// holds when the object goes.

#include <filesystem>
#include <string>
#include <vector>
#include <cstdint>

namespace ombrel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Full path of a file in the directory, as a string.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Writes bytes to a file in the directory and returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace ombrel::test
