/*
 * Works the crop box out afresh from the picture and target sizes at each call and keeps only a
 * centre between calls.
 */
#include "ui/CropPlacement.h"

#include <algorithm>

namespace ombrel {

CropBox CropPlacement::boxFor(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth,
                              int32_t targetHeight) const {
    CropBox box = centredBoxOfShape(pictureWidth, pictureHeight, targetWidth, targetHeight);
    if (!centre_) return box;
    // centre_ itself stays unclamped, so a box pushed inward by a large target goes back to the
    // user's point when the target shrinks.
    box.left = std::clamp(centre_->x - box.width / 2, int64_t{0}, pictureWidth - box.width);
    box.top = std::clamp(centre_->y - box.height / 2, int64_t{0}, pictureHeight - box.height);
    return box;
}

void CropPlacement::moveBy(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight,
                           int64_t dx, int64_t dy) {
    const CropBox box = boxFor(pictureWidth, pictureHeight, targetWidth, targetHeight);
    const int64_t left = std::clamp(box.left + dx, int64_t{0}, pictureWidth - box.width);
    const int64_t top = std::clamp(box.top + dy, int64_t{0}, pictureHeight - box.height);
    // Taken after clamping, so a move past the edge stores no excess. Halving as boxFor does
    // returns the same left: left 3, width 5, centre 5, and 5 - 2 = 3.
    centre_ = Point{left + box.width / 2, top + box.height / 2};
}

}  // namespace ombrel
