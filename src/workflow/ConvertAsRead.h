#pragma once
// The read, the turn and cut, and the conversion in one pass over the rows
// of a picture as its reader decodes them (readers/FormatReaders.h,
// resample/RowResampler.h), for a picture that is only converted, as the
// command line and a batch convert it: the box is a range of the stored
// rows and columns, a mirror or a half turn only the order they are taken
// in, and no more of the picture is held at once than the few rows one
// target row samples. The converted picture is byte for byte the one that
// reading the whole picture, shapePictureToConvert and convertToTargetSize
// give (workflow/ShapePicture.h, workflow/ConvertPicture.h), and so is
// every refusal: a damaged file is refused once its rows are all decoded,
// before anything made of them is given out.

#include <cstdint>
#include <optional>
#include <string>

#include "image/ReadOutcome.h"
#include "jpeg/JpegEncoder.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

class CDib;

enum class AsReadStep {
    kDone,       // the picture is the converted one
    kWhole,      // not a picture this pass takes (a reader without rows, a
                 // quarter turn, a conversion that samples nothing): read it
                 // whole; the record is left empty
    kNotRead,    // the file could not be read: `read` says why
    kNotShaped,  // the shape's box does not fit: `shape` says how; the record
                 // holds the picture's size and orientation, without pixels
    kNotConverted,  // `convert` says why (kOutOfMemory)
};

struct AsReadOutcome {
    AsReadStep step = AsReadStep::kWhole;
    ReadOutcome read;
    ShapeOutcome shape = ShapeOutcome::kDone;
    ConvertOutcome convert = ConvertOutcome::kDone;
};

// The JPEG to make as the rows are filled, and, once the picture is the
// converted one, the encode made (none where it was not made).
struct EncodeAhead {
    JpegSettings settings;
    std::optional<EncodedJpeg> encoded;
};

// Reads the file with `reader`'s rows, shaped and converted to width x
// height by `method` as the convert job does a picture it reads itself.
// With `onThreads`, where it pays, further decoders of the file decode
// parts of its rows on threads of their own (workflow/RowFeed.h); given
// `encode` as well, the picture is encoded with its settings on a thread
// of its own as its rows are filled (workflow/FollowingEncode.h).
AsReadOutcome convertAsRead(CDib& picture, const std::string& path, const PictureReader& reader,
                            const PictureShape& shape, int32_t width, int32_t height, int method,
                            bool onThreads = false, EncodeAhead* encode = nullptr);

}  // namespace ombrel
