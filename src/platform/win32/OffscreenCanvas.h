#pragma once
// A drawing composed off-screen before it is shown: a bitmap of the area's
// size, filled first with the dialog's face colour, that goes onto the
// window in one copy, so the window never shows half a drawing. Every GDI
// object it makes is released when it goes.

#include <windows.h>

namespace ombrel {

class OffscreenCanvas {
public:
    // A canvas of width x height pixels, compatible with `like`.
    OffscreenCanvas(HDC like, int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    HDC dc() const { return dc_; }
    // Copies the whole canvas to (x, y) of `target`.
    void copyTo(HDC target, int x = 0, int y = 0) const;

private:
    int width_;
    int height_;
    HBITMAP bitmap_;
    HDC dc_;
    HGDIOBJ before_;
};

// The face colour of dialogs, where a drawing has nothing to show.
void fillWithFace(HDC dc, const RECT& rect);

}  // namespace ombrel
