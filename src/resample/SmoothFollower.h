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

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "resample/PixelRows.h"
#include "resample/RowResampler.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothResize.h"
#include "resample/SmoothRowSampler.h"

namespace ombrel {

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
                   const SmoothArea* area = nullptr, int32_t laterFrom = 0);
    // Stops as abandon() does when neither finish() nor abandon() was called.
    ~SmoothFollower();
    SmoothFollower(const SmoothFollower&) = delete;
    SmoothFollower& operator=(const SmoothFollower&) = delete;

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
    // encode (jpeg/JpegEncoder.h).
    bool awaitTopRows(int32_t count);
    // Every source row has come: returns once every target row is filled.
    void finish();
    // Not every row will come: returns once the source is no longer read;
    // the target is left part filled.
    void abandon();

private:
    // Target rows filled as the rows they read come: steps first .. end - 1
    // in the order their rows come, step 0 the target row that reads the
    // first rows to come.
    struct Run {
        int32_t first = 0;
        int32_t end = 0;
        int32_t came = 0;     // under mutex_: the rows in place that it may read
        int32_t awaited = 0;  // under mutex_: what it waits for, 0 when it does not
        int32_t filled = 0;   // under mutex_: its steps filled
        std::condition_variable cameOrStopped;
        std::thread thread;
    };
    void follow(Run& run, SmoothRowSampler::Scratch& scratch);
    void tell(Run& run, int32_t count);
    int32_t memoryRowOf(int32_t step) const;
    // How many rows must have come before the step's target row can be
    // filled, and the first row, as they come, that it reads.
    int32_t rowsNeededFor(int32_t step) const;
    int32_t firstRowReadBy(int32_t step) const;
    // Under mutex_: the target's top rows filled, one after another.
    int32_t topRowsFilled() const;

    SourceRows source_;
    TargetRows target_;
    RowOrder order_;
    SmoothRowSampler sampler_;
    SmoothRowSampler::Scratch scratch_;
    SmoothRowSampler::Scratch laterScratch_;
    std::mutex mutex_;
    bool stopped_ = false;  // under mutex_
    int32_t topAwaited_ = 0;  // under mutex_: what awaitTopRows waits for, 0 when nothing does
    std::condition_variable filledOrStopped_;
    Run early_;
    Run later_;
    bool ended_ = false;
};

}  // namespace ombrel
