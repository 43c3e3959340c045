#pragma once
// The convert job: the one sequence of steps from a picture to its JPEG
// bytes (read, turn and cut, resample, encode), and the one place where what
// a step came to becomes a message. The command line's single file, each
// batch worker and the window's Convert (described or by a form's settings)
// are requests of it; each front end only decides where the picture comes
// from, where the bytes go and whether a message is shown.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "image/Dib.h"
#include "text/Message.h"
#include "workflow/JpegBytes.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

// How a source file is decoded.
struct ReadChoice {
    // Decode only the rows the shape and the resample read, where the reader
    // can (a JPEG): the result is byte for byte that of a full read.
    bool sampledRowsOnly = true;
    // With sampledRowsOnly: where it pays, decode parts of the rows with
    // further decoders on threads of their own (workflow/RowFeed.h), and
    // make the first encode on one as the rows are filled. For a job that
    // has the machine to itself, such as one file on the command line; the
    // workers of a batch keep a core each.
    bool twoThreads = false;
    // For smooth reduction: decode a JPEG at 1/2, 1/4 or 1/8 of its size
    // where the box stays at least twice the target (workflow/ShrinkOnLoad.h).
    bool shrinkOnLoad = true;
};

enum class JpegStep {
    kBytes,  // encode by `jpeg` in memory: result.jpeg
    kNone,   // stop at the converted picture (the window measures and saves it itself)
};

struct ConvertRequest {
    // The source: the file at `file`, read by the reader its first bytes
    // call for, into result.picture; or, when `picture` is set, that
    // picture, already read, turned and cut in place; or, when `kept` is
    // set, that picture, already read, left as it is: the converted one is
    // result.picture, the same bytes as from its file, and no copy of it is
    // made where reducesKeptInPlace says (workflow/ConvertKept.h).
    std::string file;
    CDib* picture = nullptr;
    const CDib* kept = nullptr;
    ReadChoice read;
    // The file's name in messages (the input as given: "-" for standard input).
    std::string shownName;

    PictureShape shape;
    // The shape's box as the user wrote it, for the message that it does not fit.
    std::string boxText;
    int32_t width = 0;
    int32_t height = 0;
    // The sampling method (workflow/ConvertPicture.h): 1 nearest, 2 bilinear,
    // 3 bicubic, 4 smooth (kResampleSmooth).
    int method = 2;

    JpegStep jpegStep = JpegStep::kBytes;
    JpegChoice jpeg;
    // Encode a copy, so that the converted picture keeps its depth (the
    // window shows it and converts it again); otherwise the picture itself
    // is brought to 24 bits by the encode.
    bool encodeCopy = false;
    // Called with the converted picture before it is encoded; false stops
    // the job (kStopped), the caller having its own reason.
    std::function<bool(const CDib& converted)> whenConverted;

    // How many threads the job may use (image/ParallelTasks.h): the size
    // search's encodes and the smooth reduction share out their work; the
    // bytes are the same with any number. A batch, which runs a job a core,
    // gives each one.
    int threads = 1;

    // The language sizes are written in inside a message (the window starts
    // in Chinese).
    Language language = Language::kChinese;
};

enum class JobStatus {
    kDone,
    kNotRead,         // the file could not be opened, is of no kind read, or its read was refused
    kBoxEmpty,        // the shape's box has no pixels
    kBoxOutside,      // the shape's box does not lie in the upright picture
    kNotPicture,      // the picture to convert is not valid (its record has told why)
    kOutOfMemory,     // turning, cutting or resampling could not have its memory
    kTargetTooLarge,  // the target's block is above the cap on every picture's
    kPictureLost,     // memory ran out midway: the picture is no longer valid, its record told it
    kCannotFit,       // even quality 1 is above the range's maximum
    kNotEncoded,      // the encoder gave no bytes
    kStopped,         // whenConverted said no
};

struct ConvertResult {
    JobStatus status = JobStatus::kDone;
    // What a failure means to a user, naming nothing of the file; none on kDone.
    Message message;
    // The failure is the request's rather than the file's (its box does not fit).
    bool usageProblem() const { return status == JobStatus::kBoxEmpty || status == JobStatus::kBoxOutside; }
    bool ok() const { return status == JobStatus::kDone; }

    // The converted picture, when the job read it from a file or was given
    // one kept.
    std::unique_ptr<CDib> picture;
    // The JPEG: its bytes and the quality chosen (jpeg/JpegSizeFit.h).
    JpegBytes jpeg;
};

ConvertResult runConvertJob(const ConvertRequest& request);

}  // namespace ombrel
