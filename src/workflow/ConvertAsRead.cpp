#include "workflow/ConvertAsRead.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "image/RowSource.h"
#include "resample/ResamplePlan.h"
#include "resample/RowResampler.h"
#include "resample/SmoothResize.h"
#include "workflow/FollowingEncode.h"
#include "workflow/ReadFile.h"
#include "workflow/ReadPicture.h"
#include "workflow/RowFeed.h"
#include "workflow/SharedBytes.h"

namespace ombrel {
namespace {

bool isSampledDepth(uint8_t bits) { return bits == 24 || bits == 8 || bits == 4 || bits == 1; }

StoredBox storedBoxOf(const CropBox& box, int32_t orientation, int32_t storedWidth, int32_t storedHeight) {
    const bool rowsFlipped = orientation == 3 || orientation == 4;
    const bool mirrored = orientation == 2 || orientation == 3;
    StoredBox stored;
    // Inside the picture: every side fits in 32 bits.
    stored.rowCount = static_cast<int32_t>(box.height);
    stored.firstRow = static_cast<int32_t>(rowsFlipped ? storedHeight - box.top - box.height : box.top);
    stored.columnCount = box.width;
    stored.firstColumn = mirrored ? storedWidth - box.left - box.width : box.left;
    stored.mirrored = mirrored;
    // Stored top row first is box top row first, unless the rows are
    // flipped: then it is the box's bottom row, its first memory row.
    stored.order = rowsFlipped ? RowOrder::kBottomFirst : RowOrder::kTopFirst;
    return stored;
}

// The conversion's resampler, as convertToTargetSize would resample the
// box; none where that would not sample it (it is then read whole).
struct Conversion {
    std::optional<ResamplePlan> plan;  // the described methods
    bool smooth = false;
    uint8_t depth = 24;  // the rows the resampler takes, and the result's
};

Conversion conversionOf(const CDib& header, const CropBox& box, int32_t width, int32_t height, int method) {
    Conversion conversion;
    if (width < 1 || height < 1) return conversion;
    const int32_t boxWidth = static_cast<int32_t>(box.width), boxHeight = static_cast<int32_t>(box.height);
    if (method == kResampleSmooth) {
        if (CDib::BlockBytes64(width, 24, height) > kMaxPixelBlockBytes ||
            CDib::BlockBytes64(boxWidth, 24, boxHeight) > kMaxPixelBlockBytes)
            return conversion;
        conversion.smooth = true;
        return conversion;
    }
    // A depth the resampler does not take is brought to 24 bits first.
    conversion.depth = isSampledDepth(header.GetBitCount()) ? header.GetBitCount() : 24;
    const ResamplePlan plan = planResample(boxWidth, boxHeight, conversion.depth, width, height, method);
    if (plan.step == ResampleStep::kSample) conversion.plan = plan;
    return conversion;
}

// The rows of a picture opened by its reader, and where they go.
struct StoredRows {
    RowSource& rows;
    const ByteSource& bytes;  // what they are read from
    const PictureReader& reader;
    const CDib& header;
    const StoredBox& box;
};

// The most parts the rows are fed in: one a core, and no more than three.
// A fourth would save a few percent more of the decoding in theory
// (workflow/RowFeed.cpp), but took longer than three at 6400 x 4000
// (hyperfine, 40 runs, load 14): its thread competes with the others.
int32_t mostParts() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 2 : static_cast<int32_t>(std::min(cores, 3u));
}

// Feeds the rows to the conversion's resampler: with `onThreads`, where it
// pays, in parts, each part's but the last from a decoder of its own,
// opened on a thread of its own (workflow/RowFeed.h); and, given `encode`,
// the JPEG made on a thread of its own as the rows are filled. Why the
// rows could not be read (a part's decoder that could not be opened as the
// first was fails the read with its reason), or nothing. Throws
// std::bad_alloc.
std::optional<ReadOutcome> feedRows(const StoredRows& stored, const Conversion& conversion, const CropBox& box,
                                    const TargetRows& target, bool onThreads, EncodeAhead* encode) {
    const auto resamplerFor = [&](const RowFeed& feed) {
        return conversion.smooth
                   ? std::make_unique<RowResampler>(static_cast<int32_t>(box.width), static_cast<int32_t>(box.height),
                                                    nullptr, stored.box.order, target, feed.slotBytes(),
                                                    feed.rowOffset())
                   : std::make_unique<RowResampler>(*conversion.plan, stored.box.order, target, feed.slotBytes(),
                                                    feed.rowOffset());
    };
    const int32_t storedHeight = stored.header.GetHeight();
    RowFeed feed(stored.rows, stored.header, stored.box, conversion.depth);
    const std::unique_ptr<RowResampler> resampler = resamplerFor(feed);
    const int32_t parts = onThreads ? partsThatPay(stored.rows, stored.header, *resampler, mostParts()) : 1;
    const std::vector<int32_t> boundaries = partBoundaries(*resampler, stored.box, stored.header.GetWidth(), storedHeight, parts);

    // The first parts, each from a decoder of its own, opened as the first
    // was on the part's thread; the last part is the first decoder's.
    struct OtherPart {
        ReadOutcome opened;
        std::unique_ptr<RowSource> rows;
        std::unique_ptr<RowFeed> feed;
        std::unique_ptr<RowResampler> resampler;
    };
    std::vector<OtherPart> others(boundaries.size());
    std::vector<FeedPart> feedParts(boundaries.size() + 1);
    std::optional<FollowingEncode> following;
    const auto tellFilled = [&following](RowFeed& partFeed, size_t part) {
        if (following)
            partFeed.tellFilled([&following, part](int32_t filledEnd) { following->filled(part, filledEnd); });
    };
    for (size_t i = 0; i < others.size(); ++i)
        feedParts[i].make = [&, i](FeedPart& part) {
            OtherPart& other = others[i];
            CDib header;
            other.opened = stored.reader.openRows(header, stored.bytes, other.rows);
            // The same bytes: rows read otherwise are the file's change.
            if (other.opened.ok() && (!other.rows || header.GetWidth() != stored.header.GetWidth() ||
                                      header.GetHeight() != storedHeight))
                other.opened = ReadOutcome::failed(ReadStatus::kDamaged);
            if (!other.opened.ok()) return false;
            other.feed = std::make_unique<RowFeed>(*other.rows, stored.header, stored.box, conversion.depth);
            other.resampler = resamplerFor(*other.feed);
            tellFilled(*other.feed, i);
            part.feed = other.feed.get();
            part.resampler = other.resampler.get();
            return true;
        };
    feedParts.back().feed = &feed;
    feedParts.back().resampler = resampler.get();
    // The encode's thread starts after the parts' threads, on the last
    // part's.
    feedParts.back().make = [&following](FeedPart&) {
        if (following) following->start();
        return true;
    };

    // The encode follows the steps where they fill the target top row first.
    if (encode && stored.box.order == RowOrder::kTopFirst && conversion.depth == 24) {
        std::vector<int32_t> ends = boundaries;
        ends.push_back(resampler->stepCount());
        following.emplace(target, encode->settings, std::move(ends));
        tellFilled(feed, boundaries.size());
    }
    PartsRead read;
    if (boundaries.empty()) {
        if (following) following->start();
        read.done = feed.run(*resampler);
    } else {
        read = feedInParts(feedParts, boundaries);
    }
    if (following) encode->encoded = following->finish(read.done);
    if (read.done) return std::nullopt;
    if (read.failed == others.size()) return stored.rows.failure();
    const OtherPart& failed = others[read.failed];
    return failed.feed ? failed.rows->failure() : failed.opened;
}

AsReadOutcome notRead(const ReadOutcome& read) {
    AsReadOutcome outcome;
    outcome.step = AsReadStep::kNotRead;
    outcome.read = read;
    return outcome;
}

}  // namespace

