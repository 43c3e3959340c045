#pragma once
// Opening a picture file for one of the readers: regular files only, and the
// errno of a failed open kept for the message. Internal to readers/.

#include <cstdint>
#include <string>
#include <vector>

#include "image/ReadOutcome.h"
#include "readers/PictureKind.h"

namespace ombrel {

// An open file descriptor, closed when the object goes unless a library that
// closes it itself has taken it (release).
class ReaderFile {
public:
    ReaderFile() = default;
    ~ReaderFile();
    ReaderFile(const ReaderFile&) = delete;
    ReaderFile& operator=(const ReaderFile&) = delete;

    int fd() const { return fd_; }
    int64_t size() const { return size_; }
    int release();

    // Opens `path` for reading. A FIFO or device is refused before anything
    // is read from it (and opening never waits for a FIFO's writer).
    ReadOutcome open(const std::string& path);

    // kDone when the file begins as files of `kind` do (readers/PictureKind.h);
    // kNotThisKind when it does not, an empty file included.
    ReadOutcome checkKind(PictureKind kind) const;

    // Reads `count` bytes at `offset`; false on a device error or when the
    // file ends first (errno is then 0).
    bool readAt(int64_t offset, void* buffer, size_t count) const;

    // The whole file. Files above kMaxPixelBlockBytes are kTooLarge: no
    // picture whose block fits could need more.
    ReadOutcome readAll(std::vector<uint8_t>& bytes) const;

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace ombrel
