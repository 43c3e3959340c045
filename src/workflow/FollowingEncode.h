#pragma once
// The JPEG of a converted picture made while its rows are being filled: the
// encode follows the parts that fill the target's steps (workflow/RowFeed.h)
// on a thread of its own, so that once the last row is filled little is left
// to encode. For steps that fill the target top row first (the stored rows
// coming top row first, RowOrder::kTopFirst): step s is the row s rows from
// the top. The bytes are those of encodeJpeg on the finished picture
// (jpeg/JpegEncoder.h).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "jpeg/JpegEncoder.h"
#include "resample/PixelRows.h"

namespace ombrel {

class FollowingEncode {
public:
    // `target`: the 24-bit block in the record's layout that the steps fill;
    // `partEnds`: the step after each part's last, ascending, the last one
    // the target's height.
    FollowingEncode(const TargetRows& target, const JpegSettings& settings, std::vector<int32_t> partEnds);
    // Starts the encode (once, before the parts' first rows; after their
    // threads, which wait for it otherwise); none where the system starts
    // no thread.
    void start();
    // Stops the encode where it was not finished, and waits for it.
    ~FollowingEncode();
    FollowingEncode(const FollowingEncode&) = delete;
    FollowingEncode& operator=(const FollowingEncode&) = delete;

    // From part `part`'s thread: its steps before `filledEnd` are filled.
    void filled(size_t part, int32_t filledEnd);

    // After the parts: with `allFilled`, the encode of the whole target
    // once it is made; none where a part failed, or the encode did.
    std::optional<EncodedJpeg> finish(bool allFilled);

private:
    bool awaitTopRows(int32_t rows);
    int32_t topRowsFilled() const;  // under the lock
    void stop();

    TargetRows target_;
    JpegSettings settings_;
    std::vector<int32_t> ends_;
    std::vector<int32_t> filled_;  // per part, the step after the last filled
    std::mutex mutex_;
    std::condition_variable filledOrStopped_;
    int32_t awaited_ = 0;  // the rows the encode waits for, 0 when it does not wait
    bool stopped_ = false;
    EncodedJpeg encoded_{EncodeStatus::kFailed, {}};
    std::thread encoder_;
};

}  // namespace ombrel
