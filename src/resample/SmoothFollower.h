#pragma once
// Smooth reduction (resample/SmoothResize.h) that follows a picture's rows
// as another thread writes them into its block, as a decoder does: each
// target row is filled, on a thread of the follower's own, as soon as every
// source row it weighs is in place, so that the reduction is all but done
// when the last row comes. The bytes are those of resampleSmooth24 over
// the whole block.
//
// The writer tells the follower how many rows, in the order they come, are
// written and will not change (rowsCame); the follower reads no other row.
// Where no thread can be started, the whole reduction runs in finish().
//
// The follower may also hold the source's rows itself, so that no block of
// the whole source is ever made: the writer writes each row where
// rowToWrite says, and a row's buffer is given out again for a later row
// once no target row left to fill reads it. A reduction by r then holds
// about the 6 r rows that one target row weighs and the rows the writer is
// ahead, in buffers that stay in the processor's cache, instead of a block
// of every row that the system must first clear page by page.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "image/ParallelTasks.h"
#include "resample/PixelRows.h"
#include "resample/RowResampler.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothRowSampler.h"

namespace ombrel {

// Where the source's rows are: in the block the source view names, or held
// by the follower (rowToWrite), the view's data then unused.
enum class FollowedRows { kInBlock, kHeld };

class SmoothFollower {
public:
    // Fills `target` from `source` (the area of it, when given), whose rows
    // come in `order`. Both views' sizes at least 1. With `laterFrom` above
    // 0, the rows come in two runs, each from a writer of its own: those
    // before row `laterFrom` (in the order they come) and those from it on
    // (two decoders of one file, workflow/ShrinkOnLoad.h). The target rows
    // that read only rows of the later run are then filled on a second
    // thread as those come (laterRowsCame), the others as the rows before
    // them do. Throws std::bad_alloc when its tables cannot be had.
    SmoothFollower(const SourceRows& source, RowOrder order, const TargetRows& target, SmoothColumnKernel kernel,
                   const SmoothArea* area = nullptr, int32_t laterFrom = 0,
                   FollowedRows rows = FollowedRows::kInBlock);
    // Stops as abandon() does when neither finish() nor abandon() was called.
    ~SmoothFollower();
    SmoothFollower(const SmoothFollower&) = delete;
    SmoothFollower& operator=(const SmoothFollower&) = delete;

    // With rows held: where source memory row `row` is to be written, its
    // 3 x width bytes, before it is told; asked by the writer of its run,
    // on that writer's thread, once for each row. Null when no memory is
    // left for it: the reduction is then lost.
    uint8_t* rowToWrite(int32_t row);
    // For tests: how many row buffers were made for rows held, and whether
    // each follower thread sleeps until more rows come or has filled its
    // target rows (so it reads no row now).
    int32_t rowBuffersMade() const;
    bool waitsForRows() const;

    // The first `count` source rows, in the order they come, are written.
    // A writer may tell from any thread; a count below one told before
    // changes nothing.
    void rowsCame(int32_t count);
    // With a later run: its rows up to row `count` (in the order they
    // come) are written, whatever the rows before it are.
    void laterRowsCame(int32_t count);
    // Returns once the target's top `count` rows (its last memory rows) are
    // filled, or false when the follower stopped first: for work that
    // follows the target down its rows on another thread, such as an
    // encode (jpeg/JpegEncoder.h). One that must wait sleeps until a few
    // rows more are filled, so that it is woken less often; the writer of
    // the source rows must therefore not be the one who waits.
    bool awaitTopRows(int32_t count);
    // Every source row has come: returns once every target row is filled.
    void finish();
    // Not every row will come: returns once the source is no longer read;
    // the target is left part filled.
    void abandon();

private:
    // Target rows filled as the rows they read come: steps first .. end - 1
    // in the order their rows come, step 0 the target row that reads the
    // first rows to come. A writer tells without a lock, and takes the
    // mutex only to wake a follower that sleeps (awaited is set before it
    // looks at came, and came before the writer looks at awaited, so one
    // of the two sees the other's).
    struct Run {
        int32_t first = 0;
        int32_t end = 0;
        // The writers' and the follower's counts on lines of their own.
        alignas(64) std::atomic<int32_t> came{0};  // the rows in place that it may read
        std::atomic<int32_t> awaited{0};           // what it sleeps for, 0 when it does not
        alignas(64) std::atomic<int32_t> filled{0};  // its steps filled
        std::atomic<int32_t> released{0};  // the rows before it, as they come, read by no step left
        std::condition_variable cameOrStopped;
        TaskThread thread;
    };
    // The buffers of the rows held that one writer writes, on its thread.
    struct RowPool {
        const std::atomic<int32_t>* released = nullptr;  // the run whose steps read its rows
        int32_t keptFrom = 0;  // rows (as they come) that another run reads too: held to the end
        int32_t keptEnd = 0;
        std::vector<std::pair<int32_t, uint8_t*>> held;  // row as it comes, buffer; in that order
        size_t firstHeld = 0;
        std::vector<uint8_t*> spare;
        std::vector<std::unique_ptr<uint8_t[]>> chunks;
        int32_t made = 0;
    };
    void holdRows(int32_t laterFrom);
    uint8_t* newRow(RowPool& pool);
    void follow(Run& run, SmoothRowSampler::Scratch& scratch);
    void tell(Run& run, int32_t count);
    void tellFilled();
    int32_t memoryRowOf(int32_t step) const;
    // How many rows must have come before the step's target row can be
    // filled, and the first row, as they come, that it reads.
    int32_t rowsNeededFor(int32_t step) const;
    int32_t firstRowReadBy(int32_t step) const;
    // The target's top rows filled, one after another.
    int32_t topRowsFilled() const;

    SourceRows source_;
    TargetRows target_;
    int32_t laterFrom_ = 0;   // the first row the later run's writer writes, 0 with one writer
    std::vector<const uint8_t*> heldRows_;  // with rows held: each memory row's buffer once asked for
    RowPool pools_[2];
    RowOrder order_;
    SmoothRowSampler sampler_;
    SmoothRowSampler::Scratch scratch_;
    SmoothRowSampler::Scratch laterScratch_;
    std::mutex mutex_;  // for the sleeps and wake-ups only
    std::atomic<bool> stopped_{false};
    std::atomic<int32_t> topAwaited_{0};  // what awaitTopRows sleeps for, 0 when nothing does
    std::condition_variable filledOrStopped_;
    Run early_;
    Run later_;
    bool ended_ = false;
};

}  // namespace ombrel
