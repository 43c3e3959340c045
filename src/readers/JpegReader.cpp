// readJpeg: a JPEG file into the record as a 24-bit picture, every row of
// it or only the rows asked for, or only a box of it turned upright, at its
// size or scaled down, through the codec seam (jpeg/JpegCodec.h); and
// openJpegRows: its rows one at a time. The file is decoded into a new block
// while the record still holds its earlier picture; the record takes the
// outcome through its one operation for decoded pictures.

#include <algorithm>
#include <atomic>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "image/Orientation.h"
#include "image/ParallelTasks.h"
#include "image/RowSource.h"
#include "jpeg/ExifLibrary.h"
#include "jpeg/JpegCodec.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"

namespace ombrel {
namespace {

// Why the header could not be had: no header read (a JPEG file cut short
// there, or no JPEG file at all, which the codec does not tell apart), or
// an EXIF block that libexif could not be had to read.
ReadOutcome outcomeOfHeader(int32_t result) {
    if (result == kJpegExifNotRead) return exifLibrary().failure.refusal(UnsupportedVariant::kExifLibraryMissing);
    return ReadOutcome::refused(ReadStatus::kDamaged, RefusedAt::kHeader);
}

// Why a decode of a picture of width x height (as stored, whatever part or
// scale of it was asked for) failed past the header.
ReadOutcome outcomeOfDecode(int32_t result, int64_t width, int64_t height) {
    switch (result) {
        case kJpegUnsupported: return ReadOutcome::unsupported(UnsupportedVariant::kCmyk);
        case kJpegOutOfMemory: return ReadOutcome::outOfMemory(width, height);
        default: return ReadOutcome::failed(ReadStatus::kDamaged);
    }
}

// Where each row of a part goes when no block holds them all
// (JpegDecodeChoice::rowBuffers).
using RowBuffers = std::function<uint8_t*(int32_t row)>;

// Where a part's pixels go: the stored region that holds the upright box,
// and each stored pixel's place in the box's block, or with row buffers
// (for a turn that keeps rows rows) in its row's buffer.
class PartPlacement {
public:
    PartPlacement(const JpegPart& part, int32_t storedWidth, int32_t storedHeight)
        : part_(part), storedWidth_(storedWidth), storedHeight_(storedHeight),
          stride_(static_cast<size_t>(CDib::RowBytes64(static_cast<int32_t>(part.box.width), 24))) {
        const CropBox& box = part.box;
        const PixelPosition a = storedPixelOf(part.orientation, storedWidth, storedHeight, box.left, box.top);
        const PixelPosition b = storedPixelOf(part.orientation, storedWidth, storedHeight, box.left + box.width - 1,
                                              box.top + box.height - 1);
        region_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1};
    }

    // Where the pixels go: the block, or the row buffers.
    void placeIn(uint8_t* block) { block_ = block; }
    void placeIn(const RowBuffers* buffers) { buffers_ = buffers; }
    // Some row had no buffer, and was not placed.
    bool rowLost() const { return rowLost_.load(); }

    // The region of the picture as stored, top-down.
    const CropBox& region() const { return region_; }

    // For the codec: whether each region row is needed. A stored row holds
    // one upright row where the turn keeps rows rows; where it makes them
    // columns, every stored row holds a pixel of every upright row.
    std::vector<bool> regionRowsWanted() const {
        if (part_.rows.empty() || orientationSwapsSides(part_.orientation)) return {};
        std::vector<bool> wanted(static_cast<size_t>(region_.height));
        for (int64_t r = 0; r < region_.height; ++r)
            wanted[static_cast<size_t>(r)] = part_.rows[static_cast<size_t>(memoryRowOf(region_.left, region_.top + r))];
        return wanted;
    }

    // For a turn that keeps rows rows: whether the region's first row is
    // the box's top row (its last memory row), the rows then coming down.
    bool rowsComeTopFirst() const { return memoryRowOf(region_.left, region_.top) == part_.box.height - 1; }

