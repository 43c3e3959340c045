#include "files/FilePaths.h"

#include <filesystem>
#include <system_error>

namespace ombrel {
namespace {

// Windows separates folders by either slash; on POSIX a backslash is a
// character of a name like any other.
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// Offset of the file name within the path: after the last separator.
std::string::size_type nameStart(const std::string& path) {
    const auto slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? 0 : slash + 1;
}

// Paths are UTF-8 (on POSIX, bytes passed on as they are); a filesystem path
// made from a plain string would take it in the Windows code page instead.
std::filesystem::path fsPath(const std::string& path) { return std::filesystem::u8path(path); }

}  // namespace

std::string extensionOf(const std::string& path) {
    const auto start = nameStart(path);
    const auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start) return {};
    return path.substr(dot + 1);
}

std::string fileNameOf(const std::string& path) { return path.substr(nameStart(path)); }

bool isExistingFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(fsPath(path), error);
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
    const std::filesystem::path folder = std::filesystem::absolute(fsPath(path), error).parent_path();
    if (error || folder.empty()) return false;
    std::filesystem::current_path(folder, error);
    return !error;
}

std::optional<int64_t> localFileSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(fsPath(path), error)) return std::nullopt;
    const auto size = std::filesystem::file_size(fsPath(path), error);
    if (error) return std::nullopt;
    return static_cast<int64_t>(size);
}

bool removeLocalFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::remove(fsPath(path), error);
}

}  // namespace ombrel
