#pragma once
// Where the crop box of an opened picture lies. Its size is always that of
// the largest box of the target's shape in the picture (image/CropBox.h),
// so it follows the target as the user types or picks a size; its place is
// the rule's, centred, until the user moves it, and then keeps the centre
// the user gave it, inside the picture.

#include <cstdint>
#include <optional>

#include "image/CropBox.h"

namespace ombrel {

class CropPlacement {
public:
    // The box in a pictureWidth x pictureHeight upright picture for a target
    // of targetWidth x targetHeight (all at least 1).
    CropBox boxFor(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight) const;

    // Moves the box by dx, dy pixels, as far as the picture lets it go.
    void moveBy(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight, int64_t dx,
                int64_t dy);

    // Back to the rule's centred box, as for a picture just opened.
    void reset() { centre_.reset(); }

private:
    struct Point {
        int64_t x, y;
    };
    std::optional<Point> centre_;  // of the box, in the picture's pixels
};

}  // namespace ombrel
