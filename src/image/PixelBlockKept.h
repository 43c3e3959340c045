#pragma once
// While one lives in a thread, the last large (mapped) pixel block that
// thread frees is kept and handed out again for its next picture, instead
// of being unmapped and a new one mapped: a batch worker whose photos keep
// most of their rows in one block (quarter-turned photos a few times the
// size of the result, say) maps its block once, not once a file. Photos
// whose rows are streamed take no such block at all. Unmapping costs more than the call: the kernel flushes
// the mapping from every core that runs one of the process's threads, and
// a fresh mapping is faulted in again and cleared by the kernel page by
// page.
//
// The memory stays bounded: one block is kept, none longer than
// kKeptBytesAtMost, it is unmapped before any block that it cannot serve is
// mapped, and one that no picture took during a whole file is unmapped when
// that file ends (fileDone). A worker thus never holds more than the
// largest block one of its pictures needed, and a worker of small or
// streamed photos holds none. A block handed out again holds the last
// picture's bytes: one asked zero-filled is cleared first. A sparse block
// (only a few of its rows will be written, CDib::AllocatePixels) neither
// takes the kept one nor is kept, as clearing it would make every row cost
// memory. What is kept is unmapped when the scope ends; without a scope
// (the window, a single file) every block is unmapped as it is freed.

#include <cstddef>

namespace ombrel {

class PixelBlockKept {
public:
    PixelBlockKept();
    ~PixelBlockKept();
    PixelBlockKept(const PixelBlockKept&) = delete;
    PixelBlockKept& operator=(const PixelBlockKept&) = delete;

    // A block longer than this is unmapped as it is freed: a 16-million
    // pixel photo's (48 MiB) is kept, a panorama's is not.
    static constexpr size_t kKeptBytesAtMost = size_t{64} << 20;

    // Called between files: the block kept since before the file that just
    // ended, which no picture of it took, is unmapped.
    void fileDone();

    // For tests: the length of the block kept now, 0 when none.
    size_t keptBytes() const { return length_; }

private:
    friend struct KeptBlockAccess;
    void release();

    void* address_ = nullptr;
    size_t length_ = 0;
    bool freedDuringFile_ = false;
    PixelBlockKept* outer_;
};

}  // namespace ombrel
