#include "workflow/ConvertJob.h"

#include <optional>
#include <utility>

#include "resample/SmoothResize.h"
#include "workflow/ConvertAsRead.h"
#include "workflow/ConvertKept.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegBytes.h"
#include "workflow/OutcomeMessages.h"
#include "workflow/ReaderTable.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShrinkOnLoad.h"

namespace ombrel {
namespace {

ConvertResult failed(JobStatus status, Message message) {
    ConvertResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

// Whether the shape turns or cuts anything; a shape that does neither is
// not applied at all, so a picture given is converted exactly as it is.
bool shapesAnything(const PictureShape& shape) {
    return shape.upright || shape.box || shape.fit != FitMode::kStretch;
}

ConvertResult shapeFailure(ShapeOutcome outcome, const CDib& picture, const ConvertRequest& request) {
    switch (outcome) {
        case ShapeOutcome::kBoxEmpty: {
            Message empty{MessageId::kCliCropEmpty};
            empty.text = request.boxText;
            return failed(JobStatus::kBoxEmpty, empty);
        }
        case ShapeOutcome::kBoxOutside: {
            // The upright size: the record is still as stored.
            const PictureSize upright =
                uprightSize(picture.GetWidth(), picture.GetHeight(), picture.GetOrientation(), request.shape);
            Message outside{MessageId::kCliCropOutside};
            outside.text = request.boxText;
            outside.number = upright.width;
            outside.number2 = upright.height;
            return failed(JobStatus::kBoxOutside, outside);
        }
        case ShapeOutcome::kOutOfMemory:
            return failed(JobStatus::kOutOfMemory, describeOutOfMemory(picture.GetWidth(), picture.GetHeight()));
        case ShapeOutcome::kNotPicture:
        case ShapeOutcome::kDone:
            break;
    }
    return failed(JobStatus::kNotPicture,
                  describeConvert(ConvertOutcome::kNotConvertible, picture, request.width, request.height));
}

JobStatus statusOf(ConvertOutcome outcome) {
    switch (outcome) {
        case ConvertOutcome::kDone: return JobStatus::kDone;
        case ConvertOutcome::kNotConvertible: return JobStatus::kNotPicture;
        case ConvertOutcome::kOutOfMemory: return JobStatus::kOutOfMemory;
        case ConvertOutcome::kTooLarge: return JobStatus::kTargetTooLarge;
        case ConvertOutcome::kPictureLost: return JobStatus::kPictureLost;
    }
    return JobStatus::kOutOfMemory;
}

// What converting the picture as its rows are read came to; nullopt when
// the picture is to be read whole. With threads to spare, the picture's
// first encode follows its rows, and is `encodedAhead` once it is made.
std::optional<ConvertResult> convertedAsRead(const ConvertRequest& request, const PictureReader& reader,
                                             ConvertResult& result, std::optional<EncodedJpeg>& encodedAhead) {
    std::optional<EncodeAhead> encode;
    if (request.read.twoThreads && request.jpegStep != JpegStep::kNone)
        encode = EncodeAhead{firstEncodeSettings(request.jpeg), std::nullopt};
    const AsReadOutcome asRead = convertAsRead(*result.picture, request.file, reader, request.shape,
                                               request.width, request.height, request.method,
                                               request.read.twoThreads, encode ? &*encode : nullptr);
    switch (asRead.step) {
        case AsReadStep::kDone:
            if (encode) encodedAhead = std::move(encode->encoded);
            return std::move(result);
        case AsReadStep::kWhole: return std::nullopt;
        case AsReadStep::kNotRead: return failed(JobStatus::kNotRead, describeRead(asRead.read, reader));
        case AsReadStep::kNotShaped: return shapeFailure(asRead.shape, *result.picture, request);
        case AsReadStep::kNotConverted: break;
    }
    ConvertResult notConverted;
    notConverted.status = statusOf(asRead.convert);
    notConverted.message = describeConvert(asRead.convert, *result.picture, request.width, request.height);
    return notConverted;
}

// Reads the request's file into a new picture, or says why not;
// `shape` is what to turn and cut of the picture read, `area` the part of
// it to reduce. `converted`: the picture was converted as it was read (a
// reader that gives rows, or a JPEG's box reduced as it was decoded), and
// is the job's result as it stands.
ConvertResult readSource(const ConvertRequest& request, PictureShape& shape, std::optional<SmoothArea>& area,
                         bool& converted, std::optional<EncodedJpeg>& encodedAhead) {
    // By content, whatever the name: a PNG saved as photo.jpg is read.
    const ContentKind kind = readerForContent(request.file);
    if (!kind.opened.ok()) return failed(JobStatus::kNotRead, describeUnopenable(kind.opened));
    // Said as it is: "not a JPEG file" would send the user looking for
    // what is wrong with the picture, when nothing is in the file at all.
    if (kind.empty) return failed(JobStatus::kNotRead, {MessageId::kEmptyFile});
    if (!kind.reader) return failed(JobStatus::kNotRead, describeUnreadKind(request.shownName));
    ConvertResult result;
    result.picture = std::make_unique<CDib>();
    // A smooth reduction of a JPEG decodes scaled where it can, and only the
    // box: not a row at a time.
    const bool decodesScaled = request.method == kResampleSmooth && kind.reader->readPart;
    if (request.read.sampledRowsOnly && kind.reader->openRows && !decodesScaled) {
        std::optional<ConvertResult> asRead = convertedAsRead(request, *kind.reader, result, encodedAhead);
        if (asRead) {
            converted = asRead->ok();
            return std::move(*asRead);
        }
    }
    // Turning a picture upright and cutting its box come before the
    // conversion, and decide which rows of a JPEG it reads.
    shape = request.shape;
    const bool shrink = request.method == kResampleSmooth && request.read.shrinkOnLoad;
    // With a thread to spare, the reduction follows the decode, and the
    // first encode follows the reduction.
    const std::optional<JpegSettings> encodeAhead =
        request.jpegStep == JpegStep::kNone ? std::nullopt : firstEncodeOf(request.jpeg);
    const ReadOutcome read =
        shrink && request.threads > 1
            ? readPictureToShrinkAndReduce(*result.picture, request.file, *kind.reader, request.width,
                                           request.height, request.shape, shape, area, request.read.twoThreads,
                                           converted, encodeAhead, &encodedAhead)
        : shrink ? readPictureToShrink(*result.picture, request.file, *kind.reader, request.width, request.height,
                                       request.shape, shape, area)
        : request.read.sampledRowsOnly
            ? readPictureToConvert(*result.picture, request.file, *kind.reader, request.width, request.height,
                                   request.method, request.shape, shape)
            : readPicture(*result.picture, request.file, *kind.reader);
    if (!read.ok()) return failed(JobStatus::kNotRead, describeRead(read, *kind.reader));
    return result;
}

// The kept picture's box reduced where it lies, or a copy of the picture
// for the steps below to shape and convert as one the job read itself.
// `converted`: the first.
ConvertResult convertKept(const ConvertRequest& request, bool& converted) {
    ConvertResult result;
    result.picture = std::make_unique<CDib>();
    const CDib& kept = *request.kept;
    if (!reducesKeptInPlace(kept, request.shape, request.method)) {
        result.picture->CopyFrom(&kept);
        if (!result.picture->IsValid())
            return failed(JobStatus::kOutOfMemory, describeOutOfMemory(kept.GetWidth(), kept.GetHeight()));
        return result;
    }
    const KeptReduction reduced =
        reduceKeptBox(kept, request.shape, request.width, request.height, request.threads, *result.picture);
    if (reduced.shape != ShapeOutcome::kDone) return shapeFailure(reduced.shape, kept, request);
    if (reduced.convert != ConvertOutcome::kDone)
        return failed(statusOf(reduced.convert), describeConvert(reduced.convert, kept, request.width, request.height));
    converted = true;
    return result;
}

}  // namespace

ConvertResult runConvertJob(const ConvertRequest& request) {
    ConvertResult result;
    PictureShape shape = request.shape;
    std::optional<SmoothArea> area;
    bool convertedAsRead = false;
    std::optional<EncodedJpeg> encodedAhead;
    if (request.kept) {
        result = convertKept(request, convertedAsRead);
        if (!result.ok()) return result;
    } else if (!request.picture) {
        result = readSource(request, shape, area, convertedAsRead, encodedAhead);
        if (!result.ok()) return result;
    }
    CDib& picture = request.picture ? *request.picture : *result.picture;

    // A picture converted as it was read is shaped and converted already.
    if (!convertedAsRead) {
        if (shapesAnything(shape)) {
            // A picture the job read itself is only converted, so it is
            // turned and cut into no more than the conversion reads; one
            // given (the window's) is shaped whole, as it is shown.
            const ShapeOutcome shaped =
                request.picture
                    ? shapePicture(picture, shape, request.width, request.height)
                    : shapePictureToConvert(picture, shape, request.width, request.height, request.method);
            if (shaped != ShapeOutcome::kDone) return shapeFailure(shaped, picture, request);
        }

        const ConvertOutcome converted =
            convertToTargetSize(picture, request.width, request.height, request.method, area ? &*area : nullptr,
                                request.threads);
        if (converted != ConvertOutcome::kDone) {
            result.status = statusOf(converted);
            result.message = describeConvert(converted, picture, request.width, request.height);
            return result;
        }
    }

    if (request.whenConverted && !request.whenConverted(picture)) {
        result.status = JobStatus::kStopped;
        return result;
    }
    if (request.jpegStep == JpegStep::kNone) return result;

    // The size is measured on the bytes in memory, the very bytes a save
    // writes.
    CDib copy;
    if (request.encodeCopy) copy.CopyFrom(&picture);
    result.jpeg = makeJpegBytes(request.encodeCopy ? copy : picture, request.jpeg, request.threads,
                                std::move(encodedAhead));
    if (result.jpeg.status == JpegBytesStatus::kCannotFit) {
        result.status = JobStatus::kCannotFit;
        result.message = describeCannotFit(request.width, request.height, result.jpeg.smallestBytes,
                                           request.jpeg.range->most, request.language);
    } else if (result.jpeg.status != JpegBytesStatus::kDone) {
        result.status = JobStatus::kNotEncoded;
        result.message = describeEncode(result.jpeg.encodeStatus, request.width, request.height);
    }
    return result;
}

}  // namespace ombrel
