#include "resample/SmoothFollower.h"

#include <algorithm>
#include <new>

namespace ombrel {
namespace {

// A thread that must wait sleeps until this many steps more are ready
// for it: every wake-up costs its waker a system call, and the woken
// thread may take the waker's core for a moment, while the steps it then
// takes at once cost far less than making them ready did.
constexpr int32_t kStepsPerWake = 8;
// The same for the target rows that an encode awaits (awaitTopRows),
// which it encodes far faster than they are filled.
constexpr int32_t kTopRowsPerWake = 48;
// Rows held are made this many at a time.
constexpr int32_t kHeldRowsPerChunk = 32;

// Whether `now` reaches the count that a thread sleeps for: the one that
// clears it wakes the sleeper, so it is woken once.
bool claimWake(std::atomic<int32_t>& awaited, int32_t now) {
    int32_t a = awaited.load();
    return a != 0 && now >= a && awaited.compare_exchange_strong(a, 0);
}

}  // namespace

SmoothFollower::SmoothFollower(const SourceRows& source, RowOrder order, const TargetRows& target,
                               SmoothColumnKernel kernel, const SmoothArea* area, int32_t laterFrom,
                               FollowedRows rows)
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
    if (rows == FollowedRows::kHeld) holdRows(laterFrom);
    // finish() fills the rows of a run without a thread itself.
    early_.thread.start([this] { follow(early_, scratch_); });
    if (later_.first < later_.end) later_.thread.start([this] { follow(later_, laterScratch_); });
}

SmoothFollower::~SmoothFollower() {
    if (!ended_) abandon();
}

// Each writer's rows are given back as the run that reads them passes
// them. With a later run, the first rows of the later writer are also
// read by the early run's last steps, which come only once the early
// writer is done: those stay to the end, so that the rows after them are
// given back meanwhile.
void SmoothFollower::holdRows(int32_t laterFrom) {
    const size_t height = static_cast<size_t>(source_.height);
    heldRows_.assign(height, nullptr);
    source_.data = nullptr;
    source_.rowTable = heldRows_.data();
    const bool laterRun = later_.first < later_.end;
    laterFrom_ = laterFrom > 0 && laterFrom < source_.height ? laterFrom : 0;
    pools_[0].released = &early_.released;
    pools_[1].released = laterRun ? &later_.released : &early_.released;
    if (laterRun) {
        pools_[1].keptFrom = laterFrom_;
        pools_[1].keptEnd = rowsNeededFor(early_.end - 1);
    }
    // Sized for every row, so that the writers' threads never allocate
    // but for the rows themselves.
    for (RowPool& pool : pools_) {
        pool.held.reserve(height);
        pool.spare.reserve(height + kHeldRowsPerChunk);
        pool.chunks.reserve(height / kHeldRowsPerChunk + 1);
    }
}

uint8_t* SmoothFollower::newRow(RowPool& pool) {
    if (pool.spare.empty()) {
        // Each row's bytes, four-byte aligned.
        const size_t stride = (3 * static_cast<size_t>(source_.width) + 3) & ~size_t{3};
        std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[stride * kHeldRowsPerChunk]);
        if (!chunk) return nullptr;
        for (int32_t i = kHeldRowsPerChunk; i-- > 0;) pool.spare.push_back(chunk.get() + stride * static_cast<size_t>(i));
        pool.chunks.push_back(std::move(chunk));
        pool.made += kHeldRowsPerChunk;
    }
    uint8_t* row = pool.spare.back();
    pool.spare.pop_back();
    return row;
}

uint8_t* SmoothFollower::rowToWrite(int32_t row) {
    if (heldRows_.empty() || row < 0 || row >= source_.height) return nullptr;
    const int32_t coming = order_ == RowOrder::kTopFirst ? source_.height - 1 - row : row;
    RowPool& pool = pools_[laterFrom_ > 0 && coming >= laterFrom_ ? 1 : 0];
    const int32_t released = pool.released->load();
    while (pool.firstHeld < pool.held.size() && pool.held[pool.firstHeld].first < released)
        pool.spare.push_back(pool.held[pool.firstHeld++].second);
    uint8_t* buffer = newRow(pool);
    if (!buffer) return nullptr;
    if (coming < pool.keptFrom || coming >= pool.keptEnd) pool.held.emplace_back(coming, buffer);
    heldRows_[static_cast<size_t>(row)] = buffer;
    return buffer;
}

int32_t SmoothFollower::rowBuffersMade() const { return pools_[0].made + pools_[1].made; }

bool SmoothFollower::waitsForRows() const {
    // The runs' ends stay as made; the early run starts at step 0.
    const auto waits = [](const Run& run, int32_t steps) {
        return run.awaited.load() != 0 || run.filled.load() == steps;
    };
    return waits(early_, early_.end) && waits(later_, later_.end - early_.end);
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
        if (run.came.load() < needed) {
            const int32_t awaited = std::max(needed, rowsNeededFor(std::min(step + kStepsPerWake, run.end) - 1));
            std::unique_lock<std::mutex> lock(mutex_);
            run.awaited.store(awaited);
            run.cameOrStopped.wait(lock, [&] { return run.came.load() >= awaited || stopped_.load(); });
            run.awaited.store(0);
            if (run.came.load() < needed) return;
        }
        if (stopped_.load()) return;
        const int32_t r = memoryRowOf(step);
        sampler_.fillRows(source_, target_, RowRange{r, r + 1}, scratch);
        run.released.store(step + 1 < run.end ? firstRowReadBy(step + 1) : source_.height);
        run.filled.store(run.filled.load() + 1);
        tellFilled();
    }
    // Its steps are all filled: none is left for finish().
    run.first = run.end;
}

void SmoothFollower::tell(Run& run, int32_t count) {
    int32_t came = run.came.load();
    while (came < count && !run.came.compare_exchange_weak(came, count)) {
    }
    if (claimWake(run.awaited, std::max(came, count))) {
        const std::lock_guard<std::mutex> lock(mutex_);
        run.cameOrStopped.notify_one();
    }
}

void SmoothFollower::tellFilled() {
    if (claimWake(topAwaited_, topRowsFilled())) {
        const std::lock_guard<std::mutex> lock(mutex_);
        filledOrStopped_.notify_all();
    }
}

// Steps come top row first when the rows do; otherwise the top rows are
// the last steps, and are all filled only when every row is.
int32_t SmoothFollower::topRowsFilled() const {
    const int32_t early = early_.filled.load();
    const int32_t steps = early < early_.end ? early : early_.end + later_.filled.load();
    if (order_ == RowOrder::kTopFirst) return steps;
    return steps == target_.height ? steps : 0;
}

bool SmoothFollower::awaitTopRows(int32_t count) {
    if (topRowsFilled() >= count) return true;
    const int32_t awaited = std::min(target_.height, count + kTopRowsPerWake);
    std::unique_lock<std::mutex> lock(mutex_);
    topAwaited_.store(awaited);
    filledOrStopped_.wait(lock, [&] { return topRowsFilled() >= awaited || stopped_.load(); });
    topAwaited_.store(0);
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
        stopped_.store(true);
    }
    filledOrStopped_.notify_all();
    for (Run* run : {&early_, &later_}) {
        run->cameOrStopped.notify_one();
        if (run->thread.joinable()) run->thread.join();
    }
    ended_ = true;
}

}  // namespace ombrel
