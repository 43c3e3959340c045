#pragma once
// A byte source that two decoders on two threads read at once
// (workflow/RowFeed.h): the reads of the source it wraps one at a time
// where the system reads a file at an offset only by moving a position
// they share (Windows has no pread). Elsewhere they go on at once: a
// mutex there only made the decoders wait for each other's reads (a part
// of every context switch of a conversion in three parts, perf stat).

#include <mutex>

#include "image/ByteSource.h"

namespace ombrel {

class SharedBytes final : public ByteSource {
public:
    explicit SharedBytes(const ByteSource& bytes) : bytes_(bytes) {}

    int64_t size() const override { return bytes_.size(); }
    bool readAt(int64_t offset, void* buffer, size_t count) const override {
#ifdef _WIN32
        const std::lock_guard<std::mutex> lock(mutex_);
#endif
        return bytes_.readAt(offset, buffer, count);
    }
    bool changed() const override { return bytes_.changed(); }
    const uint8_t* memory() const override { return bytes_.memory(); }

private:
    const ByteSource& bytes_;
#ifdef _WIN32
    mutable std::mutex mutex_;
#endif
};

}  // namespace ombrel
