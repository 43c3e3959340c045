#pragma once
// Resampling a picture that arrives one row at a time: the target is filled
// as its rows' source rows come, and only those source rows are held, in a
// window of buffers. A target row needs 1 source row by nearest neighbour, 2
// bilinear, 4 bicubic, and its filter's support for smooth reduction; the
// window holds the most any one target row needs.
//
// The bytes are those of the whole-picture resample by the same plan
// (resample/ResamplePlan.h, resample/SmoothRowSampler.h): the same samplers
// fill each target row from the same source rows.
//
// Rows may come top row first (memory row height - 1 first), as most files
// store them, or bottom row first, as a bottom-up BMP or a picture read in
// reverse does. The source rows a target row reads are contiguous, and move
// one way as the target row does, so each source row is needed only while
// the few target rows around it are filled.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "resample/PixelRows.h"
#include "resample/ResamplePlan.h"
#include "resample/SmoothResize.h"

namespace ombrel {

class BilinearRowSampler;
class SmoothRowSampler;

enum class RowOrder {
    kTopFirst,     // memory rows height - 1, height - 2, ..., 0
    kBottomFirst,  // memory rows 0, 1, ..., height - 1
};

class RowResampler {
public:
    // For a plan of step kSample: the source of its size and depth to the
    // target of its size (the target view's). Each buffer holds `slotBytes`
    // (at least the source's row stride) and the source row starts
    // `rowOffset` bytes into it, so that a reader can write a longer row
    // (the stored picture's, of which a range of columns is resampled)
    // straight into it. Throws std::bad_alloc.
    RowResampler(const ResamplePlan& plan, RowOrder order, const TargetRows& target, size_t slotBytes = 0,
                 size_t rowOffset = 0);
    // Smooth reduction of a 24-bit source of the given size (of which the
    // area, when given) to the target view's size.
    RowResampler(int32_t sourceWidth, int32_t sourceHeight, const SmoothArea* area, RowOrder order,
                 const TargetRows& target, size_t slotBytes = 0, size_t rowOffset = 0);
    ~RowResampler();
    RowResampler(const RowResampler&) = delete;
    RowResampler& operator=(const RowResampler&) = delete;

    // Whether any target row reads the next source row; when not, its
    // buffer's contents do not matter (a reader may pass the row over).
    bool wantsNextRow() const;
    // The buffer of the next source row (slotBytes bytes).
    uint8_t* nextRow();
    // The next source row is in its buffer (or was passed over): the target
    // rows whose source rows have all come are filled. Throws std::bad_alloc.
    void rowDone();
    // Whether every source row has come, and so every target row is filled.
    bool done() const { return arrived_ == sourceHeight_; }

    // The source rows held at once.
    int32_t windowRows() const { return window_; }

    // The target rows are filled one step at a time, in the order their
    // source rows come: step 0 is the target row that reads the first rows
    // to come. Two resamplers of the same plan may share one target, each
    // filling a range of steps from source rows of its own (two decoders of
    // one file, each a part of its rows: workflow/RowFeed.h).
    int32_t stepCount() const { return target_.height; }
    // Whether each step reads source rows no earlier than the step before:
    // then a range of steps reads a range of rows.
    bool movesOneWay() const { return oneWay_; }
    // The first and last source row, counted as they come (0 the first),
    // that a step reads.
    int32_t firstArrivalOf(int32_t step) const;
    int32_t lastArrivalOf(int32_t step) const;
    // Fills only the steps first .. end - 1 (before any row came): only
    // their source rows are wanted.
    void fillOnlySteps(int32_t first, int32_t end);
    // Whether the steps to fill are all filled: no row that comes after
    // is wanted.
    bool stepsFilled() const { return filled_ == endStep_; }
    // The step after the last filled: the steps from the first to fill up
    // to it are.
    int32_t filledEnd() const { return filled_; }

private:
    struct Span {
        int32_t low;
        int32_t high;
    };
    void prepare(RowOrder order, const TargetRows& target, size_t stride, size_t slotBytes, size_t rowOffset);
    Span spanOf(int32_t targetRow) const;
    int32_t memoryRowOf(int32_t arrival) const;
    int32_t targetRowOf(int32_t step) const;
    void fill(RowRange rows);

    ResamplePlan plan_;
    std::unique_ptr<SmoothRowSampler> smooth_;
    std::unique_ptr<BilinearRowSampler> bilinear_;
    RowOrder order_ = RowOrder::kTopFirst;
    TargetRows target_{nullptr, 0, 0, 0};
    int32_t sourceWidth_ = 0;
    int32_t sourceHeight_ = 0;
    size_t slotBytes_ = 0;
    size_t rowOffset_ = 0;
    int32_t window_ = 1;
    bool oneWay_ = true;
    std::vector<Span> spans_;               // per target memory row
    std::vector<bool> wanted_;              // per source memory row
    std::vector<uint8_t> slots_;            // window_ buffers of slotBytes_
    std::vector<const uint8_t*> rowTable_;  // per source memory row: its buffer while held
    int32_t arrived_ = 0;                   // source rows come so far
    int32_t filled_ = 0;                    // steps filled so far (from the first to fill)
    int32_t endStep_ = 0;                   // the step after the last to fill
};

}  // namespace ombrel
