// Windows: the calls of the file rules over the wide (UTF-16) calls; every
// name goes to the system in its wide form (text/Utf16.h). A descriptor is
// the C runtime's over the handle CreateFileW returned, so the bytes go
// through the very file that was created. A file's identity is its volume
// serial number and file index. Windows has no set-id bits or umask: a new
// file gets its folder's inherited permissions, as any file made there does.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "files/NativeFiles.h"
#include "files/WindowsErrno.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

int lastErrno() { return errnoFromWindowsError(GetLastError()); }

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

std::optional<FileIdentity> identityOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

// The name the system gives an open file, without the "\\?\" that marks a
// long path when the plain form names the same drive path.
std::wstring finalPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            if (path.size() >= 7 && path.compare(0, 4, L"\\\\?\\") == 0 && path[5] == L':' && path[6] == L'\\')
                path.erase(0, 4);
            return path;
        }
        path.resize(length);  // the size it needs, with the terminator
    }
    return {};
}

}  // namespace

namespace native {

NewFile createNewFile(const std::string& path, NewFileUse use) {
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) {
        errno = ENOENT;  // no file has such a name
        return {};
    }
    // CREATE_NEW never opens anything already at the name, a link included.
    const bool scratch = use == NewFileUse::kScratch;
    const HANDLE h = CreateFileW(wide.c_str(), scratch ? GENERIC_WRITE | GENERIC_READ : GENERIC_WRITE,
                                 scratch ? FILE_SHARE_READ | FILE_SHARE_DELETE : 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = errnoFromWindowsError(error);
        return {-1, error == ERROR_FILE_EXISTS, error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT};
    }
    // From here the descriptor owns the handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), (scratch ? _O_RDWR : _O_WRONLY) | _O_BINARY);
    if (fd < 0) {
        const int error = errno;
        CloseHandle(h);
        DeleteFileW(wide.c_str());
        errno = error;
    }
    return {fd, false, false};
}

void closeFile(int fd) { _close(fd); }

bool removeName(const std::string& path) {
    const std::wstring wide = utf16FromUtf8(path);
    return !wide.empty() && DeleteFileW(wide.c_str());
}

std::optional<FileIdentity> identityOfOpenFile(int fd) { return identityOfHandle(handleOf(fd)); }

std::optional<FileIdentity> identityOfName(const std::string& path) {
    const std::wstring wide = utf16FromUtf8(path);
    if (wide.empty()) return std::nullopt;
    // The name itself is looked at: a link is opened, not followed.
    Handle file(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return std::nullopt;
    return identityOfHandle(file.get());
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

std::optional<int64_t> sizeOfOpenFile(int fd) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handleOf(fd), &size)) {
        errno = lastErrno();
        return std::nullopt;
    }
    return static_cast<int64_t>(size.QuadPart);
}

std::FILE* streamOver(int fd) { return _fdopen(fd, "wb"); }

bool syncFile(int fd) {
    if (FlushFileBuffers(handleOf(fd))) return true;
    errno = lastErrno();
    return false;
}

void syncFolder(const std::string&) {}

Destination examineDestination(const std::string& target) {
    Destination destination;
    const std::wstring wide = utf16FromUtf8(target);
    if (wide.empty()) {
        destination.refusal = ReplaceStatus::kFailed;  // no file has such a name
        destination.error = ENOENT;
        return destination;
    }
    // An existing destination must be a file on a disk (not a folder, a
    // device or a pipe) that we may write; opening it for writing changes
    // nothing in it. The read-only mark holds for everyone (a program run
    // with the rights to ignore it included), as a direct write would meet
    // it.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        destination.refusal = ReplaceStatus::kNotRegularFile;
        return destination;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        destination.refusal = ReplaceStatus::kFileNotWritable;
        destination.error = EACCES;
        return destination;
    }
    Handle existing(CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    const DWORD error = existing.valid() ? ERROR_SUCCESS : GetLastError();
    if (existing.valid()) {
        destination.exists = true;
        if (GetFileType(existing.get()) != FILE_TYPE_DISK) destination.refusal = ReplaceStatus::kNotRegularFile;
    } else if (error == ERROR_ACCESS_DENIED) {
        destination.refusal = ReplaceStatus::kFileNotWritable;
        destination.error = EACCES;
    } else if (error != ERROR_FILE_NOT_FOUND) {
        destination.refusal = ReplaceStatus::kFailed;
        destination.error = errnoFromWindowsError(error);
    }
    return destination;
}

void takeOverFrom(int, const Destination&) {}

// ReplaceFileW is not offered by every file system (some network shares);
// the rename is the fallback.
bool putInPlace(const std::string& name, const std::string& target, bool targetExists, PlaceMode mode) {
    const std::wstring from = utf16FromUtf8(name);
    const std::wstring to = utf16FromUtf8(target);
    if (mode == PlaceMode::kKeepExisting) {
        // Without MOVEFILE_REPLACE_EXISTING a file at the name stays, and
        // the move fails with ERROR_ALREADY_EXISTS.
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        errno = lastErrno();
        return false;
    }
    const bool moved =
        (targetExists &&
         ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
        MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) errno = lastErrno();
    return moved;
}

// The system resolves the whole chain of links (and the other reparse
// points, junctions included) when it opens the name; only a link needs
// resolving, any other name stays as it was given. A dangling link cannot
// be opened, so the write goes to the link's own name.
std::string followLinks(const std::string& destination) {
    const std::wstring wide = utf16FromUtf8(destination);
    if (wide.empty()) return destination;
    Handle existing(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.valid()) return GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? std::string() : destination;
    Handle unfollowed(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!unfollowed.valid() ||
        !GetFileInformationByHandleEx(unfollowed.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        !(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return destination;
    const std::wstring final = finalPathOf(existing.get());
    return final.empty() ? destination : utf8FromUtf16(final);
}

}  // namespace native
}  // namespace ombrel
