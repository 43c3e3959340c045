/*
 * Keeps a bitmap selected into its own memory context from construction to destruction, so callers
 * draw into dc() and then call copyTo.
 */
#include "platform/win32/OffscreenCanvas.h"

namespace ombrel {

OffscreenCanvas::OffscreenCanvas(HDC like, int width, int height)
    : width_(width),
      height_(height),
      bitmap_(CreateCompatibleBitmap(like, width, height)),
      dc_(CreateCompatibleDC(like)),
      before_(SelectObject(dc_, bitmap_)) {
    fillWithFace(dc_, RECT{0, 0, width, height});
}

OffscreenCanvas::~OffscreenCanvas() {
    // GDI does not delete a bitmap that is still selected, so the first one goes back before the
    // deletions.
    SelectObject(dc_, before_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

void OffscreenCanvas::copyTo(HDC target, int x, int y) const {
    BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

void fillWithFace(HDC dc, const RECT& rect) { FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE)); }

}  // namespace ombrel
