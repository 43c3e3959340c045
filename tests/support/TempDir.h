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
    // Full path of a file in the directory, as a string. Names and paths are
    // UTF-8, as the program takes them (on Linux: the bytes as they are).
    std::string file(const std::string& name) const {
        return (path_ / std::filesystem::u8path(name)).u8string();
    }
    // Writes bytes to a file in the directory and returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path path_;
};

// The path with the system's folder separator where a program joins names:
// '\\' on Windows, the path unchanged elsewhere.
inline std::string nativeSeparators(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

// The bytes of the file at a UTF-8 path; none when it cannot be read.
std::vector<uint8_t> readFileBytes(const std::string& path);

}  // namespace ombrel::test
