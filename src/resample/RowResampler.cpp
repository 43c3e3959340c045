/*
 * Turns the arrival of source rows into fills of target rows. The constructors work out which
 * source rows each target row reads, and size a ring of buffers from that. A caller then repeats
 * nextRow, writes the row there and calls rowDone, which passes newly completed target rows to the
 * sampler. Progress is counted in arrivals and steps, and mapped to memory rows by the row order.
 */
#include "resample/RowResampler.h"

#include <algorithm>

#include "image/Dib.h"
#include "resample/BilinearTaps.h"
#include "resample/CubicTaps.h"
#include "resample/Samplers.h"
#include "resample/SmoothColumns.h"
#include "resample/SmoothRowSampler.h"

namespace ombrel {

RowResampler::RowResampler(const ResamplePlan& plan, RowOrder order, const TargetRows& target, size_t slotBytes,
                           size_t rowOffset)
    : plan_(plan), sourceWidth_(plan.sourceWidth), sourceHeight_(plan.sourceHeight) {
    if (plan.sampler == Sampler::kBilinear24) bilinear_ = std::make_unique<BilinearRowSampler>(plan_.grid, target.width);
    prepare(order, target, CDib::RowBytes(plan.sourceWidth, plan.depth), slotBytes, rowOffset);
}

RowResampler::RowResampler(int32_t sourceWidth, int32_t sourceHeight, const SmoothArea* area, RowOrder order,
                           const TargetRows& target, size_t slotBytes, size_t rowOffset)
    : smooth_(std::make_unique<SmoothRowSampler>(sourceWidth, sourceHeight, target.width, target.height,
                                                 fastestSmoothColumnKernel(), area)),
      sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight) {
    // smooth_ and the source sizes must be set by now: prepare asks smooth_ for each row's window
    // and sizes its tables by the source height.
    prepare(order, target, CDib::RowBytes(sourceWidth, 24), slotBytes, rowOffset);
}

// Defined here, where both sampler types are complete, as the unique_ptr members need to delete
// them.
RowResampler::~RowResampler() = default;

// Gives the lowest and highest source memory row that target row r reads, both inclusive. A smooth
// window with first 10 and count 5 gives 10 to 14. Smooth mode is tested first because plan_ then
// holds only defaults.
RowResampler::Span RowResampler::spanOf(int32_t r) const {
    if (smooth_) {
        const SmoothWindow window = smooth_->rowWindow(r);
        return {window.first, window.first + window.count - 1};
    }
    const AxisGrid& rows = plan_.grid.rows;
    switch (plan_.sampler) {
        case Sampler::kBilinear24: {
            // The row before is read whenever there is one, if only to be
            // weighed by 0.
            const BilinearRowTaps taps = bilinearRowTaps(rows.at(r));
            return {taps.hasRowBefore() ? taps.anchor - 1 : taps.anchor, taps.anchor};
        }
        case Sampler::kBicubic24: {
            const CubicTaps taps = cubicRowTaps(rows, r);
            const auto [low, high] = std::minmax({taps.index[0], taps.index[1], taps.index[2], taps.index[3]});
            return {low, high};
        }
        case Sampler::kNearest24:
        case Sampler::kIndices8:
        case Sampler::kIndices4:
        case Sampler::kIndices1:
            break;
    }
    const int32_t anchor = rows.at(r).anchor;
    return {anchor, anchor};
}

