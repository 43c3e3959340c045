/*
 * Works out how a stored picture is turned upright, cut to a box and trimmed to the target's
 * proportions, then either does so or tells a reader which part or rows to decode. The order
 * matters: first the orientation to use, then the upright size, then the check of the box against
 * that size, and only then the box to resample, because boxes are measured on the upright picture.
 * Shaping a record in memory and planning a partial read share the same helpers, so both arrive at
 * the same box.
 */
#include "workflow/ShapePicture.h"

#include "image/Dib.h"
#include "image/Orientation.h"
#include "resample/SmoothResize.h"
#include "resample/SourceRowsRead.h"

namespace ombrel {
namespace {

// Falls back to upright when no turn is asked for or the value is no orientation. Applying it to
// its own result changes nothing, so callers may pass an orientation already settled here to
// uprightSize, which settles it again.
int32_t orientationUsed(const PictureShape& shape, int32_t orientation) {
    return shape.upright && isOrientation(orientation) ? orientation : kOrientationUpright;
}

}  // namespace

// A picture stored 4000 x 3000 whose orientation is a quarter turn comes to 3000 x 4000, but stays
// 4000 x 3000 when the shape does not ask for upright.
PictureSize uprightSize(int32_t storedWidth, int32_t storedHeight, int32_t orientation, const PictureShape& shape) {
    if (orientationSwapsSides(orientationUsed(shape, orientation))) return {storedHeight, storedWidth};
    return {storedWidth, storedHeight};
}

ShapeOutcome checkBox(const PictureShape& shape, const PictureSize& upright) {
    if (!shape.box) return ShapeOutcome::kDone;
    switch (fitOfBox(*shape.box, upright.width, upright.height)) {
        case CropBoxFit::kInside: return ShapeOutcome::kDone;
        case CropBoxFit::kEmpty: return ShapeOutcome::kBoxEmpty;
        case CropBoxFit::kOutside: return ShapeOutcome::kBoxOutside;
    }
    // Any answer not named above refuses the box.
    return ShapeOutcome::kBoxOutside;
}

CropBox boxToResample(const PictureShape& shape, const PictureSize& upright, int32_t targetWidth,
                      int32_t targetHeight) {
    CropBox box = shape.box.value_or(CropBox{0, 0, upright.width, upright.height});
    // A target of no pixels has no shape; the conversion refuses it anyway.
    if (shape.fit == FitMode::kCrop && targetWidth > 0 && targetHeight > 0) {
        // Inside a checked box, whose sides fit in 32 bits.
        const CropBox inner = centredBoxOfShape(static_cast<int32_t>(box.width), static_cast<int32_t>(box.height),
                                                targetWidth, targetHeight);
        // The inner box is relative to the outer one, so the corners are added: an inner box at
        // (50, 0) in a box at (100, 50) starts at (150, 50) in the upright picture.
        box = {box.left + inner.left, box.top + inner.top, inner.width, inner.height};
    }
    return box;
}

// The box is checked before anything is turned, so one that does not fit leaves the picture as it
// was. The crop comes second, since its box is measured on the turned picture.
ShapeOutcome shapePicture(CDib& picture, const PictureShape& shape, int32_t targetWidth, int32_t targetHeight) {
    if (!picture.IsValid() || picture.GetWidth() < 1 || picture.GetHeight() < 1) return ShapeOutcome::kNotPicture;
    const int32_t orientation = orientationUsed(shape, picture.GetOrientation());
    const PictureSize upright = uprightSize(picture.GetWidth(), picture.GetHeight(), orientation, shape);
    const ShapeOutcome fits = checkBox(shape, upright);
    if (fits != ShapeOutcome::kDone) return fits;

    if (orientation != kOrientationUpright) {
        switch (picture.TurnUpright(orientation)) {
            case GeometryOutcome::kDone: break;
            case GeometryOutcome::kOutOfMemory: return ShapeOutcome::kOutOfMemory;
            case GeometryOutcome::kRefused: return ShapeOutcome::kNotPicture;
        }
    }
    const CropBox box = boxToResample(shape, upright, targetWidth, targetHeight);
    // A box covering the whole upright picture needs no crop.
    if (box == CropBox{0, 0, upright.width, upright.height}) return ShapeOutcome::kDone;
    switch (picture.CropTo(box)) {
        case GeometryOutcome::kDone: return ShapeOutcome::kDone;
        case GeometryOutcome::kOutOfMemory: return ShapeOutcome::kOutOfMemory;
        case GeometryOutcome::kRefused: return ShapeOutcome::kNotPicture;
    }
    return ShapeOutcome::kNotPicture;
}

// Gives turn and crop to the record in one call, along with the rows the conversion samples. The
// target size and method must therefore be those of the conversion that follows: another plan
// could sample rows not asked for here.
ShapeOutcome shapePictureToConvert(CDib& picture, const PictureShape& shape, int32_t targetWidth,
                                   int32_t targetHeight, int method) {
    if (!picture.IsValid() || picture.GetWidth() < 1 || picture.GetHeight() < 1) return ShapeOutcome::kNotPicture;
    const int32_t orientation = orientationUsed(shape, picture.GetOrientation());
    const PictureSize upright = uprightSize(picture.GetWidth(), picture.GetHeight(), orientation, shape);
    const ShapeOutcome fits = checkBox(shape, upright);
    if (fits != ShapeOutcome::kDone) return fits;
    const CropBox box = boxToResample(shape, upright, targetWidth, targetHeight);
    if (orientation == kOrientationUpright && box == CropBox{0, 0, upright.width, upright.height})
        return ShapeOutcome::kDone;

    // Smooth reduction reads nearly every row of what it reduces; the
    // described methods only the rows their plan samples.
    std::vector<bool> rows;
    if (method != kResampleSmooth)
        rows = sourceRowsRead(static_cast<int32_t>(box.width), static_cast<int32_t>(box.height), targetWidth,
                              targetHeight, picture.GetBitCount(), method);
    // An empty list, as smooth reduction leaves it, is passed as null rather than as a list that
    // marks no row.
    switch (picture.TurnAndCropTo(orientation, box, rows.empty() ? nullptr : &rows)) {
        case GeometryOutcome::kDone: return ShapeOutcome::kDone;
        case GeometryOutcome::kOutOfMemory: return ShapeOutcome::kOutOfMemory;
        case GeometryOutcome::kRefused: return ShapeOutcome::kNotPicture;
    }
    return ShapeOutcome::kNotPicture;
}

int32_t orientationToTurn(const PictureShape& shape, int32_t orientation) {
    return orientationUsed(shape, orientation);
}

// Plans from the stored size alone, before any pixels are decoded. No value means that the sides
// are below 1 or the box does not fit; for smooth reduction the part is returned with its row list
// empty.
std::optional<JpegPart> partToConvert(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight,
                                      int32_t orientation, int32_t targetWidth, int32_t targetHeight, int method) {
    JpegPart part;
    part.orientation = orientationUsed(shape, orientation);
    const PictureSize upright = uprightSize(storedWidth, storedHeight, part.orientation, shape);
    if (upright.width < 1 || upright.height < 1 || checkBox(shape, upright) != ShapeOutcome::kDone) return std::nullopt;
    part.box = boxToResample(shape, upright, targetWidth, targetHeight);
    // As shapePictureToConvert fills them.
    if (method != kResampleSmooth)
        part.rows = sourceRowsRead(static_cast<int32_t>(part.box.width), static_cast<int32_t>(part.box.height),
                                   targetWidth, targetHeight, 24, method);
    return part;
}

// A target of 0 x 0 keeps boxToResample from trimming the picture to any proportions.
ShapeOutcome turnUpright(CDib& picture) { return shapePicture(picture, PictureShape{}, 0, 0); }

// The result has one entry per stored row, indexed in memory order, so entry 0 is the bottom row.
// It is empty for a height below 1.
std::vector<bool> storedRowsToShape(const PictureShape& shape, int32_t storedWidth, int32_t storedHeight,
                                    int32_t orientation, int32_t targetWidth, int32_t targetHeight, int method) {
    if (storedHeight < 1) return {};
    const int32_t used = orientationUsed(shape, orientation);
    // A quarter turn makes each upright row of a stored column: every
    // stored row holds a pixel of every upright row.
    if (orientationSwapsSides(used)) return std::vector<bool>(static_cast<size_t>(storedHeight), true);
    const PictureSize upright = uprightSize(storedWidth, storedHeight, used, shape);
    std::vector<bool> stored(static_cast<size_t>(storedHeight), false);
    // With a box that does not fit nothing will be converted, so no row is marked.
    if (checkBox(shape, upright) != ShapeOutcome::kDone) return stored;

    const CropBox box = boxToResample(shape, upright, targetWidth, targetHeight);
    const int32_t boxHeight = static_cast<int32_t>(box.height);
    const std::vector<bool> boxRows =
        sourceRowsRead(static_cast<int32_t>(box.width), boxHeight, targetWidth, targetHeight, 24, method);
    // Memory rows run bottom-up in the box and in the stored picture alike;
    // a half turn or a top-bottom mirror puts upright row y at stored row
    // H - 1 - y.
    const bool rowsFlipped = used == 3 || used == 4;
    // With a stored height of 10 and a box of 4 rows from top 2, m = 0 is the box's bottom row,
    // upright row 5. Unflipped, it is stored row 5 and marks entry 10 - 1 - 5 = 4; flipped, it is
    // stored row 4 and marks entry 5. The box was checked above, which keeps these indexes within
    // the vector.
    for (int32_t m = 0; m < boxHeight; ++m) {
        if (!boxRows[static_cast<size_t>(m)]) continue;
        const int64_t uprightRow = box.top + (boxHeight - 1 - m);
        const int64_t storedRow = rowsFlipped ? storedHeight - 1 - uprightRow : uprightRow;
        stored[static_cast<size_t>(storedHeight - 1 - storedRow)] = true;
    }
    return stored;
}

}  // namespace ombrel
