#pragma once
// The steps between reading a picture and resampling it: turning it upright
// by its EXIF orientation, and cutting the box that goes to the resampler
// (a box the user gives, the largest centred box of the target's shape, or
// both, the second inside the first).

#include <cstdint>
#include <optional>
#include <vector>

#include "image/CropBox.h"
#include "readers/FormatReaders.h"

namespace ombrel {

class CDib;

enum class FitMode {
    kStretch,  // the whole (or the given) box to the target size
    kCrop,     // first the largest centred box of the target's shape
};

struct PictureShape {
    bool upright = true;         // turn the pixels as the file's orientation says
    std::optional<CropBox> box;  // cut first, in the upright picture's coordinates
    FitMode fit = FitMode::kStretch;
};


enum class ShapeOutcome {
    kDone,
    kNotPicture,   // not a valid picture: left as it is
    kBoxEmpty,     // the given box has no width or height
    kBoxOutside,   // the given box does not lie inside the upright picture
    kOutOfMemory,  // a turned or cut block could not be had: left as it was
};

// The upright picture's size for a stored one.
struct PictureSize {
    int32_t width;
    int32_t height;
};
PictureSize uprightSize(int32_t storedWidth, int32_t storedHeight, int32_t orientation, const PictureShape& shape);

// Whether the shape's own box lies in an upright picture of that size.
ShapeOutcome checkBox(const PictureShape& shape, const PictureSize& upright);

// The box of an upright picture of that size that is resampled to the
// target; the whole picture when nothing is cut. The shape's box must have
// passed checkBox.
CropBox boxToResample(const PictureShape& shape, const PictureSize& upright, int32_t targetWidth,
                      int32_t targetHeight);

// Turns and cuts the picture in place as the shape says, for a resample to
// targetWidth x targetHeight. The record's orientation is 1 afterwards when
// it was turned.
ShapeOutcome shapePicture(CDib& picture, const PictureShape& shape, int32_t targetWidth, int32_t targetHeight);

// The same for a picture that is then only converted to the target by
// `method` (workflow/ConvertPicture.h), as the command line and a batch do:
// the turn and the cut are one step into a block of the box's size, and of
// it only the rows the conversion reads are filled (the others stay 0), so
// the converted picture is byte for byte the one shapePicture gives, without
// a turned copy of the whole picture.
ShapeOutcome shapePictureToConvert(CDib& picture, const PictureShape& shape, int32_t targetWidth,
                                   int32_t targetHeight, int method);

// The turn that shapePicture applies to a picture of that orientation: the
// orientation itself, or 1 when the shape keeps the picture as stored.
int32_t orientationToTurn(const PictureShape& shape, int32_t orientation);

// The part of a stored storedWidth x storedHeight picture that
// shapePictureToConvert makes of it for a resample by `method` (the box
// turned upright, with only the rows the described methods read), for a
// reader that can decode just that (a JPEG); none when the shape's box does
// not fit, as the picture will be refused.
std::optional<JpegPart> partToConvert(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight,
                                      int32_t orientation, int32_t targetWidth, int32_t targetHeight, int method);

// What the window does to every picture it reads: turns it upright, cuts
// nothing. A picture that is not valid is left as it is (kNotPicture).
ShapeOutcome turnUpright(CDib& picture);

// The memory rows of a stored storedWidth x storedHeight picture that
// shapePicture and then a resample to the target by `method` read: a reader
// may leave the others undecoded. Every row when the turn makes rows of
// columns (orientations 5 to 8); none when the shape's box does not fit, as
// the picture will be refused.
std::vector<bool> storedRowsToShape(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight,
                                    int32_t orientation, int32_t targetWidth, int32_t targetHeight, int method);

}  // namespace ombrel