    // Puts region row `row` (its pixels as the codec gives them) in place;
    // false when it, or a row before it on any thread, had no buffer: the
    // rows from it on are then not in place.
    bool place(int32_t row, const uint8_t* pixels) const {
        const int64_t y = region_.top + row;
        const PixelPosition first = upright(region_.left, y);
        const int64_t count = region_.width;
        if (!orientationSwapsSides(part_.orientation)) {
            // One upright row, forwards or mirrored.
            const int64_t m = memoryRowOf(region_.left, y);
            if (!part_.rows.empty() && !part_.rows[static_cast<size_t>(m)]) return !rowLost();
            uint8_t* to = buffers_ ? (*buffers_)(static_cast<int32_t>(m)) : block_ + static_cast<size_t>(m) * stride_;
            if (!to) rowLost_.store(true);
            if (rowLost()) return false;
            uint8_t* out = to + 3 * static_cast<size_t>(first.x - part_.box.left);
            if (count == 1 || upright(region_.left + 1, y).x > first.x) {
                std::memcpy(out, pixels, 3 * static_cast<size_t>(count));
            } else {
                for (int64_t i = 0; i < count; ++i) std::memcpy(out - 3 * i, pixels + 3 * i, 3);
            }
            return true;
        }
        // One upright column, downwards or upwards.
        const int64_t step = count == 1 ? 1 : upright(region_.left + 1, y).y - first.y;
        const size_t column = 3 * static_cast<size_t>(first.x - part_.box.left);
        for (int64_t i = 0; i < count; ++i) {
            const int64_t m = part_.box.height - 1 - (first.y + i * step - part_.box.top);
            if (!part_.rows.empty() && !part_.rows[static_cast<size_t>(m)]) continue;
            std::memcpy(block_ + static_cast<size_t>(m) * stride_ + column, pixels + 3 * i, 3);
        }
        return true;
    }

private:
    PixelPosition upright(int64_t x, int64_t y) const {
        const bool swap = orientationSwapsSides(part_.orientation);
        return storedPixelOf(inverseOrientation(part_.orientation), swap ? storedHeight_ : storedWidth_,
                             swap ? storedWidth_ : storedHeight_, x, y);
    }
    // The block's memory row of stored pixel (x, y); rows run bottom-up.
    int64_t memoryRowOf(int64_t x, int64_t y) const {
        return part_.box.height - 1 - (upright(x, y).y - part_.box.top);
    }

