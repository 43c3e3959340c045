#include "cli/OneJobMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ombrel::cli {

void keepFreedMemoryForOneJob() {
#if defined(__GLIBC__)
    // Blocks up to this size come from the arena and go back to it; larger
    // ones (a large photo's decoded rows) are still mapped and unmapped,
    // so memory that is kept stays bounded.
    constexpr int kLargestReused = 32 << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargestReused);
    // Freed memory at the top of the arena stays mapped up to twice that.
    mallopt(M_TRIM_THRESHOLD, 2 * kLargestReused);
#endif
}

}  // namespace ombrel::cli
