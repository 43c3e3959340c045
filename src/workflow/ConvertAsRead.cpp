#include "workflow/ConvertAsRead.h"

#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "image/RowPixels.h"
#include "image/RowSource.h"
#include "resample/ResamplePlan.h"
#include "resample/RowResampler.h"
#include "resample/SmoothResize.h"
#include "workflow/ReadFile.h"
#include "workflow/ReadPicture.h"

namespace ombrel {
namespace {

bool isSampledDepth(uint8_t bits) { return bits == 24 || bits == 8 || bits == 4 || bits == 1; }

// How the box's rows and columns lie in the stored picture, for the
// orientations that keep rows rows (1 to 4).
struct StoredBox {
    int32_t firstRow;     // the stored rows the box covers, top row first
    int32_t rowCount;
    int64_t firstColumn;  // the stored columns it covers
    int64_t columnCount;
    bool mirrored;        // box column 0 is the last of them (2, 3)
    RowOrder order;       // how the box's memory rows come as the stored rows do
};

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

// The rows: stored rows outside the box are decoded and passed over, the
// box's are put in the resampler's buffers, and after the last row the
// source must say the data ended as it must.
class RowFeed {
public:
    RowFeed(RowSource& rows, const CDib& header, const StoredBox& box, uint8_t depth)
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

    size_t slotBytes() const { return slotBytes_; }
    size_t rowOffset() const { return rowOffset_; }

    // false: the rows could not be read (rows_.failure() says why).
    bool run(RowResampler& resampler) {
        const int32_t storedHeight = header_.GetHeight();
        for (int32_t y = 0; y < storedHeight; ++y) {
            const bool inBox = y >= box_.firstRow && y < box_.firstRow + box_.rowCount;
            if (!inBox || !resampler.wantsNextRow()) {
                if (!rows_.readRow(nullptr)) return false;
                if (inBox) resampler.rowDone();
                continue;
            }
            if (!readInto(resampler.nextRow())) return false;
            resampler.rowDone();
        }
        return rows_.finish();
    }

private:
    bool readInto(uint8_t* slot) {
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

    RowSource& rows_;
    const CDib& header_;
    const StoredBox& box_;
    uint8_t storedBits_;
    uint8_t depth_;
    bool direct_ = false;
    size_t slotBytes_ = 0;
    size_t rowOffset_ = 0;
    size_t boxRowBytes_ = 0;
    std::vector<uint8_t> staged_;  // a stored row
    std::vector<uint8_t> boxRow_;  // the box's columns of it, before a new depth
};

AsReadOutcome notRead(const ReadOutcome& read) {
    AsReadOutcome outcome;
    outcome.step = AsReadStep::kNotRead;
    outcome.read = read;
    return outcome;
}

}  // namespace

AsReadOutcome convertAsRead(CDib& picture, const std::string& path, const PictureReader& reader,
                            const PictureShape& shape, int32_t width, int32_t height, int method) {
    AsReadOutcome outcome;
    if (!reader.openRows) return outcome;
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    if (!opened.ok()) return notRead(opened);
    std::unique_ptr<RowSource> rows;
    const ReadOutcome read = reader.openRows(picture, file, rows);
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
        RowFeed feed(*rows, picture, stored, conversion.depth);
        const std::unique_ptr<RowResampler> resampler =
            conversion.smooth ? std::make_unique<RowResampler>(static_cast<int32_t>(box.width),
                                                               static_cast<int32_t>(box.height), nullptr,
                                                               stored.order, targetRows, feed.slotBytes(),
                                                               feed.rowOffset())
                              : std::make_unique<RowResampler>(*conversion.plan, stored.order, targetRows,
                                                               feed.slotBytes(), feed.rowOffset());
        if (!feed.run(*resampler)) return rowsFailed();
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
