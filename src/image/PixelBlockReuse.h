#pragma once
// While one lives in a thread, the large (mapped) pixel blocks that thread
// frees are kept, a few of them, and handed out again for its next
// pictures instead of being unmapped and mapped anew: a batch worker maps
// its blocks once, not once a file. Unmapping costs more than the call: the
// kernel flushes the mapping from every core that runs one of the process's
// threads, and a fresh mapping is faulted in again page by page.
//
// A block handed out again holds the last picture's bytes: one asked for
// zero-filled is cleared first. A block for a picture of which only a few
// rows will be written (CDib::AllocatePixels, `sparse`) is always mapped
// anew and never kept, as clearing it would make every row cost memory. What is kept is
// unmapped when the scope ends; without a scope (the window, a single
// file) every block is unmapped as it is freed.

#include <cstddef>
#include <cstdint>

namespace ombrel {

class PixelBlockReuse {
public:
    PixelBlockReuse();
    ~PixelBlockReuse();
    PixelBlockReuse(const PixelBlockReuse&) = delete;
    PixelBlockReuse& operator=(const PixelBlockReuse&) = delete;

    // The blocks kept at most, and their bytes at most (a picture's block
    // and its cut or turned one, for photos of up to 40 MP): a block freed
    // beyond them is unmapped, so that a worker holds no more between its
    // files than it did during one.
    static constexpr int kKept = 2;
    static constexpr size_t kKeptBytes = size_t{256} << 20;

    // For tests: the blocks kept now.
    int kept() const { return count_; }

private:
    friend struct PixelBlocksKept;
    struct Block {
        void* address;
        size_t length;
    };
    Block blocks_[kKept] = {};
    int count_ = 0;
    PixelBlockReuse* outer_;
};

}  // namespace ombrel
