#include "image/CropBox.h"

#include <algorithm>

namespace ombrel {

CropBox centredBoxOfShape(int32_t pictureWidth, int32_t pictureHeight, int32_t targetWidth, int32_t targetHeight) {
    const int64_t W = pictureWidth, H = pictureHeight, w = targetWidth, h = targetHeight;
    CropBox box;
    if (W * h > H * w) {
        // Wider than the target: the full height, a narrower centred width.
        box.height = H;
        box.width = std::clamp((2 * H * w + h) / (2 * h), int64_t{1}, W);
        box.left = (W - box.width) / 2;
    } else {
        box.width = W;
        box.height = std::clamp((2 * W * h + w) / (2 * w), int64_t{1}, H);
        box.top = (H - box.height) / 2;
    }
    return box;
}

CropBoxFit fitOfBox(const CropBox& box, int32_t pictureWidth, int32_t pictureHeight) {
    if (box.width < 1 || box.height < 1) return CropBoxFit::kEmpty;
    // Each term is checked before the sum, which then cannot overflow.
    if (box.left < 0 || box.top < 0 || box.left >= pictureWidth || box.top >= pictureHeight ||
        box.width > pictureWidth - box.left || box.height > pictureHeight - box.top)
        return CropBoxFit::kOutside;
    return CropBoxFit::kInside;
}

}  // namespace ombrel
