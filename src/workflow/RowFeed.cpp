#include "workflow/RowFeed.h"

#include <exception>
#include <system_error>
#include <thread>

#include "image/Dib.h"
#include "image/RowPixels.h"
#include "image/RowSource.h"
#include "resample/RowResampler.h"

namespace ombrel {
namespace {

// Below this many stored pixels a thread's start (some tens of
// microseconds) is no longer small beside what the second part saves.
constexpr int64_t kTwoPartsMinimumPixels = int64_t{1} << 20;

// The share of the stored rows the top part decodes. A row skipped costs
// its entropy decoding, a share e of a decoded row's time: about two
// thirds for a JPEG of one scan, 4:2:0, where only the rows sampled are
// colour converted (each part's processor time, perf record per thread,
// 6400 x 4000 to 300 x 400). The parts take as long when the top share s,
// decoded, costs what the rest does, s skipped and 1 - s decoded:
// s = 1 / (2 - e).
constexpr double kTopShare = 0.75;

// The first step of the rest: the first whose rows start at or below the
// row that splits the stored rows; 0 where no step does, or all do.
int32_t firstStepOfRest(const RowResampler& resampler, const StoredBox& box, int32_t storedHeight) {
    const int64_t splitRow = static_cast<int64_t>(kTopShare * storedHeight);
    for (int32_t step = 1; step < resampler.stepCount(); ++step)
        if (box.firstRow + int64_t{resampler.firstArrivalOf(step)} >= splitRow) return step;
    return 0;
}

}  // namespace

RowFeed::RowFeed(RowSource& rows, const CDib& header, const StoredBox& box, uint8_t depth)
    : rows_(rows), header_(header), box_(box), storedBits_(header.GetBitCount()), depth_(depth) {
    const int64_t storedStride = CDib::RowBytes64(header.GetWidth(), storedBits_);
    // A row is read straight into the resampler's buffer when its box
    // starts on a byte and needs neither mirroring nor a new depth.
    direct_ = !box.mirrored && depth == storedBits_ && box.firstColumn * storedBits_ % 8 == 0;
    if (direct_) {
        slotBytes_ = static_cast<size_t>(storedStride);
        rowOffset_ = static_cast<size_t>(box.firstColumn * storedBits_ / 8);
    } else {
        staged_.resize(static_cast<size_t>(storedStride));
        boxRowBytes_ = static_cast<size_t>(CDib::RowBytes64(static_cast<int32_t>(box.columnCount), storedBits_));
        if (depth != storedBits_) boxRow_.resize(boxRowBytes_);
    }
}

bool RowFeed::run(RowResampler& resampler) { return feed(resampler, true) && rows_.finish(); }

bool RowFeed::runUntilFilled(RowResampler& resampler) { return feed(resampler, false); }

bool RowFeed::feed(RowResampler& resampler, bool toTheEnd) {
    const int32_t storedHeight = header_.GetHeight();
    for (int32_t y = 0; y < storedHeight; ++y) {
        if (!toTheEnd && resampler.stepsFilled()) return true;
        const bool inBox = y >= box_.firstRow && y < box_.firstRow + box_.rowCount;
        if (!inBox || !resampler.wantsNextRow()) {
            if (!rows_.readRow(nullptr)) return false;
            if (inBox) resampler.rowDone();
            continue;
        }
        if (!readInto(resampler.nextRow())) return false;
        resampler.rowDone();
    }
    return true;
}

bool RowFeed::readInto(uint8_t* slot) {
    if (direct_) return rows_.readRow(slot);
    if (!rows_.readRow(staged_.data())) return false;
    const bool expands = depth_ != storedBits_;
    uint8_t* boxRow = expands ? boxRow_.data() : slot;
    copyRowPixels(staged_.data(), box_.firstColumn, box_.columnCount, box_.mirrored, storedBits_, boxRow,
                  boxRowBytes_);
    if (expands)
        expandRowTo24(boxRow, slot, static_cast<int32_t>(box_.columnCount), storedBits_, header_.GetColorTable(),
                      header_.GetColors());
    return true;
}

bool twoPartsPay(const RowSource& rows, const CDib& header, const RowResampler& resampler) {
    return rows.passesRowsCheaply() && resampler.movesOneWay() &&
           int64_t{header.GetWidth()} * header.GetHeight() >= kTwoPartsMinimumPixels;
}

PartsRead feedInTwoParts(RowFeed& top, RowResampler& topResampler, RowFeed& rest, RowResampler& restResampler,
                         const StoredBox& box, int32_t storedHeight) {
    const int32_t split = firstStepOfRest(restResampler, box, storedHeight);
    if (split == 0) return rest.run(restResampler) ? PartsRead::kDone : PartsRead::kRestFailed;
    topResampler.fillOnlySteps(0, split);
    restResampler.fillOnlySteps(split, restResampler.stepCount());

    bool topRead = false;
    std::exception_ptr topThrew;
    const auto readTop = [&] {
        try {
            topRead = top.runUntilFilled(topResampler);
        } catch (...) {
            topThrew = std::current_exception();
        }
    };
    std::thread topThread;
    try {
        topThread = std::thread(readTop);
    } catch (const std::system_error&) {
        // No thread to be had: the top part is read here, after the rest.
    }
    bool restRead = false;
    std::exception_ptr restThrew;
    try {
        restRead = rest.run(restResampler);
    } catch (...) {
        restThrew = std::current_exception();
    }
    if (topThread.joinable())
        topThread.join();
    else if (restRead)
        readTop();
    if (restThrew) std::rethrow_exception(restThrew);
    if (topThrew) std::rethrow_exception(topThrew);
    // The rest read the data to its end: damage anywhere is found there.
    if (!restRead) return PartsRead::kRestFailed;
    return topRead ? PartsRead::kDone : PartsRead::kTopFailed;
}

}  // namespace ombrel
