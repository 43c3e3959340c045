#pragma once
// Shrink on load: for a smooth reduction (resample/SmoothResize.h), a JPEG
// is decoded at 1/2, 1/4 or 1/8 of its size by libjpeg's DCT scaling, so
// that the inverse DCT does most of the reduction and far less memory is
// needed, and the convolution does the rest to the exact size. The shape
// (turn, box, fit) is given for the upright full-size picture; here it is
// mapped into the scaled one.

#include <cstdint>
#include <optional>
#include <string>

#include "image/ReadOutcome.h"
#include "jpeg/JpegEncoder.h"
#include "resample/SmoothResize.h"
#include "workflow/ReaderTable.h"
#include "workflow/ShapePicture.h"

namespace ombrel {

class CDib;

// The strongest scaling (8, 4, 2, else 1) whose scaled box is still at
// least twice the target in each direction: the convolution then still
// reduces by 2 or more, which keeps it free of aliasing.
int32_t shrinkOnLoadDenominator(int64_t boxWidth, int64_t boxHeight, int32_t targetWidth, int32_t targetHeight);

// What to do to the picture decoded at 1 / denominator (stored
// storedWidth x storedHeight at full size, with that orientation) so that it
// stands for the box that `shape` resamples at full size: turn it upright as
// `shape` says, cut the box of whole scaled pixels that holds that box
// mapped into the scaled upright picture (fit and all), and reduce the
// mapped box, which may fall between pixels, within it. A scaled pixel k
// stands for full-size pixels k N .. k N + N - 1 as stored, so every edge
// maps exactly. The shape's box must fit (checkBox).
struct ScaledShape {
    PictureShape shape;  // stretch, the box of whole pixels
    SmoothArea area;     // inside that box
};
ScaledShape scaledShape(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight, int32_t orientation,
                        int32_t denominator, int32_t targetWidth, int32_t targetHeight);

// Reads the file as readPicture does (workflow/ReadPicture.h); a reader
// that can decode scaled (a JPEG) decodes at shrinkOnLoadDenominator of the
// box that `shape` resamples, and only that box (at full size) or the
// whole scaled pixels that hold it, turned upright. `shapeToApply` is the
// shape to give shapePicture afterwards and `area` the part of its result
// to reduce: `shape` itself and no area for other readers, the shape that
// neither turns nor cuts for a JPEG, with an area when it was scaled. A box
// that does not fit the picture is decoded whole at full size, so that its
// refusal names the picture's own size.
ReadOutcome readPictureToShrink(CDib& picture, const std::string& path, const PictureReader& reader,
                                int32_t width, int32_t height, const PictureShape& shape,
                                PictureShape& shapeToApply, std::optional<SmoothArea>& area);

// The same, and the reduction to width x height with it, on a thread of its
// own that follows the decoder down the box's rows (resample/
// SmoothFollower.h), where the reader tells them as it places them (a
// JPEG's box not turned a quarter): then `reduced` is set and the picture
// is what convertToTargetSize(picture, width, height, kResampleSmooth,
// area) makes of the picture read, byte for byte, the reduction all but
// done when the last row is decoded. The follower then holds the box's
// rows itself, only those some target row still weighs: no block of the
// whole box is made. Otherwise the picture and the rest are
// as readPictureToShrink leaves them, for the caller to reduce. With
// `twoDecoders`, a large box whose rows a JPEG passes over cheaply is
// decoded in two parts, its top rows by a second decoder of the same bytes
// on a thread of its own, and reduced by two followers, each as its part's
// rows come; the first decoder reads the data to its end, which judges
// damage anywhere before the reduction is given out. The bytes are those
// of one decoder and one reduction. With `encodeAhead` and `encoded`, the
// reduced picture's JPEG with those settings is encoded too, on a thread
// of its own that follows the reduction down its rows
// (encodeJpegFollowing): `encoded` is set when `reduced` is and that
// encode succeeded, to the bytes encodeJpeg gives the picture.
ReadOutcome readPictureToShrinkAndReduce(CDib& picture, const std::string& path, const PictureReader& reader,
                                         int32_t width, int32_t height, const PictureShape& shape,
                                         PictureShape& shapeToApply, std::optional<SmoothArea>& area,
                                         bool twoDecoders, bool& reduced,
                                         const std::optional<JpegSettings>& encodeAhead = std::nullopt,
                                         std::optional<EncodedJpeg>* encoded = nullptr);

}  // namespace ombrel
