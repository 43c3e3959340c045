// Windows: stat() gives no file index (st_ino is 0), so the identity comes
// from the file opened by its wide name.

#include <windows.h>

#include "files/FileIdentity.h"
#include "text/Utf16.h"

namespace ombrel {

std::optional<FileIdentity> identityOfFile(const std::string& path) {
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) return std::nullopt;
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace ombrel
