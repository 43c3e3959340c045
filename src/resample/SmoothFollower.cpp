#include "resample/SmoothFollower.h"

#include <system_error>

namespace ombrel {

SmoothFollower::SmoothFollower(const SourceRows& source, RowOrder order, const TargetRows& target,
                               SmoothColumnKernel kernel, const SmoothArea* area)
    : source_(source),
      target_(target),
      order_(order),
      sampler_(source.width, source.height, target.width, target.height, kernel, area),
      scratch_(sampler_.makeScratch()) {
    try {
        thread_ = std::thread([this] { follow(); });
    } catch (const std::system_error&) {
        // finish() fills every row itself.
    }
}

SmoothFollower::~SmoothFollower() {
    if (!ended_) abandon();
}

// Target rows are filled in the order their source rows come: from the
// top (the last memory row) down when the source comes top row first. A
// row's window of source rows moves one way with the row, so the rows a
// target row needs have come once the window's far end has.
int32_t SmoothFollower::rowsNeededFor(int32_t r) const {
    const SmoothWindow window = sampler_.rowWindow(r);
    return order_ == RowOrder::kTopFirst ? source_.height - window.first : window.first + window.count;
}

void SmoothFollower::follow() {
    const int32_t rows = target_.height;
    while (filled_ < rows) {
        const int32_t r = order_ == RowOrder::kTopFirst ? rows - 1 - filled_ : filled_;
        const int32_t needed = rowsNeededFor(r);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopped_) return;
            if (came_ < needed) {
                awaited_ = needed;
                cameOrStopped_.wait(lock, [&] { return came_ >= needed || stopped_; });
                awaited_ = 0;
                if (came_ < needed) return;
            }
        }
        sampler_.fillRows(source_, target_, RowRange{r, r + 1}, scratch_);
        ++filled_;
    }
}

void SmoothFollower::rowsCame(int32_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    came_ = count;
    // The follower is woken only when it can go on.
    if (awaited_ != 0 && came_ >= awaited_) cameOrStopped_.notify_one();
}

void SmoothFollower::finish() {
    rowsCame(source_.height);
    if (thread_.joinable())
        thread_.join();
    else
        follow();
    ended_ = true;
}

void SmoothFollower::abandon() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    cameOrStopped_.notify_one();
    if (thread_.joinable()) thread_.join();
    ended_ = true;
}

}  // namespace ombrel
