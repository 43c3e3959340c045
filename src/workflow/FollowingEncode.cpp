#include "workflow/FollowingEncode.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

namespace ombrel {
namespace {

// The rows past those asked for that a waiting encode waits for: the encoder
// asks for 16 at a time.
constexpr int32_t kRowsAheadAwaited = 48;

}  // namespace

FollowingEncode::FollowingEncode(const TargetRows& target, const JpegSettings& settings,
                                 std::vector<int32_t> partEnds)
    : target_(target), settings_(settings), ends_(std::move(partEnds)), filled_(ends_.size(), 0) {
    for (size_t i = 1; i < ends_.size(); ++i) filled_[i] = ends_[i - 1];
}

void FollowingEncode::start() {
    if (encoder_.joinable()) return;
    try {
        encoder_ = std::thread([this] {
            try {
                EncodedJpeg encoded = encodeJpegFollowing(target_.data, target_.width, target_.height, settings_,
                                                          [this](int32_t rows) { return awaitTopRows(rows); });
                const std::lock_guard<std::mutex> lock(mutex_);
                encoded_ = std::move(encoded);
            } catch (const std::exception&) {
                // Memory the encode could not have: the picture is encoded
                // after, as without one.
            }
        });
    } catch (const std::system_error&) {
        // No thread: the picture is encoded once it is converted.
    }
}

FollowingEncode::~FollowingEncode() {
    if (!encoder_.joinable()) return;
    stop();
    encoder_.join();
}

int32_t FollowingEncode::topRowsFilled() const {
    for (size_t i = 0; i < ends_.size(); ++i)
        if (filled_[i] < ends_[i]) return filled_[i];
    return ends_.empty() ? 0 : ends_.back();
}

void FollowingEncode::filled(size_t part, int32_t filledEnd) {
    const std::lock_guard<std::mutex> lock(mutex_);
    filled_[part] = filledEnd;
    if (awaited_ > 0 && topRowsFilled() >= awaited_) filledOrStopped_.notify_one();
}

bool FollowingEncode::awaitTopRows(int32_t rows) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (topRowsFilled() >= rows) return true;
    // Woken for a few runs of rows at a time, not for each (on a busy
    // machine each wake may take a core from a part), but not past the end
    // of the part that fills the rows asked for: the next part's come later.
    const auto partEnd = std::lower_bound(ends_.begin(), ends_.end(), rows);
    awaited_ = partEnd == ends_.end() ? rows : std::min(rows + kRowsAheadAwaited, *partEnd);
    filledOrStopped_.wait(lock, [&] { return topRowsFilled() >= awaited_ || stopped_; });
    awaited_ = 0;
    return topRowsFilled() >= rows;
}

void FollowingEncode::stop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    filledOrStopped_.notify_one();
}

std::optional<EncodedJpeg> FollowingEncode::finish(bool allFilled) {
    if (!encoder_.joinable()) return std::nullopt;
    stop();
    encoder_.join();
    if (!allFilled || encoded_.status != EncodeStatus::kDone) return std::nullopt;
    return std::move(encoded_);
}

}  // namespace ombrel
