// Windows: stat() gives no file index (st_ino is 0), so the identity comes
// from the file opened by its wide name.

#include <windows.h>

#include "files/FileIdentity.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The name opened for its attributes only, as a folder too.
HANDLE openName(const std::wstring& name, DWORD flags) {
    return CreateFileW(name.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

// "\\?\C:\x" is "C:\x" and "\\?\UNC\server\x" is "\\server\x": the prefix
// only lifts the length limit.
std::wstring withoutLongPathPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
    if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
    return path;
}

}  // namespace

std::optional<FileIdentity> identityOfFile(const std::string& path) {
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) return std::nullopt;
    const HANDLE file = openName(wide, 0);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

bool isSymbolicLink(const std::string& path) {
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) return false;
    const HANDLE name = openName(wide, FILE_FLAG_OPEN_REPARSE_POINT);
    if (name == INVALID_HANDLE_VALUE) return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    const bool known = GetFileInformationByHandleEx(name, FileAttributeTagInfo, &tag, sizeof tag);
    CloseHandle(name);
    if (!known) return false;
    // Other reparse points (a file kept in the cloud, say) are files of
    // their own, at their own name.
    return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

std::string fullPathOf(const std::string& path) {
    const std::wstring wide = withoutLongPathPrefix(utf16FromUtf8(path));
    if (wide.empty()) return path;
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return utf8FromUtf16(full);
}

std::string foldedFileName(const std::string& name) {
    const std::wstring wide = utf16FromUtf8(name);
    if (wide.empty()) return name;
    // Upper case by the invariant table, as the file system compares names,
    // whatever the user's language.
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                                     nullptr, 0, nullptr, nullptr, 0);
    if (length <= 0) return name;
    std::wstring upper(static_cast<size_t>(length), L'\0');
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()), upper.data(),
                      length, nullptr, nullptr, 0) != length)
        return name;
    return utf8FromUtf16(upper);
}

}  // namespace ombrel
