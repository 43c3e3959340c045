#pragma once
// A byte source that two decoders on two threads read at once
// (workflow/RowFeed.h): the reads of the source it wraps one at a time,
// since not every system reads a file at an offset without moving a
// position they share (Windows has no pread).

#include <mutex>

#include "image/ByteSource.h"

namespace ombrel {

class SharedBytes final : public ByteSource {
public:
    explicit SharedBytes(const ByteSource& bytes) : bytes_(bytes) {}

    int64_t size() const override { return bytes_.size(); }
    bool readAt(int64_t offset, void* buffer, size_t count) const override {
        const std::lock_guard<std::mutex> lock(mutex_);
        return bytes_.readAt(offset, buffer, count);
    }
    bool changed() const override { return bytes_.changed(); }
    const uint8_t* memory() const override { return bytes_.memory(); }

private:
    const ByteSource& bytes_;
    mutable std::mutex mutex_;
};

}  // namespace ombrel
