#include "resample/SmoothFollower.h"

#include <algorithm>
#include <system_error>

namespace ombrel {

SmoothFollower::SmoothFollower(const SourceRows& source, RowOrder order, const TargetRows& target,
                               SmoothColumnKernel kernel, const SmoothArea* area, int32_t laterFrom)
    : source_(source),
      target_(target),
      order_(order),
      sampler_(source.width, source.height, target.width, target.height, kernel, area),
      scratch_(sampler_.makeScratch()) {
    // The later run takes the last steps that read no row before its first.
    int32_t split = target.height;
    if (laterFrom > 0 && laterFrom < source.height) {
        while (split > 0 && firstRowReadBy(split - 1) >= laterFrom) --split;
        if (split > 0 && split < target.height) laterScratch_ = sampler_.makeScratch();
        else split = target.height;
    }
    early_.end = split;
    later_.first = later_.end = split;
    if (split < target.height) later_.end = target.height;
    try {
        early_.thread = std::thread([this] { follow(early_, scratch_); });
        if (later_.first < later_.end) later_.thread = std::thread([this] { follow(later_, laterScratch_); });
    } catch (const std::system_error&) {
        // finish() fills the rows of a run without a thread itself.
    }
}

SmoothFollower::~SmoothFollower() {
    if (!ended_) abandon();
}

int32_t SmoothFollower::memoryRowOf(int32_t step) const {
    return order_ == RowOrder::kTopFirst ? target_.height - 1 - step : step;
}

// Target rows are filled in the order their source rows come: from the
// top (the last memory row) down when the source comes top row first. A
// row's window of source rows moves one way with the row, so the rows a
// target row needs have come once the window's far end has.
int32_t SmoothFollower::rowsNeededFor(int32_t step) const {
    const SmoothWindow window = sampler_.rowWindow(memoryRowOf(step));
    return order_ == RowOrder::kTopFirst ? source_.height - window.first : window.first + window.count;
}

int32_t SmoothFollower::firstRowReadBy(int32_t step) const {
    const SmoothWindow window = sampler_.rowWindow(memoryRowOf(step));
    return order_ == RowOrder::kTopFirst ? source_.height - (window.first + window.count) : window.first;
}

void SmoothFollower::follow(Run& run, SmoothRowSampler::Scratch& scratch) {
    for (int32_t step = run.first; step < run.end; ++step) {
        const int32_t needed = rowsNeededFor(step);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stopped_) return;
            if (run.came < needed) {
                run.awaited = needed;
                run.cameOrStopped.wait(lock, [&] { return run.came >= needed || stopped_; });
                run.awaited = 0;
                if (run.came < needed) return;
            }
        }
        const int32_t r = memoryRowOf(step);
        sampler_.fillRows(source_, target_, RowRange{r, r + 1}, scratch);
        const std::lock_guard<std::mutex> lock(mutex_);
        ++run.filled;
        if (topAwaited_ != 0 && topRowsFilled() >= topAwaited_) filledOrStopped_.notify_all();
    }
    // Its steps are all filled: none is left for finish().
    run.first = run.end;
}

void SmoothFollower::tell(Run& run, int32_t count) {
    const std::lock_guard<std::mutex> lock(mutex_);
    run.came = std::max(run.came, count);
    // The follower is woken only when it can go on.
    if (run.awaited != 0 && run.came >= run.awaited) run.cameOrStopped.notify_one();
}

// Steps come top row first when the rows do; otherwise the top rows are
// the last steps, and are all filled only when every row is.
int32_t SmoothFollower::topRowsFilled() const {
    const int32_t steps = early_.filled < early_.end ? early_.filled : early_.end + later_.filled;
    if (order_ == RowOrder::kTopFirst) return steps;
    return steps == target_.height ? steps : 0;
}

bool SmoothFollower::awaitTopRows(int32_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    topAwaited_ = count;
    filledOrStopped_.wait(lock, [&] { return topRowsFilled() >= count || stopped_; });
    topAwaited_ = 0;
    return topRowsFilled() >= count;
}

void SmoothFollower::rowsCame(int32_t count) { tell(early_, count); }

void SmoothFollower::laterRowsCame(int32_t count) { tell(later_, count); }

void SmoothFollower::finish() {
    tell(early_, source_.height);
    tell(later_, source_.height);
    for (Run* run : {&early_, &later_}) {
        if (run->thread.joinable())
            run->thread.join();
        else
            follow(*run, run == &early_ ? scratch_ : laterScratch_);
    }
    ended_ = true;
}

void SmoothFollower::abandon() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    filledOrStopped_.notify_all();
    for (Run* run : {&early_, &later_}) {
        run->cameOrStopped.notify_one();
        if (run->thread.joinable()) run->thread.join();
    }
    ended_ = true;
}

}  // namespace ombrel
