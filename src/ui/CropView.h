#pragma once
// The crop view's rules, without drawing: where the whole opened picture
// goes in an area (the preview frame, or the view window at any zoom), the
// scale between the two, where the crop box is drawn, and how a drag or an
// arrow key in the area moves the box in the picture. A step of one pixel
// of the area always moves the box by at least one pixel of the picture,
// however small the picture is shown.

#include <cstdint>

#include "image/CropBox.h"
#include "platform/Platform.h"

namespace ombrel {

// The picture's rectangle scaled into an area as large as fits with its
// shape kept, centred; the rounding is that of the toolkits' "keep aspect
// ratio" scaling (the side that does not fill the area truncated).
PixelRect fittedRect(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight);

// The crop view of a pictureWidth x pictureHeight picture whose crop box is
// `box`, in a frame of that size.
CropViewGeometry cropViewGeometry(FrameSize frame, int32_t pictureWidth, int32_t pictureHeight, const CropBox& box);

// Area pixels per picture pixel of a picture shown in `shown` (its width).
double viewScale(const PixelRect& shown, int32_t pictureWidth);

// `box` drawn at `scale` with the picture's corner at (left, top).
PixelRect boxInView(const CropBox& box, double scale, int32_t left, int32_t top);

// Picture pixels for `areaPixels` arrow steps at `scale`: at least one each.
int64_t arrowStep(int32_t areaPixels, double scale);

// A drag of the box with the mouse: pressed at a point of the area, then
// moved; each move gives the box's move in picture pixels since the last,
// so the box follows the mouse without drifting from rounding.
class CropDrag {
public:
    void press(int32_t x, int32_t y);
    struct Move {
        int64_t dx = 0;
        int64_t dy = 0;
    };
    Move moveTo(int32_t x, int32_t y, double scale);

private:
    int32_t startX_ = 0, startY_ = 0;
    int64_t movedX_ = 0, movedY_ = 0;  // picture pixels since the press
};

}  // namespace ombrel
