/*
 * Converts between picture pixels and the pixels of the area showing the picture. fittedRect
 * places the picture, viewScale derives the ratio from that rectangle, and boxInView uses it to
 * draw the crop box. In the other direction arrowStep and CropDrag divide by the scale. A drag
 * needs press before moveTo, which measures from the pressed point.
 */
#include "ui/CropView.h"

#include <algorithm>
#include <cmath>

namespace ombrel {

PixelRect fittedRect(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth, int32_t pictureHeight) {
    if (pictureWidth < 1 || pictureHeight < 1 || areaWidth < 1 || areaHeight < 1) return {};
    // Full height is tried first: 4000 x 3000 in a 200 x 200 area gives width 266, which is too
    // wide, so the width becomes 200 and the height 150. The 64-bit product cannot overflow.
    int64_t width = int64_t{areaHeight} * pictureWidth / pictureHeight;
    int64_t height = areaHeight;
    if (width > areaWidth) {
        width = areaWidth;
        height = int64_t{areaWidth} * pictureHeight / pictureWidth;
    }
    const auto w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

double viewScale(const PixelRect& shown, int32_t pictureWidth) {
    // The fallback of 1.0 keeps a scale taken from an empty rectangle from causing a division by
    // zero later.
    return pictureWidth > 0 && shown.width > 0 ? double(shown.width) / pictureWidth : 1.0;
}

PixelRect boxInView(const CropBox& box, double scale, int32_t left, int32_t top) {
    const auto at = [scale](int64_t v) { return static_cast<int32_t>(std::lround(double(v) * scale)); };
    return {left + at(box.left), top + at(box.top), at(box.width), at(box.height)};
}

CropViewGeometry cropViewGeometry(FrameSize frame, int32_t pictureWidth, int32_t pictureHeight, const CropBox& box) {
    CropViewGeometry view;
    view.frameWidth = frame.width;
    view.frameHeight = frame.height;
    view.overview = fittedRect(frame.width, frame.height, pictureWidth, pictureHeight);
    view.box = boxInView(box, viewScale(view.overview, pictureWidth), view.overview.left, view.overview.top);
    return view;
}

int64_t arrowStep(int32_t areaPixels, double scale) {
    if (areaPixels == 0) return 0;
    // Scale 0.3 gives 3 picture pixels per step. Above scale 2 the quotient rounds to 0, and max
    // raises it to 1.
    const int64_t perPixel = std::max<int64_t>(1, std::llround(1.0 / scale));
    return areaPixels * perPixel;
}

void CropDrag::press(int32_t x, int32_t y) {
    startX_ = x;
    startY_ = y;
    movedX_ = movedY_ = 0;
}

CropDrag::Move CropDrag::moveTo(int32_t x, int32_t y, double scale) {
    const int64_t wantedX = std::llround((x - startX_) / scale);
    const int64_t wantedY = std::llround((y - startY_) / scale);
    // Rounding the total, not each step, stops drift: at scale 0.3, moves to 1 and then 2 give 3
    // and then 4, together 7, where two steps rounded alone would give 6.
    Move move{wantedX - movedX_, wantedY - movedY_};
    movedX_ = wantedX;
    movedY_ = wantedY;
    return move;
}

}  // namespace ombrel
