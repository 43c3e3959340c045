// Where pixel blocks come from.
//
// Small blocks come from the heap. A large one (a photo is tens of MB) is
// mapped directly and marked for huge pages: the kernel then faults it in
// 2 MiB at a time instead of 4 KiB, which for a freshly decoded photo is
// most of the time spent outside the decoder. A fresh mapping reads as
// zeros, so a zero-filled block costs nothing extra. A block of which only a
// few rows will be written keeps small pages: its untouched rows then cost
// no memory at all. Within a PixelBlockKept scope (a batch worker) the last
// large block freed serves the next picture (image/PixelBlockKept.h).

#include <cstdlib>
#include <cstring>

#include "image/Dib.h"
#include "image/PixelBlockKept.h"

#if defined(__linux__)
#include <sys/mman.h>
#define OMBREL_MAPPED_PIXELS 1
#endif

namespace ombrel {
namespace {

thread_local PixelBlockKept* currentScope = nullptr;

#ifdef OMBREL_MAPPED_PIXELS
constexpr size_t kMappedFrom = size_t{4} << 20;
constexpr size_t kHugePage = size_t{2} << 20;
#endif

}  // namespace

// The thread's scope, for the allocator and the deleter.
struct KeptBlockAccess {
    // Keeps a freed mapping; false when there is no scope, or it keeps one
    // already, or the mapping is too long to keep.
    static bool keep(void* address, size_t length) {
        PixelBlockKept* scope = currentScope;
        if (!scope || scope->address_ || length > PixelBlockKept::kKeptBytesAtMost) return false;
        scope->address_ = address;
        scope->length_ = length;
        scope->freedDuringFile_ = true;
        return true;
    }
    // The kept mapping when it is at least `length` bytes long, its length
    // in `length` (so that the deleter unmaps what was mapped); null when
    // none, after unmapping a kept one too short, so that the thread never
    // holds it beside the one about to be mapped.
    static void* take(size_t& length) {
        PixelBlockKept* scope = currentScope;
        if (!scope || !scope->address_) return nullptr;
        if (scope->length_ < length) {
            scope->release();
            return nullptr;
        }
        void* address = scope->address_;
        length = scope->length_;
        scope->address_ = nullptr;
        scope->length_ = 0;
        return address;
    }
    // Before a sparse block is mapped: the kept one, which it will not
    // take, is given back.
    static void drop() {
        if (currentScope) currentScope->release();
    }
};

PixelBlockKept::PixelBlockKept() : outer_(currentScope) { currentScope = this; }

PixelBlockKept::~PixelBlockKept() {
    release();
    currentScope = outer_;
}

void PixelBlockKept::fileDone() {
    if (!freedDuringFile_) release();
    freedDuringFile_ = false;
}

void PixelBlockKept::release() {
#ifdef OMBREL_MAPPED_PIXELS
    if (address_) munmap(address_, length_);
#endif
    address_ = nullptr;
    length_ = 0;
}

void CDib::FreeDeleter::operator()(uint8_t* p) const {
#ifdef OMBREL_MAPPED_PIXELS
    if (mappedBytes != 0) {
        if (sparse || !KeptBlockAccess::keep(p, mappedBytes)) munmap(p, mappedBytes);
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
        if (sparse) {
            KeptBlockAccess::drop();
        } else if (void* kept = KeptBlockAccess::take(length)) {
            if (zeroFill) std::memset(kept, 0, n);
            return PixelBlock(static_cast<uint8_t*>(kept), FreeDeleter{length, false});
        }
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return PixelBlock();
#ifdef MADV_HUGEPAGE
        // Advice only: without it the block still works.
        madvise(p, length, sparse ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#endif
        return PixelBlock(static_cast<uint8_t*>(p), FreeDeleter{length, sparse});
    }
#else
    (void)sparse;  // only mapped blocks choose their page size
#endif
    void* p = zeroFill ? std::calloc(n, 1) : std::malloc(n);
    return PixelBlock(static_cast<uint8_t*>(p));
}

}  // namespace ombrel
