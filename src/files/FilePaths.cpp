#include "files/FilePaths.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace ombrel {
namespace {

// Offset of the file name within the path: after the last separator.
std::string::size_type nameStart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string extensionOf(const std::string& path) {
    const auto start = nameStart(path);
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start) return {};
    return path.substr(dot + 1);
}

std::string asciiUpperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string withDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return path;
    if (path.find('.', nameStart(path)) != std::string::npos) return path;
    return path + "." + extension;
}

bool enterFolderOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
    if (error || folder.empty()) return false;
    std::filesystem::current_path(folder, error);
    return !error;
}

std::optional<int64_t> localFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return static_cast<int64_t>(size);
}

bool removeLocalFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

}  // namespace ombrel
