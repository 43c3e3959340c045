#pragma once
// The bytes a picture is read from: a file's, or a block in memory. Every
// reader takes its input through this, so the same readers serve a file, a
// picture already in memory (standard input, a page in a browser) and a
// test's bytes; opening a path, with its rules, is done once above them.

#include <cstddef>
#include <cstdint>

namespace ombrel {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // How many bytes there are, as known when the source was made. A file
    // may be cut short meanwhile by another program: a read past its new
    // end then fails.
    virtual int64_t size() const = 0;

    // Reads `count` bytes at `offset`: false on a device error (errno says
    // which) or when the bytes end first (errno is then 0).
    virtual bool readAt(int64_t offset, void* buffer, size_t count) const = 0;

    // Whether the bytes may no longer be those there were: a file whose size
    // changed since it was opened (another program cut or grew it). A file
    // cut short while it was read can still give a full count, the system
    // handing out the zeroed tail of a page being dropped.
    virtual bool changed() const { return false; }

    // All the bytes, when they are in memory already; null otherwise, and
    // a reader that needs them in one block copies them (readers/SourceBytes.h).
    virtual const uint8_t* memory() const { return nullptr; }
};

// Bytes in memory, which must outlive the source.
class MemoryBytes final : public ByteSource {
public:
    MemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    int64_t size() const override { return static_cast<int64_t>(size_); }
    bool readAt(int64_t offset, void* buffer, size_t count) const override;
    const uint8_t* memory() const override { return data_; }

private:
    const uint8_t* data_;
    size_t size_;
};

}  // namespace ombrel