    const JpegPart& part_;
    int32_t storedWidth_;
    int32_t storedHeight_;
    uint8_t* block_ = nullptr;
    const RowBuffers* buffers_ = nullptr;
    mutable std::atomic<bool> rowLost_{false};  // set from either decoder's thread
    size_t stride_;
    CropBox region_;
};

bool partFits(const JpegPart& part, int32_t storedWidth, int32_t storedHeight) {
    if (!isOrientation(part.orientation)) return false;
    const bool swap = orientationSwapsSides(part.orientation);
    return fitOfBox(part.box, swap ? storedHeight : storedWidth, swap ? storedWidth : storedHeight) ==
               CropBoxFit::kInside &&
           (part.rows.empty() || static_cast<int64_t>(part.rows.size()) == part.box.height);
}

// The region's rows in two parts (JpegDecodeChoice::firstRowsApart): a
// second decoder of the same bytes decodes the first `rows.split` region
// rows and stops, while `props`' decoder passes over them and decodes the
// rest to the end of the data. Each places its own rows, so no row is
// written twice, and the rows are told from both threads as they are
// placed. The rest's failure is the read's: it read every byte.
int32_t decodeInTwoParts(const ByteSource& bytes, JpegProperties& props, const PartPlacement& placement,
                         const JpegPartRows& rows, const std::function<void(const JpegPartRows& rows)>& told) {
    const int32_t split = rows.split;
    const size_t regionRows = static_cast<size_t>(props.jpegRegionHeight);
    std::vector<bool> topWanted(regionRows), restWanted(regionRows);
    for (size_t r = 0; r < regionRows; ++r) {
        const bool wanted = props.jpegRegionRowsWanted == nullptr || (*props.jpegRegionRowsWanted)[r];
        topWanted[r] = wanted && r < static_cast<size_t>(split);
        restWanted[r] = wanted && r >= static_cast<size_t>(split);
    }
    std::atomic<int32_t> topPlaced{0}, restPlaced{0};
    const auto tell = [&] {
        JpegPartRows now = rows;
        now.restPlaced = restPlaced.load();
        const int32_t top = topPlaced.load();
        now.placed = top < split ? top : split + now.restPlaced;
        told(now);
    };
    props.jpegRegionRowsWanted = &restWanted;
    props.jpegRegionRow = [&](int32_t row, const uint8_t* pixels) {
        if (!placement.place(row, pixels)) return;
        restPlaced.store(row + 1 - split);
        tell();
    };
    int32_t topResult = kJpegOk, restResult = kJpegOk;
    const auto decodeTop = [&] {
        JpegProperties top;
        JpegSession session(top);
        topResult = jpegInitialise(top);
        if (topResult != kJpegOk) return;
        top.jpegSource = &bytes;
        topResult = jpegRead(top, JpegRead::Params);
        if (topResult != kJpegOk) return;
        // No buffer is written: the rows go to the placement.
        top.dibChannels = props.dibChannels;
        top.jpegColor = props.jpegColor;
        top.dibColor = props.dibColor;
        top.jpegScaleDenom = props.jpegScaleDenom;
        top.jpegRegionLeft = props.jpegRegionLeft;
        top.jpegRegionTop = props.jpegRegionTop;
        top.jpegRegionWidth = props.jpegRegionWidth;
        top.jpegRegionHeight = props.jpegRegionHeight;
        top.jpegRegionRowsWanted = &topWanted;
        top.jpegRegionStopsEarly = true;
        top.jpegRegionRow = [&](int32_t row, const uint8_t* pixels) {
            if (!placement.place(row, pixels)) return;
            topPlaced.store(row + 1);
            tell();
        };
        topResult = jpegRead(top, JpegRead::WholeImage);
        if (topResult != kJpegOk || placement.rowLost()) return;
        // Its rows not wanted count as in place.
        topPlaced.store(split);
        tell();
    };
    runTasks(2, 2, [&](size_t task) {
        if (task == 0)
            decodeTop();
        else
            restResult = jpegRead(props, JpegRead::WholeImage);
    });
    if (restResult != kJpegOk) return restResult;
    // A header the second decoder could not read is the bytes' damage.
    return topResult == kJpegNotJpeg ? kJpegCorrupt : topResult;
}

// Decodes the bytes; `outcome` is set to what the read came to, and
// `rowsHeld` to whether the rows went to the choice's row buffers (the
// picture decoded then has no block).
CDib::DecodedPicture decodeBytes(const ByteSource& bytes, const JpegDecodeChoice& choice, ReadOutcome& outcome,
                                 bool& rowsHeld) {
    rowsHeld = false;
    CDib::DecodedPicture decoded;
    JpegProperties props;
    JpegSession session(props);

    decoded.result = jpegInitialise(props);
    if (decoded.result != kJpegOk) {
        outcome = ReadOutcome::refused(ReadStatus::kOutOfMemory, RefusedAt::kDecoderSetup);
        return decoded;
    }
    props.jpegSource = &bytes;
    decoded.result = jpegRead(props, JpegRead::Params);
    if (decoded.result != kJpegOk) {
        outcome = outcomeOfHeader(decoded.result);
        return decoded;
    }

    if (choice.scale) {
        const int32_t denominator = choice.scale(props.jpegWidth, props.jpegHeight, props.jpegOrientation);
        props.jpegScaleDenom = isJpegScaleDenom(denominator) ? denominator : 1;
    }
    const int32_t scaledWidth = jpegScaledSide(props.jpegWidth, props.jpegScaleDenom);
    const int32_t scaledHeight = jpegScaledSide(props.jpegHeight, props.jpegScaleDenom);
    std::optional<JpegPart> part;
    if (choice.part) part = choice.part(scaledWidth, scaledHeight, props.jpegOrientation);
    if (part && !partFits(*part, scaledWidth, scaledHeight)) part.reset();
    // Inside the picture, so both sides fit in 32 bits.
    const int32_t width = part ? static_cast<int32_t>(part->box.width) : scaledWidth;
    const int32_t height = part ? static_cast<int32_t>(part->box.height) : scaledHeight;
    // Three bytes a pixel and four to spare in each row, room for its
    // padding; a part's block is the one CDib::TurnAndCropTo would make of
    // it. The codec writes only the pixels, so the block starts zeroed:
    // the padding is zero as every row's must be, and no byte is left unset.
    const int64_t blockBytes = part ? CDib::BlockBytes64(width, 24, height) : (3 * int64_t{width} + 4) * height;
    // Rows left out keep the block's zeros, like every row's padding. When
    // most rows are left out, small pages keep them from costing memory.
    std::vector<bool> wanted;
    if (part)
        wanted = part->rows;
    else if (choice.rowsWanted)
        wanted = choice.rowsWanted(width, height, props.jpegOrientation);
    const int64_t rowsDecoded = wanted.empty() ? height : std::count(wanted.begin(), wanted.end(), true);
    const bool sparse = 2 * rowsDecoded < height;
    if (blockBytes > kMaxPixelBlockBytes) {
        outcome = ReadOutcome::tooLarge(width, height, blockBytes);
        return decoded;  // the result stays the header's success
    }
    reserveForDecoding(blockBytes);

    std::optional<PartPlacement> placement;
    if (part) placement.emplace(*part, scaledWidth, scaledHeight);
    // Rows kept rows come one a region row, in the region's order: the
    // part's top row first unless the turn flips them.
    std::optional<JpegPartRows> told;
    bool twoParts = false;
    RowBuffers buffers;
    if (part && choice.partRows && !orientationSwapsSides(part->orientation)) {
        told = JpegPartRows{nullptr, width, height, placement->rowsComeTopFirst(), 0, false};
        const int32_t apart = choice.firstRowsApart ? choice.firstRowsApart(*told) : 0;
        twoParts = apart > 0 && apart < height && jpegRegionPassesRowsCheaply(props);
        if (twoParts) told->split = apart;
        if (choice.rowBuffers && part->rows.empty()) buffers = choice.rowBuffers(*told);
    }
    CDib::PixelBlock block;
    if (buffers) {
        placement->placeIn(&buffers);
        rowsHeld = true;
    } else {
        block = CDib::AllocatePixels(blockBytes, /*zeroFill=*/true, sparse);
        if (!block) {
            outcome = ReadOutcome::outOfMemory(props.jpegWidth, props.jpegHeight);
            return decoded;
        }
        if (placement) placement->placeIn(block.get());
        if (told) told->block = block.get();
    }

    describeDibBuffer(props, block.get(), width, height);
    switch (props.jpegChannels) {
        case 1: props.jpegColor = kJpegColorGray; break;
        case 3: props.jpegColor = kJpegColorYcbcr; break;
        default:
            props.jpegColor = kColorOther;
            props.dibColor = kColorOther;
            break;
    }
    std::vector<bool> regionRows;
    if (part) {
        const CropBox& region = placement->region();
        props.jpegRegionLeft = static_cast<int32_t>(region.left);
        props.jpegRegionTop = static_cast<int32_t>(region.top);
        props.jpegRegionWidth = static_cast<int32_t>(region.width);
        props.jpegRegionHeight = static_cast<int32_t>(region.height);
        regionRows = placement->regionRowsWanted();
        if (!regionRows.empty()) props.jpegRegionRowsWanted = &regionRows;
        props.jpegRegionRow = [&](int32_t row, const uint8_t* pixels) { placement->place(row, pixels); };
    } else if (choice.rowsWanted) {
        props.dibRowsWanted = &wanted;
    }
    if (told) {
        choice.partRows(*told);
        if (twoParts) {
            decoded.result = decodeInTwoParts(bytes, props, *placement, *told, choice.partRows);
        } else {
            props.jpegRegionRow = [&](int32_t row, const uint8_t* pixels) {
                if (!placement->place(row, pixels)) return;
                told->placed = told->restPlaced = row + 1;
                choice.partRows(*told);
            };
            decoded.result = jpegRead(props, JpegRead::WholeImage);
        }
        // A row without a buffer fails the read as a block not had does.
        if (decoded.result == kJpegOk && placement->rowLost()) decoded.result = kJpegOutOfMemory;
        if (decoded.result == kJpegOk) {
            told->placed = height;
            told->restPlaced = height - told->split;
        }
        told->ended = true;
        choice.partRows(*told);
    } else {
        decoded.result = jpegRead(props, JpegRead::WholeImage);
    }
    // Damaged or unsupported image data: the new block goes.
    if (decoded.result != kJpegOk) {
        outcome = outcomeOfDecode(decoded.result, props.jpegWidth, props.jpegHeight);
        return decoded;
    }
    decoded.block = std::move(block);
    decoded.blockBytes = blockBytes;
    decoded.width = width;
    decoded.height = height;
    decoded.orientation = part && part->orientation != kOrientationUpright ? kOrientationUpright : props.jpegOrientation;
    return decoded;
}

// The rows one at a time, top row first, in the record's layout.
class JpegRows : public RowSource {
public:
    JpegRows(std::unique_ptr<JpegProperties> props, int32_t width, int32_t height)
        : props_(std::move(props)), width_(width), height_(height), pixelBytes_(3 * static_cast<size_t>(width)),
          rowBytes_(CDib::RowBytes(width, 24)) {}

