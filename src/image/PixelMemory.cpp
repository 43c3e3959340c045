// Where pixel blocks come from.
//
// Small blocks come from the heap. A large one (a photo is tens of MB) is
// mapped directly and marked for huge pages: the kernel then faults it in
// 2 MiB at a time instead of 4 KiB, which for a freshly decoded photo is
// most of the time spent outside the decoder. A fresh mapping reads as
// zeros, so a zero-filled block costs nothing extra. A block of which only a
// few rows will be written keeps small pages: its untouched rows then cost
// no memory at all.

#include <cstdlib>
#include <cstring>

#include "image/Dib.h"

#if defined(__linux__)
#include <sys/mman.h>
#define OMBREL_MAPPED_PIXELS 1
#endif

namespace ombrel {
#ifdef OMBREL_MAPPED_PIXELS
namespace {

constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace
#endif

void CDib::FreeDeleter::operator()(uint8_t* p) const {
#ifdef OMBREL_MAPPED_PIXELS
    if (mappedBytes != 0) {
        munmap(p, mappedBytes);
        return;
    }
#endif
    std::free(p);
}

CDib::PixelBlock CDib::AllocatePixels(int64_t bytes, bool zeroFill, bool sparse) {
    if (bytes < 0 || bytes > kMaxPixelBlockBytes) return PixelBlock();
    // One byte at least, so that an empty picture still owns a block.
    const size_t n = bytes == 0 ? 1 : static_cast<size_t>(bytes);
#ifdef OMBREL_MAPPED_PIXELS
    if (n >= kMappedFrom) {
        const size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return PixelBlock();
#ifdef MADV_HUGEPAGE
        // Advice only: without it the block still works.
        madvise(p, length, sparse ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#endif
        return PixelBlock(static_cast<uint8_t*>(p), FreeDeleter{length});
    }
#else
    (void)sparse;  // only mapped blocks choose their page size
#endif
    void* p = zeroFill ? std::calloc(n, 1) : std::malloc(n);
    return PixelBlock(static_cast<uint8_t*>(p));
}

}  // namespace ombrel
