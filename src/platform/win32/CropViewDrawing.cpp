/*
 * Draws the crop view in two layers, the picture scaled to the overview rectangle and then the
 * outline, which would be painted over if the order were turned round. ScaledPicture does the
 * costly scaling once, into a bitmap it owns, and later draws copy that bitmap as long as its key
 * still fits.
 */
#include "platform/win32/CropViewDrawing.h"

#include "image/Dib.h"
#include "platform/win32/Win32DeviceContext.h"

namespace ombrel {

void drawPictureScaled(HDC dc, const CDib& picture, const PixelRect& place) {
    if (place.width <= 0 || place.height <= 0) return;
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    const bool scaled = place.width != width || place.height != height;
    int modeBefore = 0;
    POINT originBefore{};
    if (scaled) {
        // Halftone wants the brush origin set after the mode.
        modeBefore = SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, &originBefore);
    }
    {
        // The inner block ends the surface, and with it any palette selection, before the stretch
        // mode and brush origin are put back.
        Win32DeviceContext surface(dc);
        picture.Draw(surface, place.left, place.top, place.width, place.height, 0, 0, width, height, kDibRgbColors,
                     kSrcCopy);
    }
    if (scaled) {
        SetStretchBltMode(dc, modeBefore);
        SetBrushOrgEx(dc, originBefore.x, originBefore.y, nullptr);
    }
}

void drawBoxOutline(HDC dc, const PixelRect& box) {
    if (box.width <= 0 || box.height <= 0) return;
    // FrameRect leaves out the right and bottom edges. A box at (10, 20) of 30 x 40 gives inner
    // (10, 20, 40, 60), so white lies on columns 10 and 39 and black on 9 and 40.
    const RECT inner{box.left, box.top, box.left + box.width, box.top + box.height};
    const RECT outer{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1};
    FrameRect(dc, &outer, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void ScaledPicture::draw(HDC dc, const CDib& picture, const PixelRect& place) {
    if (place.width <= 0 || place.height <= 0) return;
    const Key key{&picture, picture.GetPixels(), place.width, place.height};
    // The key holds addresses and a size, not the pixels' content, so a change in place goes
    // unseen until forget is called.
    if (scaled_ == nullptr || !(key == key_)) {
        forget();
        scaled_ = CreateCompatibleBitmap(dc, place.width, place.height);
        if (scaled_ == nullptr) {
            // No room for the copy: scale straight into the drawing.
            drawPictureScaled(dc, picture, place);
            return;
        }
        const HDC scaledDc = CreateCompatibleDC(dc);
        const HGDIOBJ before = SelectObject(scaledDc, scaled_);
        drawPictureScaled(scaledDc, picture, {0, 0, place.width, place.height});
        // Deselected here because a bitmap can be in only one context at a time, and it is
        // selected again below.
        SelectObject(scaledDc, before);
        DeleteDC(scaledDc);
        key_ = key;
    }
    const HDC scaledDc = CreateCompatibleDC(dc);
    const HGDIOBJ before = SelectObject(scaledDc, scaled_);
    BitBlt(dc, place.left, place.top, place.width, place.height, scaledDc, 0, 0, SRCCOPY);
    SelectObject(scaledDc, before);
    DeleteDC(scaledDc);
}

void ScaledPicture::forget() {
    if (scaled_ != nullptr) DeleteObject(scaled_);
    scaled_ = nullptr;
    key_ = Key{};
}

void drawCropView(HDC dc, ScaledPicture& overview, const CDib& picture, const CropViewGeometry& geometry) {
    overview.draw(dc, picture, geometry.overview);
    drawBoxOutline(dc, geometry.box);
}

}  // namespace ombrel
