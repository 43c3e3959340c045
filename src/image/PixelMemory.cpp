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

#ifdef OMBREL_MAPPED_PIXELS
namespace {

// The pages of a mapping given back to the system when any of it was
// written: they read zeros again, as a fresh mapping's do, and cost no
// memory until written. All of them, not only the written bytes': a huge
// page faulted in for the last of those reaches past them.
bool givePagesBack(void* address, size_t length, size_t writtenBytes) {
    return writtenBytes == 0 || madvise(address, length, MADV_DONTNEED) == 0;
}

void advisePages(void* address, size_t length, bool huge) {
#ifdef MADV_HUGEPAGE
    // Advice only: without it the block still works.
    madvise(address, length, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
    (void)address, (void)length, (void)huge;
#endif
}

}  // namespace
#endif

// The thread's scope, for the allocator and the deleter.
struct KeptBlockAccess {
#ifdef OMBREL_MAPPED_PIXELS
    // Keeps a freed mapping, its pages given back when it was asked sparse
    // or written beyond the bound; false when there is no scope, or it keeps
    // one already, or the pages could not be given back.
    static bool keep(void* address, const CDib::FreeDeleter& block) {
        PixelBlockKept* scope = currentScope;
        if (!scope || scope->address_) return false;
        size_t written = block.writtenBytes;
        if (block.sparse || written > PixelBlockKept::kKeptBytesAtMost) {
            if (!givePagesBack(address, block.mappedBytes, written)) return false;
            written = 0;
        }
        scope->address_ = address;
        scope->length_ = block.mappedBytes;
        scope->writtenBytes_ = written;
        scope->hugePages_ = !block.sparse;
        scope->freedDuringFile_ = true;
        return true;
    }
    // The kept mapping for a block of `bytes`, made ready as AllocatePixels
    // promises, with the deleter that frees it; null when none, after
    // unmapping a kept one that cannot serve, so that the thread never
    // holds it beside the one about to be mapped.
    static void* take(size_t bytes, bool zeroFill, bool sparse, CDib::FreeDeleter& deleter) {
        PixelBlockKept* scope = currentScope;
        if (!scope || !scope->address_) return nullptr;
        if (scope->length_ < bytes ||
            (sparse && !givePagesBack(scope->address_, scope->length_, scope->writtenBytes_))) {
            scope->release();
            return nullptr;
        }
        void* address = scope->address_;
        size_t written = sparse ? 0 : scope->writtenBytes_;
        if (scope->hugePages_ == sparse) advisePages(address, scope->length_, !sparse);
        // Only what an earlier picture wrote needs clearing: past it the
        // pages still read zeros.
        if (zeroFill) std::memset(address, 0, bytes < written ? bytes : written);
        deleter = CDib::FreeDeleter{scope->length_, bytes > written ? bytes : written, sparse};
        scope->address_ = nullptr;
        scope->length_ = 0;
        scope->writtenBytes_ = 0;
        return address;
    }
#endif
};

PixelBlockKept::PixelBlockKept() : outer_(currentScope) { currentScope = this; }

PixelBlockKept::~PixelBlockKept() {
    release();
    currentScope = outer_;
}

void PixelBlockKept::fileDone() {
#ifdef OMBREL_MAPPED_PIXELS
    // Its pages go, not the mapping: a later large photo takes it again.
    if (!freedDuringFile_ && address_) {
        if (givePagesBack(address_, length_, writtenBytes_)) writtenBytes_ = 0;
        else release();
    }
#endif
    freedDuringFile_ = false;
}

void PixelBlockKept::release() {
#ifdef OMBREL_MAPPED_PIXELS
    if (address_) munmap(address_, length_);
#endif
    address_ = nullptr;
    length_ = 0;
    writtenBytes_ = 0;
}

void CDib::FreeDeleter::operator()(uint8_t* p) const {
#ifdef OMBREL_MAPPED_PIXELS
    if (mappedBytes != 0) {
        if (!KeptBlockAccess::keep(p, *this)) munmap(p, mappedBytes);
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
        CDib::FreeDeleter deleter;
        if (void* kept = KeptBlockAccess::take(n, zeroFill, sparse, deleter))
            return PixelBlock(static_cast<uint8_t*>(kept), deleter);
        const size_t length = (n + kHugePage - 1) / kHugePage * kHugePage;
        void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return PixelBlock();
        advisePages(p, length, !sparse);
        return PixelBlock(static_cast<uint8_t*>(p), FreeDeleter{length, n, sparse});
    }
#else
    (void)sparse;  // only mapped blocks choose their page size
#endif
    void* p = zeroFill ? std::calloc(n, 1) : std::malloc(n);
    return PixelBlock(static_cast<uint8_t*>(p));
}

}  // namespace ombrel