AsReadOutcome convertAsRead(CDib& picture, const std::string& path, const PictureReader& reader,
                            const PictureShape& shape, int32_t width, int32_t height, int method, bool onThreads,
                            EncodeAhead* encode) {
    AsReadOutcome outcome;
    if (!reader.openRows) return outcome;
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    if (!opened.ok()) return notRead(opened);
    // Two decoders may read the bytes at once.
    const SharedBytes bytes(file);
    std::unique_ptr<RowSource> rows;
    const ReadOutcome read = reader.openRows(picture, bytes, rows);
    if (!read.ok()) return notRead(judgeRefusal(read, file, reader));
    // A picture its reader gives whole only; or one without pixels (a BMP
    // may claim 2^31 rows of none), which the conversion refuses as a whole
    // read's.
    if (!rows || picture.GetWidth() < 1 || picture.GetHeight() < 1) {
        picture.Clear();
        return outcome;
    }
    const auto rowsFailed = [&] {
        picture.Clear();
        return notRead(judgeRefusal(rows->failure(), file, reader));
    };

    const int32_t orientation =
        shape.upright && isOrientation(picture.GetOrientation()) ? picture.GetOrientation() : kOrientationUpright;
    const PictureSize upright = uprightSize(picture.GetWidth(), picture.GetHeight(), orientation, shape);
    const ShapeOutcome fits = checkBox(shape, upright);
    if (fits != ShapeOutcome::kDone) {
        // Told as a whole read tells it: a damaged file as damaged first.
        for (int32_t y = 0; y < picture.GetHeight(); ++y)
            if (!rows->readRow(nullptr)) return rowsFailed();
        if (!rows->finish()) return rowsFailed();
        outcome.step = AsReadStep::kNotShaped;
        outcome.shape = fits;
        return outcome;
    }
    // A quarter turn makes rows of stored columns.
    const CropBox box = boxToResample(shape, upright, width, height);
    const Conversion conversion = conversionOf(picture, box, width, height, method);
    if (orientationSwapsSides(orientation) || (!conversion.plan && !conversion.smooth)) {
        picture.Clear();
        return outcome;
    }

    const StoredBox stored = storedBoxOf(box, orientation, picture.GetWidth(), picture.GetHeight());
    const int64_t targetBytes = CDib::BlockBytes64(width, conversion.depth, height);
    CDib::PixelBlock target = CDib::AllocatePixels(targetBytes, /*zeroFill=*/false);
    outcome.step = AsReadStep::kNotConverted;
    outcome.convert = ConvertOutcome::kOutOfMemory;
    if (!target) return outcome;
    const TargetRows targetRows{target.get(), width, height, CDib::RowBytes(width, conversion.depth)};
    try {
        const std::optional<ReadOutcome> failed =
            feedRows({*rows, bytes, reader, picture, stored}, conversion, box, targetRows, onThreads, encode);
        if (failed) {
            picture.Clear();
            return notRead(judgeRefusal(*failed, file, reader));
        }
    } catch (const std::bad_alloc&) {
        return outcome;
    }
    picture.TakeResampledPixels(std::move(target), targetBytes, width, height, conversion.depth);
    // As the turn leaves a record it turned.
    if (orientation != kOrientationUpright) picture.SetOrientation(kOrientationUpright);
    outcome.step = AsReadStep::kDone;
    outcome.convert = ConvertOutcome::kDone;
    return outcome;
}

}  // namespace ombrel