    bool readRow(uint8_t* row) override {
        if (result_ != kJpegOk) return false;
        result_ = jpegReadRow(*props_, row);
        if (result_ != kJpegOk) return false;
        if (row) std::memset(row + pixelBytes_, 0, rowBytes_ - pixelBytes_);
        return true;
    }

    bool finish() override {
        if (result_ != kJpegOk) return false;
        result_ = jpegFinishRows(*props_);
        return result_ == kJpegOk;
    }

    bool passesRowsCheaply() const override { return jpegPassesRowsCheaply(*props_); }

    ReadOutcome failure() const override { return outcomeOfDecode(result_, width_, height_); }

private:
    std::unique_ptr<JpegProperties> props_;  // its codec state goes with it
    int32_t width_;
    int32_t height_;
    size_t pixelBytes_;
    size_t rowBytes_;
    int32_t result_ = kJpegOk;
};

ReadOutcome openJpegRowsIn(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    auto props = std::make_unique<JpegProperties>();
    if (jpegInitialise(*props) != kJpegOk) return ReadOutcome::refused(ReadStatus::kOutOfMemory, RefusedAt::kDecoderSetup);
    props->jpegSource = &bytes;
    const int32_t header = jpegRead(*props, JpegRead::Params);
    if (header != kJpegOk) return outcomeOfHeader(header);
    const int32_t width = props->jpegWidth, height = props->jpegHeight;
    // Judged as the whole read judges the block it would make.
    const int64_t blockBytes = (3 * int64_t{width} + 4) * height;
    if (blockBytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(width, height, blockBytes);
    props->jpegColor = props->jpegChannels == 1 ? kJpegColorGray : props->jpegChannels == 3 ? kJpegColorYcbcr : kColorOther;
    props->dibColor = props->jpegColor == kColorOther ? kColorOther : kDibColorBgr;
    props->dibChannels = 3;
    props->dibWidth = width;
    props->dibHeight = 1;
    const int32_t started = jpegRead(*props, JpegRead::Rows);
    if (started != kJpegOk) return outcomeOfDecode(started, width, height);
    picture.DescribeDecodedPicture(width, height, props->jpegOrientation);
    rows = std::make_unique<JpegRows>(std::move(props), width, height);
    return ReadOutcome::done();
}

}  // namespace

ReadOutcome openJpegRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    return openRows(openJpegRowsIn, picture, bytes, rows);
}

ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes, const JpegDecodeChoice& choice) {
    ReadOutcome outcome;
    bool rowsHeld = false;
    CDib::DecodedPicture decoded = decodeBytes(bytes, choice, outcome, rowsHeld);  // the codec is freed here
    if (rowsHeld && decoded.result == kJpegOk && outcome.ok()) {
        // The rows were for the work that followed them: the part is only
        // described.
        picture.Clear();
        picture.DescribeDecodedPicture(decoded.width, decoded.height, decoded.orientation);
        return outcome;
    }
    picture.TakeDecodedPicture(std::move(decoded));
    return outcome;
}

ReadOutcome readJpeg(CDib& picture, const ByteSource& bytes) { return readJpeg(picture, bytes, JpegDecodeChoice()); }

}  // namespace ombrel
