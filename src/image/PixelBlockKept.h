#pragma once
// While one lives in a thread, the last large (mapped) pixel block that
// thread frees is kept and handed out again for its next picture, instead
// of being unmapped and a new one mapped: a batch worker maps its block
// once, not once a file. Photos whose rows are streamed take no such block
// at all. Unmapping costs more than the call: it holds the process's
// address space against every other worker's page faults while the kernel
// flushes the mapping from every core that runs one of its threads, and a
// fresh mapping is faulted in again and cleared by the kernel page by page.
//
// The memory stays bounded: one block is kept, and it is unmapped before
// any block that it cannot serve is mapped. A block is kept with its pages
// (still holding the last picture's bytes) only when the picture wrote at
// most kKeptBytesAtMost of it, in one run from its start; a sparse block
// (only a few of its rows were written, CDib::AllocatePixels) or a longer
// one is kept with its pages given back to the system (madvise
// MADV_DONTNEED), after which it holds no memory and reads as zeros, as a
// fresh mapping does. One that no picture took during a whole file gives
// its pages back when that file ends (fileDone). A worker thus never holds
// more between files than the bound, nor more than the largest block one
// of its pictures needed, and a worker of small or streamed photos holds
// no memory in it. A block handed out again is cleared where asked
// zero-filled and written before; a sparse one is handed out only with its
// pages given back, as clearing it would make every row cost memory. What
// is kept is unmapped when the scope ends; without a scope (the window, a
// single file) every block is unmapped as it is freed.

#include <cstddef>

namespace ombrel {

class PixelBlockKept {
public:
    PixelBlockKept();
    ~PixelBlockKept();
    PixelBlockKept(const PixelBlockKept&) = delete;
    PixelBlockKept& operator=(const PixelBlockKept&) = delete;

    // A block written beyond this gives its pages back as it is freed: a
    // 16-million pixel photo's (48 MiB) keeps them, a panorama's does not.
    static constexpr size_t kKeptBytesAtMost = size_t{64} << 20;

    // Called between files: the block kept since before the file that just
    // ended, which no picture of it took, gives its pages back.
    void fileDone();

    // For tests: the length of the block kept now, 0 when none.
    size_t keptBytes() const { return length_; }

private:
    friend struct KeptBlockAccess;
    void release();

    void* address_ = nullptr;
    size_t length_ = 0;
    size_t writtenBytes_ = 0;  // past these first bytes the block reads zeros
    bool hugePages_ = false;   // its advice: huge pages (false: small ones)
    bool freedDuringFile_ = false;
    PixelBlockKept* outer_;
};

}  // namespace ombrel
