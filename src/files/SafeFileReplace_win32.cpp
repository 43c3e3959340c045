// Windows: the new file is created exclusively beside the destination,
// written through the handle that creation returned, flushed to the disk,
// and then put in the destination's place. ReplaceFileW keeps what the old
// file had (its security descriptor and attributes), as the POSIX side keeps
// the permission bits; a new destination is a rename (MoveFileExW). Every
// name goes to the system in its wide form (WidePath.h).

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "files/SafeFileReplace.h"
#include "files/WidePath.h"

namespace ombrel {
namespace {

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

// The file the contents are for: the destination, or what a link there
// points to, so that the link stays a link.
std::wstring resolveTarget(const std::wstring& destination) {
    Handle existing(CreateFileW(destination.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!existing.valid()) return destination;  // does not exist yet
    wchar_t resolved[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(existing.get(), resolved, MAX_PATH * 4, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= MAX_PATH * 4) return destination;
    return std::wstring(resolved, length);
}

std::wstring directoryOf(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

// Whether an existing destination may be replaced: a file on a disk (not a
// folder, a device or a pipe) that is not marked read-only.
bool isReplaceableFile(const std::wstring& target, DWORD attributes) {
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    Handle file(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    return file.valid() && GetFileType(file.get()) == FILE_TYPE_DISK;
}

// A new file of a unique name in `directory`, opened for writing and shared
// with nobody; an invalid handle when none can be made.
HANDLE createUniqueFile(const std::wstring& directory, std::wstring& name) {
    static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digit(0, 35);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix(10, L'0');
        for (wchar_t& c : suffix) c = kDigits[digit(random)];
        name = directory + L".ombrel-" + suffix + L".tmp";
        const HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

// Owns the new file until it has been put in place.
class PendingFile {
public:
    PendingFile(std::wstring name, std::FILE* stream) : name_(std::move(name)), stream_(stream) {}
    ~PendingFile() {
        if (stream_ != nullptr) std::fclose(stream_);
        if (!committed_) DeleteFileW(name_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* stream() const { return stream_; }
    // Flushes the stream and the system's buffers, then closes; false when
    // any write failed.
    bool close() {
        const bool flushed = std::fflush(stream_) == 0 && !std::ferror(stream_) &&
                             FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_))));
        const bool closed = std::fclose(stream_) == 0;
        stream_ = nullptr;
        return flushed && closed;
    }
    bool moveTo(const std::wstring& target, bool targetExists) {
        // ReplaceFileW is not offered by every file system (some network
        // shares); the rename is the fallback.
        committed_ = (targetExists && ReplaceFileW(target.c_str(), name_.c_str(), nullptr,
                                                   REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) ||
                     MoveFileExW(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        return committed_;
    }

private:
    std::wstring name_;
    std::FILE* stream_;
    bool committed_ = false;
};

}  // namespace

bool replaceFileSafely(const char* destination, const std::function<bool(std::FILE*)>& writeContents) {
    if (destination == nullptr || *destination == '\0') return false;
    const std::wstring wide = widePath(destination);
    if (wide.empty()) return false;
    const std::wstring target = resolveTarget(wide);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && !isReplaceableFile(target, attributes)) return false;

    std::wstring name;
    const HANDLE created = createUniqueFile(directoryOf(target), name);
    if (created == INVALID_HANDLE_VALUE) return false;
    // From here the descriptor, and then the stream, own the handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(created), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(created);
        DeleteFileW(name.c_str());
        return false;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        _close(fd);
        DeleteFileW(name.c_str());
        return false;
    }
    PendingFile pending(name, stream);
    const bool written = writeContents(pending.stream());
    const bool closed = pending.close();
    return written && closed && pending.moveTo(target, exists);
}

}  // namespace ombrel