void RowResampler::prepare(RowOrder order, const TargetRows& target, size_t stride, size_t slotBytes,
                           size_t rowOffset) {
    order_ = order;
    target_ = target;
    // With the default slotBytes of 0, a buffer is just large enough for the offset and one source
    // row.
    slotBytes_ = std::max(slotBytes, stride + rowOffset);
    rowOffset_ = rowOffset;
    spans_.resize(static_cast<size_t>(target.height));
    wanted_.assign(static_cast<size_t>(sourceHeight_), false);
    bool monotone = true;
    window_ = 1;
    for (int32_t r = 0; r < target.height; ++r) {
        const Span span = spanOf(r);
        spans_[static_cast<size_t>(r)] = span;
        window_ = std::max(window_, span.high - span.low + 1);
        if (r > 0 && (span.low < spans_[r - 1].low || span.high < spans_[r - 1].high)) monotone = false;
        // Source rows in no span stay unwanted: nearest sampling from 9 rows to 3 reads only rows
        // 2, 5 and 8.
        for (int32_t m = span.low; m <= span.high; ++m) wanted_[static_cast<size_t>(m)] = true;
    }
    endStep_ = target.height;
    // A row is let go once the next target row's window has moved past it;
    // were the windows not to move one way, every row would be kept.
    oneWay_ = monotone;
    if (!monotone) window_ = sourceHeight_;
    slots_.assign(static_cast<size_t>(window_) * slotBytes_, 0);
    rowTable_.assign(static_cast<size_t>(sourceHeight_), nullptr);
}

int32_t RowResampler::memoryRowOf(int32_t arrival) const {
    return order_ == RowOrder::kTopFirst ? sourceHeight_ - 1 - arrival : arrival;
}

int32_t RowResampler::targetRowOf(int32_t step) const {
    return order_ == RowOrder::kTopFirst ? target_.height - 1 - step : step;
}

bool RowResampler::wantsNextRow() const {
    return arrived_ < sourceHeight_ && wanted_[static_cast<size_t>(memoryRowOf(arrived_))];
}

// Consecutive rows take turns in the ring: with a window of 4, rows 5 to 8 use buffers 1, 2, 3 and
// 0, and row 9 replaces row 5. Call it only while rows are still to come.
uint8_t* RowResampler::nextRow() {
    const int32_t m = memoryRowOf(arrived_);
    return slots_.data() + static_cast<size_t>(m % window_) * slotBytes_;
}

void RowResampler::rowDone() {
    if (done()) return;
    const int32_t m = memoryRowOf(arrived_);
    // Must precede the increment, since nextRow depends on arrived_. Entries of replaced rows stay
    // in the table but point at reused buffers, so only rows of the current spans may be read.
    rowTable_[static_cast<size_t>(m)] = nextRow() + rowOffset_;
    ++arrived_;

    // The target rows whose last source row to come has come.
    const int32_t before = filled_;
    while (filled_ < endStep_ && lastArrivalOf(filled_) < arrived_) ++filled_;
    if (filled_ == before) return;
    if (order_ == RowOrder::kTopFirst)
        fill({target_.height - filled_, target_.height - before});
    else
        fill({before, filled_});
}

int32_t RowResampler::firstArrivalOf(int32_t step) const {
    const Span& span = spans_[static_cast<size_t>(targetRowOf(step))];
    // With the top row first, the highest memory row comes first: of 100 rows, span 20 to 23
    // arrives as 76 to 79.
    return order_ == RowOrder::kTopFirst ? sourceHeight_ - 1 - span.high : span.low;
}

int32_t RowResampler::lastArrivalOf(int32_t step) const {
    const Span& span = spans_[static_cast<size_t>(targetRowOf(step))];
    return order_ == RowOrder::kTopFirst ? sourceHeight_ - 1 - span.low : span.high;
}

// Rows outside the range must still be passed through rowDone, because arrived_ alone tells which
// source row is next.
void RowResampler::fillOnlySteps(int32_t first, int32_t end) {
    filled_ = first;
    endStep_ = end;
    wanted_.assign(static_cast<size_t>(sourceHeight_), false);
    for (int32_t step = first; step < end; ++step) {
        const Span& span = spans_[static_cast<size_t>(targetRowOf(step))];
        for (int32_t m = span.low; m <= span.high; ++m) wanted_[static_cast<size_t>(m)] = true;
    }
}

void RowResampler::fill(RowRange rows) {
    // The data pointer can be null because row() goes through the table whenever there is one.
    const SourceRows source{nullptr, sourceWidth_, sourceHeight_, slotBytes_, rowTable_.data()};
    if (smooth_)
        smooth_->fillRows(source, target_, rows);
    else if (bilinear_)
        bilinear_->fill(source, target_, plan_.grid, rows);
    else
        runSampler(plan_, source, target_, rows);
}

}  // namespace ombrel
