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
    // come in `order`. Both views' sizes at least 1. Throws std::bad_alloc
    // when its tables cannot be had.
    SmoothFollower(const SourceRows& source, RowOrder order, const TargetRows& target, SmoothColumnKernel kernel,
                   const SmoothArea* area = nullptr);
    // Stops as abandon() does when neither finish() nor abandon() was called.
    ~SmoothFollower();
    SmoothFollower(const SmoothFollower&) = delete;
    SmoothFollower& operator=(const SmoothFollower&) = delete;

    // The first `count` source rows, in the order they come, are written.
    void rowsCame(int32_t count);
    // Every source row has come: returns once every target row is filled.
    void finish();
    // Not every row will come: returns once the source is no longer read;
    // the target is left part filled.
    void abandon();

private:
    void follow();
    // How many rows must have come before target row r can be filled.
    int32_t rowsNeededFor(int32_t r) const;

    SourceRows source_;
    TargetRows target_;
    RowOrder order_;
    SmoothRowSampler sampler_;
    SmoothRowSampler::Scratch scratch_;
    std::mutex mutex_;
    std::condition_variable cameOrStopped_;
    int32_t came_ = 0;      // under mutex_
    int32_t awaited_ = 0;   // under mutex_: what the follower waits for, 0 when it does not
    bool stopped_ = false;  // under mutex_
    int32_t filled_ = 0;    // target rows filled, in the order they are filled (the follower's)
    std::thread thread_;
    bool ended_ = false;
};

}  // namespace ombrel
