// Windows: the same promises over the wide calls. CREATE_NEW never opens
// anything already at the name (a link included); the bytes go through the
// handle it returned, and the file's identity is its volume serial number
// and file index, checked before the name is removed.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "files/ScratchFile.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

// The volume and file index of an open file; false when unknown.
bool identityOf(HANDLE file, uint64_t& device, uint64_t& inode) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return false;
    device = info.dwVolumeSerialNumber;
    inode = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return true;
}

// Creates a new, empty file and returns a descriptor on its handle; -1 when
// the name is taken (`taken` tells) or the folder cannot take it.
int createNewFile(const std::string& path, bool& taken) {
    taken = false;
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) return -1;
    const HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        taken = GetLastError() == ERROR_FILE_EXISTS;
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
        CloseHandle(h);
        DeleteFileW(wide.c_str());
    }
    return fd;
}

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
        bool taken = false;
        const int fd = createNewFile(path, taken);
        if (fd >= 0 || !taken) return fd;
    }
    return -1;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min<size_t>(bytes.size() - done, INT_MAX);
        const int n = _write(fd, bytes.data() + done, static_cast<unsigned>(chunk));
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

ScratchFile::ScratchFile(FileRemover remove, const std::string& preferredName)
    : remove_(std::move(remove)) {
    bool taken = false;
    fd_ = createNewFile(preferredName, taken);
    if (fd_ >= 0)
        path_ = preferredName;
    else
        fd_ = createUniqueTemporaryFile(path_);
    if (fd_ < 0 || !identityOf(handleOf(fd_), device_, inode_)) {
        // Without its identity the file could not be told apart from a
        // swapped-in one at the end: give it up at once.
        if (fd_ >= 0) {
            _close(fd_);
            DeleteFileW(utf16FromUtf8(path_).c_str());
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
    const HANDLE now = CreateFileW(utf16FromUtf8(path_).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                   nullptr);
    if (now == INVALID_HANDLE_VALUE) return;
    uint64_t device = 0, inode = 0;
    const bool same = identityOf(now, device, inode) && device == device_ && inode == inode_;
    CloseHandle(now);
    if (same) remove_(path_);
}

void ScratchFile::close() {
    if (fd_ >= 0) _close(fd_);
    fd_ = -1;
}

std::optional<int64_t> ScratchFile::writeAndMeasure(const std::vector<uint8_t>& bytes) {
    if (fd_ < 0) return std::nullopt;
    const bool written = writeAll(fd_, bytes);
    LARGE_INTEGER size{};
    const bool measured = GetFileSizeEx(handleOf(fd_), &size);
    close();
    if (!written || !measured) return std::nullopt;
    return static_cast<int64_t>(size.QuadPart);
}

}  // namespace ombrel
