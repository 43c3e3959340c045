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
#include "image/PixelBlockReuse.h"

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

namespace {
thread_local PixelBlockReuse* currentReuse = nullptr;
}  // namespace

// The thread's scope of reuse, for the allocator and the deleter.
struct PixelBlocksKept {
    // Keeps a freed mapping; false when there is no scope or it is full.
    static bool keep(void* address, size_t length) {
        PixelBlockReuse* reuse = currentReuse;
        if (!reuse || reuse->count_ == PixelBlockReuse::kKept) return false;
        size_t kept = length;
        for (int i = 0; i < reuse->count_; ++i) kept += reuse->blocks_[i].length;
        if (kept > PixelBlockReuse::kKeptBytes) return false;
        reuse->blocks_[reuse->count_++] = {address, length};
        return true;
    }
    // A kept mapping of exactly `length` bytes (the block's mapped length,
    // so that the deleter unmaps what was mapped), or the smallest longer
    // one; null when none.
    static void* take(size_t& length) {
        PixelBlockReuse* reuse = currentReuse;
        if (!reuse) return nullptr;
        int best = -1;
        for (int i = 0; i < reuse->count_; ++i)
            if (reuse->blocks_[i].length >= length && (best < 0 || reuse->blocks_[i].length < reuse->blocks_[best].length))
                best = i;
        if (best < 0) return nullptr;
        void* address = reuse->blocks_[best].address;
        length = reuse->blocks_[best].length;
        reuse->blocks_[best] = reuse->blocks_[--reuse->count_];
        return address;
    }
};

PixelBlockReuse::PixelBlockReuse() : outer_(currentReuse) { currentReuse = this; }

PixelBlockReuse::~PixelBlockReuse() {
    currentReuse = outer_;
#ifdef OMBREL_MAPPED_PIXELS
    for (int i = 0; i < count_; ++i) munmap(blocks_[i].address, blocks_[i].length);
#endif
}

void CDib::FreeDeleter::operator()(uint8_t* p) const {
#ifdef OMBREL_MAPPED_PIXELS
    if (mappedBytes != 0) {
        if (!reusable || !PixelBlocksKept::keep(p, mappedBytes)) munmap(p, mappedBytes);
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
        size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
        if (!sparse) {
            if (void* kept = PixelBlocksKept::take(length)) {
                if (zeroFill) std::memset(kept, 0, n);
                return PixelBlock(static_cast<uint8_t*>(kept), FreeDeleter{length, true});
            }
        }
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return PixelBlock();
#ifdef MADV_HUGEPAGE
        // Advice only: without it the block still works.
        madvise(p, length, sparse ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#endif
        // A sparse block is not kept: its next use would clear, and so
        // fill, every row of it.
        return PixelBlock(static_cast<uint8_t*>(p), FreeDeleter{length, !sparse});
    }
#else
    (void)sparse;  // only mapped blocks choose their page size
#endif
    void* p = zeroFill ? std::calloc(n, 1) : std::malloc(n);
    return PixelBlock(static_cast<uint8_t*>(p));
}

}  // namespace ombrel
