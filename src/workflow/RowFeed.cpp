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

// The stored pixels from which each further part pays: a thread's start
// and a decoder's opening (some tens of microseconds each) must be small
// beside what the part saves, a few percent of the decoding at each step.
constexpr int64_t kPartMinimumPixels[] = {int64_t{1} << 20, int64_t{3} << 20};

// A row skipped costs its entropy decoding, a share e of a decoded row's
// time. Part i, from share b(i) of the rows to b(i + 1), takes
// e b(i) + b(i + 1) - b(i), and d more where it runs on a thread of its
// own, which starts and opens its decoder first (the last part runs on the
// opening thread). The parts take as long, T, when b(i + 1) = T - d +
// r b(i) with r = 1 - e: b(i) = (T - d) S(i), S(i) = 1 + r + ... + r^(i - 1),
// and for k parts 1 = T + r b(k - 1): T = (1 + r d S(k - 1)) / (1 + r S(k - 1)).
// e was 0.53 for both shared photos at 2560 x 1600 and about 0.67 for the
// first made 4000 x 3000 and 6400 x 4000 at quality 92 (each part's time
// from its start to its end, 30 runs); 0.6 costs the larger ones a percent
// or two and gains the smaller ones about seven.
constexpr double kSkippedRowShare = 0.6;
// d, as the pixels a part decodes meanwhile: a thread's start and a
// decoder's opening take about 0.35 ms, in which a part decodes about
// 100000 pixels (13.8 ms for 4 megapixels).
constexpr double kPartStartPixels = 100000.0;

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
            if (inBox) rowDone(resampler);
            continue;
        }
        if (!readInto(resampler.nextRow())) return false;
        rowDone(resampler);
    }
    return true;
}

void RowFeed::rowDone(RowResampler& resampler) {
    const int32_t before = resampler.filledEnd();
    resampler.rowDone();
    if (told_ && resampler.filledEnd() != before) told_(resampler.filledEnd());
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

int32_t partsThatPay(const RowSource& rows, const CDib& header, const RowResampler& resampler, int32_t most) {
    if (!rows.passesRowsCheaply() || !resampler.movesOneWay()) return 1;
    const int64_t pixels = int64_t{header.GetWidth()} * header.GetHeight();
    int32_t parts = 1;
    for (int64_t minimum : kPartMinimumPixels)
        if (parts < most && pixels >= minimum) ++parts;
    return parts;
}

std::vector<int32_t> partBoundaries(const RowResampler& resampler, const StoredBox& box, int32_t storedWidth,
                                    int32_t storedHeight, int32_t parts) {
    std::vector<int32_t> boundaries;
    if (parts < 2) return boundaries;
    const double r = 1.0 - kSkippedRowShare;
    const double d = kPartStartPixels / (double{1} * storedWidth * storedHeight);
    // S(k - 1), then T.
    double sum = 0.0, power = 1.0;
    for (int32_t i = 0; i + 1 < parts; ++i, power *= r) sum += power;
    const double time = (1.0 + r * d * sum) / (1.0 + r * sum);
    double share = 0.0;
    power = 1.0;
    int32_t step = 1;
    for (int32_t i = 1; i < parts; ++i, power *= r) {
        share += (time - d) * power;
        const int64_t splitRow = static_cast<int64_t>(share * storedHeight);
        // The first step whose rows start at or below the row.
        while (step < resampler.stepCount() && box.firstRow + int64_t{resampler.firstArrivalOf(step)} < splitRow)
            ++step;
        if (step == resampler.stepCount()) break;
        if (boundaries.empty() || boundaries.back() < step) boundaries.push_back(step);
    }
    return boundaries;
}

PartsRead feedInParts(std::vector<FeedPart>& parts, const std::vector<int32_t>& boundaries) {
    const size_t count = parts.size();
    // Each part's outcome and what it threw, the last one's on this thread;
    // each thread touches its own part only.
    std::vector<char> read(count, 0);
    std::vector<std::exception_ptr> threw(count);
    const auto readPart = [&](size_t i) {
        try {
            FeedPart& part = parts[i];
            if (part.make && !part.make(part)) return;
            RowResampler& resampler = *part.resampler;
            const bool last = i + 1 == count;
            resampler.fillOnlySteps(i == 0 ? 0 : boundaries[i - 1], last ? resampler.stepCount() : boundaries[i]);
            read[i] = last ? part.feed->run(resampler) : part.feed->runUntilFilled(resampler);
        } catch (...) {
            threw[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    try {
        for (size_t i = 0; i + 1 < count; ++i) threads.emplace_back(readPart, i);
    } catch (const std::system_error&) {
        // No more threads to be had: the parts without one are read here,
        // after the last.
    }
    readPart(count - 1);
    for (std::thread& thread : threads) thread.join();
    // The last part read the data to its end: damage anywhere is found
    // there, and the others are not needed after it failed.
    const bool lastRead = read[count - 1] != 0;
    for (size_t i = threads.size(); lastRead && i + 1 < count; ++i) readPart(i);
    for (size_t i = count; i-- > 0;)
        if (threw[i]) std::rethrow_exception(threw[i]);
    PartsRead outcome;
    if (!lastRead) {
        outcome.failed = count - 1;
        return outcome;
    }
    for (size_t i = 0; i + 1 < count; ++i)
        if (!read[i]) {
            outcome.failed = i;
            return outcome;
        }
    outcome.done = true;
    return outcome;
}

}  // namespace ombrel
