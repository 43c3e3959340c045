/*
 * Serves reads from a memory block, testing the offset first so the subtraction that bounds count
 * cannot wrap below zero.
 */
#include "image/ByteSource.h"

#include <cerrno>
#include <cstring>

namespace ombrel {

bool MemoryBytes::readAt(int64_t offset, void* buffer, size_t count) const {
    if (offset < 0 || static_cast<uint64_t>(offset) > size_ || count > size_ - static_cast<size_t>(offset)) {
        errno = 0;
        return false;
    }
    if (count > 0) std::memcpy(buffer, data_ + offset, count);
    return true;
}

}  // namespace ombrel
