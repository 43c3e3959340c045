#pragma once
// The one place where a path becomes the bytes a reader reads
// (readers/FormatReaders.h): regular files only, opened without waiting on
// a FIFO (files/ReadableFile.h), read where the reader asks, so that a
// picture's rows cost their memory once and a sparse tail of gigabytes
// costs nothing. A file cut short by another program meanwhile reads as a
// short file: a read never faults.

#include <string>

#include "files/ReadableFile.h"
#include "image/ByteSource.h"
#include "image/ReadOutcome.h"
#include "readers/FormatReaders.h"

namespace ombrel {

class FileBytes final : public ByteSource {
public:
    // kCannotOpen with the errno, or kNotRegularFile, before a byte is read.
    ReadOutcome open(const std::string& path);

    int64_t size() const override { return file_.size(); }
    bool readAt(int64_t offset, void* buffer, size_t count) const override {
        return file_.readAt(offset, buffer, count);
    }
    bool changed() const override {
        int64_t now = 0;
        return !file_.sizeNow(now) || now != file_.size();
    }

private:
    ReadableFile file_;
};

// Reads the file at `path` with `read`. A file that cannot be opened, or is
// no regular file, leaves the record as it was.
ReadOutcome readPictureFile(CDib& picture, const std::string& path, PictureRead read);

}  // namespace ombrel
