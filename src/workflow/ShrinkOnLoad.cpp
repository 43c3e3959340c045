#include "workflow/ShrinkOnLoad.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <new>

#include "image/Dib.h"
#include "image/Orientation.h"
#include "image/ParallelTasks.h"
#include "jpeg/JpegCodec.h"
#include "resample/SmoothFollower.h"
#include "workflow/ReadPicture.h"

namespace ombrel {
namespace {

// How one axis of the upright picture runs in the stored one.
struct UprightAxis {
    int64_t storedSide;  // the full-size stored side it runs along
    bool reversed;       // it runs against the stored axis
};

UprightAxis uprightAxis(int32_t orientation, int32_t storedWidth, int32_t storedHeight, bool across) {
    const PixelPosition origin = storedPixelOf(orientation, storedWidth, storedHeight, 0, 0);
    const PixelPosition next = across ? storedPixelOf(orientation, storedWidth, storedHeight, 1, 0)
                                      : storedPixelOf(orientation, storedWidth, storedHeight, 0, 1);
    const bool alongStoredRows = next.y == origin.y;
    const int64_t step = alongStoredRows ? next.x - origin.x : next.y - origin.y;
    return {alongStoredRows ? storedWidth : storedHeight, step < 0};
}

// The edges `from` and `to` (full-size upright pixels) of a box along one
// axis, in scaled upright pixels: a stored full-size position s is s / N
// scaled; an axis that runs reversed counts from the other end, whose
// scaled side is rounded up, so it is offset by what that rounding adds.
struct Span {
    int64_t first;  // the whole pixels that hold it
    int64_t count;
    double start;   // the exact span, from `first`
    double length;
};

Span scaledSpan(int64_t from, int64_t to, const UprightAxis& axis, int32_t denominator) {
    const int64_t scaledSide = jpegScaledSide(static_cast<int32_t>(axis.storedSide), denominator);
    const double offset = axis.reversed ? scaledSide - static_cast<double>(axis.storedSide) / denominator : 0.0;
    const auto edge = [&](int64_t position) {
        return std::clamp(static_cast<double>(position) / denominator + offset, 0.0, static_cast<double>(scaledSide));
    };
    const double start = edge(from), end = edge(to);
    const int64_t first = std::min(static_cast<int64_t>(std::floor(start)), scaledSide - 1);
    const int64_t last = std::max(static_cast<int64_t>(std::ceil(end)), first + 1);
    return {first, last - first, start - first, std::max(end - start, 1.0 / denominator)};
}

}  // namespace

int32_t shrinkOnLoadDenominator(int64_t boxWidth, int64_t boxHeight, int32_t targetWidth, int32_t targetHeight) {
    for (const int32_t denominator : {8, 4, 2})
        if (boxWidth >= int64_t{2} * denominator * targetWidth && boxHeight >= int64_t{2} * denominator * targetHeight)
            return denominator;
    return 1;
}

ScaledShape scaledShape(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight, int32_t orientation,
                        int32_t denominator, int32_t targetWidth, int32_t targetHeight) {
    const int32_t used = shape.upright && isOrientation(orientation) ? orientation : kOrientationUpright;
    const CropBox box = boxToResample(shape, uprightSize(storedWidth, storedHeight, used, shape), targetWidth,
                                      targetHeight);
    const Span x = scaledSpan(box.left, box.left + box.width, uprightAxis(used, storedWidth, storedHeight, true),
                              denominator);
    const Span y = scaledSpan(box.top, box.top + box.height, uprightAxis(used, storedWidth, storedHeight, false),
                              denominator);
    ScaledShape scaled;
    scaled.shape.upright = shape.upright;
    scaled.shape.box = CropBox{x.first, y.first, x.count, y.count};
    scaled.shape.fit = FitMode::kStretch;  // the fit's box is in the area already
    scaled.area = SmoothArea{x.start, y.start, x.length, y.length};
    return scaled;
}

namespace {

// What is told of a part's rows as they are placed, with the area of the
// part to reduce (none: the whole part).
using PlacedRows = std::function<void(const JpegPartRows& rows, const SmoothArea* area)>;
// Where the part's rows go instead of a block (JpegDecodeChoice::rowBuffers),
// asked with the same.
using RowBuffersFor =
    std::function<std::function<uint8_t*(int32_t row)>(const JpegPartRows& rows, const SmoothArea* area)>;

// Below this many pixels in the box decoded, a second decoder's start
// and the first's passing over its rows are no longer small beside what
// it saves.
constexpr int64_t kTwoDecodersMinimumPixels = int64_t{1} << 20;

// The share of the box's rows the second decoder takes. A row passed over
// costs its entropy decoding, a share e of a decoded row's time, and the
// parts take as long when the share s, decoded, costs what the rest does,
// s passed over and 1 - s decoded: s = 1 / (2 - e). Only the box's columns
// are decoded, so e is larger than for whole rows (workflow/RowFeed.cpp):
// about two thirds for the shared photos' boxes of 1142 x 1600 rows: their
// two decoders end together at 3 / 4 (timed: at 4 / 5 the second one ends
// 1 to 3 ms after the first, at 3 / 4 within 0.5 ms, at 7 / 10 the first
// one last).
constexpr double kSecondDecoderShare = 0.75;

ReadOutcome readToShrink(CDib& picture, const std::string& path, const PictureReader& reader, int32_t width,
                         int32_t height, const PictureShape& shape, PictureShape& shapeToApply,
                         std::optional<SmoothArea>& area, const PlacedRows& placed, const RowBuffersFor& buffers,
                         bool twoDecoders) {
    shapeToApply = shape;
    area.reset();
    if (!reader.readPart) return readPicture(picture, path, reader);
    int32_t chosen = 1;
    int32_t fullWidth = 0, fullHeight = 0, fileOrientation = kOrientationUpright;
    JpegDecodeChoice scale;
    scale.scale = [&](int32_t storedWidth, int32_t storedHeight, int32_t orientation) {
        fullWidth = storedWidth;
        fullHeight = storedHeight;
        fileOrientation = orientation;
        const PictureSize upright = uprightSize(storedWidth, storedHeight, orientation, shape);
        if (checkBox(shape, upright) != ShapeOutcome::kDone) return chosen = 1;
        const CropBox box = boxToResample(shape, upright, width, height);
        return chosen = shrinkOnLoadDenominator(box.width, box.height, width, height);
    };
    // Only the box is decoded, turned upright: at full size the box that
    // shaping keeps, scaled the whole pixels that hold it.
    std::optional<ScaledShape> scaled;
    bool shaped = false;
    scale.part = [&](int32_t, int32_t, int32_t) -> std::optional<JpegPart> {
        const PictureSize upright = uprightSize(fullWidth, fullHeight, fileOrientation, shape);
        if (checkBox(shape, upright) != ShapeOutcome::kDone) return std::nullopt;
        JpegPart part;
        part.orientation = orientationToTurn(shape, fileOrientation);
        if (chosen > 1) {
            scaled = scaledShape(shape, fullWidth, fullHeight, fileOrientation, chosen, width, height);
            part.box = *scaled->shape.box;
        } else {
            part.box = boxToResample(shape, upright, width, height);
        }
        shaped = true;
        return part;
    };
    if (placed) {
        scale.partRows = [&](const JpegPartRows& rows) { placed(rows, scaled ? &scaled->area : nullptr); };
        if (buffers)
            scale.rowBuffers = [&](const JpegPartRows& rows) { return buffers(rows, scaled ? &scaled->area : nullptr); };
        if (twoDecoders)
            scale.firstRowsApart = [](const JpegPartRows& rows) {
                if (int64_t{rows.width} * rows.height < kTwoDecodersMinimumPixels) return 0;
                return static_cast<int32_t>(kSecondDecoderShare * rows.height);
            };
    }
    const ReadOutcome read = readPictureWith(picture, path, reader, &scale);
    if (read.ok() && shaped) {
        shapeToApply = shapeOfShapedPicture();
        if (scaled) area = scaled->area;
    }
    return read;
}

}  // namespace

ReadOutcome readPictureToShrink(CDib& picture, const std::string& path, const PictureReader& reader,
                                int32_t width, int32_t height, const PictureShape& shape,
                                PictureShape& shapeToApply, std::optional<SmoothArea>& area) {
    return readToShrink(picture, path, reader, width, height, shape, shapeToApply, area, nullptr, nullptr, false);
}

ReadOutcome readPictureToShrinkAndReduce(CDib& picture, const std::string& path, const PictureReader& reader,
                                         int32_t width, int32_t height, const PictureShape& shape,
                                         PictureShape& shapeToApply, std::optional<SmoothArea>& area,
                                         bool twoDecoders, bool& reduced,
                                         const std::optional<JpegSettings>& encodeAhead,
                                         std::optional<EncodedJpeg>* encoded) {
    reduced = false;
    if (encoded) encoded->reset();
    const int64_t targetBytes = CDib::BlockBytes64(width, 24, height);
    CDib::PixelBlock target;
    std::unique_ptr<SmoothFollower> follower;
    // The encode that follows the reduction, stopped with it on every path.
    TaskThread encoder;
    EncodedJpeg encodedAhead{EncodeStatus::kFailed, {}};
    struct StoppedAtExit {
        std::unique_ptr<SmoothFollower>& follower;
        TaskThread& encoder;
        ~StoppedAtExit() {
            if (!encoder.joinable()) return;
            follower->abandon();
            encoder.join();
        }
    } stopped{follower, encoder};
    bool filled = false;
    bool begun = false;
    bool rowsHeld = false;
    // The follower, and the encode that follows it, are made once, before
    // the decoders start.
    const auto begin = [&](const JpegPartRows& rows, const SmoothArea* part, FollowedRows kept) {
        begun = true;
        // A target the reduction would refuse, or memory it cannot
        // have, is left to the reduction after the read to tell.
        if (width < 1 || height < 1 || targetBytes > kMaxPixelBlockBytes) return;
        target = CDib::AllocatePixels(targetBytes, /*zeroFill=*/false);
        if (!target) return;
        try {
            follower = std::make_unique<SmoothFollower>(
                SourceRows{rows.block, rows.width, rows.height, CDib::RowBytes(rows.width, 24)},
                rows.topFirst ? RowOrder::kTopFirst : RowOrder::kBottomFirst,
                TargetRows{target.get(), width, height, CDib::RowBytes(width, 24)}, fastestSmoothColumnKernel(),
                part, rows.split, kept);
        } catch (const std::bad_alloc&) {
        }
        if (!follower || !encodeAhead || !encoded) return;
        // Without a thread, the encode is made after the reduction, as
        // without one.
        try {
            encoder.start([&, pixels = target.get()] {
                encodedAhead = encodeJpegFollowing(pixels, width, height, *encodeAhead,
                                                   [&](int32_t rows) { return follower->awaitTopRows(rows); });
            });
        } catch (const std::bad_alloc&) {
        }
    };
    // The follower holds the rows, so that no block of the whole box is
    // made: only the rows some target row still weighs are kept.
    const RowBuffersFor buffers = [&](const JpegPartRows& rows,
                                      const SmoothArea* part) -> std::function<uint8_t*(int32_t)> {
        begin(rows, part, FollowedRows::kHeld);
        if (!follower) return {};
        rowsHeld = true;
        return [held = follower.get()](int32_t row) { return held->rowToWrite(row); };
    };
    // Told from both decoders' threads where there are two.
    const PlacedRows placed = [&](const JpegPartRows& rows, const SmoothArea* part) {
        if (!begun) {
            begin(rows, part, FollowedRows::kInBlock);
            return;
        }
        if (!follower) return;
        if (!rows.ended) {
            follower->rowsCame(rows.placed);
            if (rows.split > 0) follower->laterRowsCame(rows.split + rows.restPlaced);
        } else if (rows.placed == rows.height) {
            follower->finish();
            filled = true;
        } else {
            follower->abandon();
        }
        if (rows.ended && encoder.joinable()) encoder.join();
    };
    const ReadOutcome read =
        readToShrink(picture, path, reader, width, height, shape, shapeToApply, area, placed, buffers, twoDecoders);
    // With the rows held, the record read only describes the box.
    if (read.ok() && filled && (picture.IsValid() || rowsHeld) && picture.GetBitCount() == 24) {
        picture.TakeResampledPixels(std::move(target), targetBytes, width, height, 24);
        reduced = true;
        if (encoded && encodedAhead.status == EncodeStatus::kDone) *encoded = std::move(encodedAhead);
    }
    return read;
}

}  // namespace ombrel
