#pragma once
// A file opened to read a picture from: regular files only. Opening a FIFO
// would wait for a writer that may never come, and a device or a folder can
// deliver endless bytes or none, so they are refused before a byte is read.
// Paths are bytes on POSIX and UTF-8 on Windows.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel {

enum class FileOpening {
    kOpened,
    kCannotOpen,  // error() is the errno
    kNotRegular,  // a folder, FIFO, device, ...
};

// Opens `path` for reading into `fd` (the C library's descriptor: read,
// lseek and fdopen take it on every system), or leaves it -1 and says why,
// with the errno in `error`. Never blocks on a FIFO.
FileOpening openRegularDescriptor(const char* path, int& fd, int& error);

class ReadableFile {
public:
    ReadableFile() = default;
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    FileOpening open(const std::string& path);
    int error() const { return error_; }
    // The size when it was opened.
    int64_t size() const { return size_; }
    // Its size now; false when that cannot be told.
    bool sizeNow(int64_t& size) const;

    // Reads `count` bytes at `offset`; false on a device error (errno says
    // which) or when the file ends first (errno is then 0), as when another
    // program has cut it short meanwhile.
    bool readAt(int64_t offset, void* buffer, size_t count) const;

private:
    int fd_ = -1;
    int error_ = 0;
    int64_t size_ = 0;
};

}  // namespace ombrel
