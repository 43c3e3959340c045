// Windows: the new file is created exclusively beside the destination,
// written through the handle that creation returned, flushed to the disk,
// and then put in the destination's place. ReplaceFileW keeps what the old
// file had (its security descriptor and attributes), as the POSIX side keeps
// owner and mode; a new destination is a rename (MoveFileExW, written
// through). Every name goes to the system in its wide form (text/Utf16.h).
//
// Windows has no set-id bits or umask: a new file gets the folder's
// inherited permissions, as any file made there does.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "files/InterruptCleanup.h"
#include "files/SafeFileReplace.h"
#include "text/Utf16.h"
#include "files/WindowsErrno.h"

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

ReplaceOutcome failure(ReplaceStatus status, int error) { return {status, error, 0}; }

std::wstring directoryOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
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

// A new file of a unique name in `directory`, opened for writing and shared
// with nobody; an invalid handle when none can be made. Its entry for
// removal on an interrupt is made with it.
HANDLE createUniqueFile(const std::wstring& directory, std::wstring& name, TrackedFile& entry) {
    static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digit(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix(10, L'0');
        for (wchar_t& c : suffix) c = kDigits[digit(random)];
        name = directory + L".ombrel-" + suffix + L".tmp";
        InterruptsHeld held;
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) entry.track(utf8FromUtf16(name));
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Owns the new file until it has been put in place.
class PendingFile {
public:
    PendingFile(std::wstring name, std::FILE* stream, TrackedFile& entry)
        : name_(std::move(name)), stream_(stream), entry_(entry) {}
    ~PendingFile() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!committed_) {
            InterruptsHeld held;
            DeleteFileW(name_.c_str());
            entry_.release();
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes the stream and gives the file its size; false when any write
    // failed, with errno set.
    bool flush(int64_t& size) {
        if (std::fflush(stream_) != 0 || std::ferror(stream_)) return false;
        LARGE_INTEGER length{};
        if (!GetFileSizeEx(handle(), &length)) {
            errno = lastErrno();
            return false;
        }
        size = length.QuadPart;
        return true;
    }
    // Writes the system's buffers to the disk and closes the stream.
    bool syncAndClose() {
        const bool synced = FlushFileBuffers(handle());
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        return synced && closed;
    }
    // ReplaceFileW is not offered by every file system (some network
    // shares); the rename is the fallback.
    bool moveTo(const std::wstring& target, bool targetExists) {
        InterruptsHeld held;
        committed_ = (targetExists && ReplaceFileW(target.c_str(), name_.c_str(), nullptr,
                                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                     MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (committed_) entry_.release();
        return committed_;
    }

private:
    HANDLE handle() const { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))); }

    std::wstring name_;
    std::FILE* stream_;
    TrackedFile& entry_;
    bool committed_ = false;
};

ReplaceOutcome replace(const char* destination, const std::function<bool(std::FILE*)>& writeContents) {
    if (destination == nullptr || *destination == '\0') return failure(ReplaceStatus::kFailed, ENOENT);
    const std::string resolved = writeTargetOf(destination);
    if (resolved.empty()) return failure(ReplaceStatus::kFailed, ELOOP);
    const std::wstring target = utf16FromUtf8(resolved);
    if (target.empty()) return failure(ReplaceStatus::kFailed, ENOENT);  // no file has such a name

    // An existing destination must be a file on a disk (not a folder, a
    // device or a pipe) that we may write; opening it for writing changes
    // nothing in it.
    // The read-only mark holds for everyone (a program run with the rights
    // to ignore it included), as a direct write would meet it.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return failure(ReplaceStatus::kNotRegularFile, 0);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return failure(ReplaceStatus::kFileNotWritable, EACCES);
    bool exists = false;
    {
        Handle existing(CreateFileW(target.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
        const DWORD error = existing.valid() ? ERROR_SUCCESS : GetLastError();
        if (existing.valid()) {
            if (GetFileType(existing.get()) != FILE_TYPE_DISK) return failure(ReplaceStatus::kNotRegularFile, 0);
            exists = true;
        } else if (error == ERROR_ACCESS_DENIED) {
            return failure(ReplaceStatus::kFileNotWritable, EACCES);
        } else if (error != ERROR_FILE_NOT_FOUND) {
            return failure(ReplaceStatus::kFailed, errnoFromWindowsError(error));
        }
    }

    TrackedFile entry;
    std::wstring name;
    const HANDLE created = createUniqueFile(directoryOf(target), name, entry);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
        return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed,
                       errnoFromWindowsError(error));
    }
    // From here the descriptor, and then the stream, own the handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(created), _O_WRONLY | _O_BINARY);
    std::FILE* stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (stream == nullptr) {
        const int error = errno;
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(created);
        InterruptsHeld held;
        DeleteFileW(name.c_str());
        entry.release();
        return failure(ReplaceStatus::kFailed, error);
    }
    PendingFile pending(name, stream, entry);
    ReplaceOutcome outcome;
    // A writer that gives up for a reason of its own leaves no errno behind,
    // and must not be reported with an older one; a failed stream write
    // leaves the C library's.
    errno = 0;
    if (!writeContents(pending.stream()) || !pending.flush(outcome.bytesWritten))
        return failure(ReplaceStatus::kFailed, errno);
    if (!pending.syncAndClose() || !pending.moveTo(target, exists))
        return failure(ReplaceStatus::kFailed, lastErrno());
    outcome.status = ReplaceStatus::kDone;
    return outcome;
}

}  // namespace

ReplaceOutcome probeFolderForNewFiles(const std::string& folder) {
    std::wstring directory = utf16FromUtf8(folder);
    if (!directory.empty() && directory.back() != L'\\' && directory.back() != L'/') directory += L'\\';
    TrackedFile entry;
    std::wstring name;
    const HANDLE created = createUniqueFile(directory, name, entry);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        const bool denied = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
        return failure(denied ? ReplaceStatus::kFolderNotWritable : ReplaceStatus::kFailed,
                       errnoFromWindowsError(error));
    }
    CloseHandle(created);
    const InterruptsHeld held;
    DeleteFileW(name.c_str());
    entry.release();
    return {ReplaceStatus::kDone, 0, 0};
}

std::string writeTargetOf(const std::string& destination) {
    const std::wstring wide = utf16FromUtf8(destination);
    if (wide.empty()) return destination;
    Handle existing(CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.valid()) return GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? std::string() : destination;
    // Only a link needs resolving; any other name stays as it was given.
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

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents,
                       ReplaceOutcome* outcome) {
    const ReplaceOutcome result = replace(destination, writeContents);
    if (outcome != nullptr) *outcome = result;
    return result.ok();
}

}  // namespace ombrel
