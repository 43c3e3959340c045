#pragma once
// Pixels drawn through GDI, read back: a memory bitmap to draw into, or a
// copy of what a window's client area shows.

#include <windows.h>

#include <cstdint>

namespace ombrel::test {

// A top-down 32-bit bitmap selected into a memory context.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        before_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i) static_cast<uint32_t*>(bits_)[i] = 0x00ABCDEF;
    }
    ~MemoryCanvas() {
        SelectObject(dc_, before_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    // 0x00RRGGBB
    uint32_t at(int x, int y) const {
        GdiFlush();
        return static_cast<const uint32_t*>(bits_)[y * width_ + x] & 0xFFFFFF;
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ before_;
    void* bits_ = nullptr;
};

// A copy of the client area of `window` as it is drawn now.
struct ClientPixels {
    explicit ClientPixels(HWND window) : canvas(clientWidth(window), clientHeight(window)) {
        const HDC dc = GetDC(window);
        BitBlt(canvas.dc(), 0, 0, clientWidth(window), clientHeight(window), dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    uint32_t at(int x, int y) const { return canvas.at(x, y); }
    static int clientWidth(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return r.right;
    }
    static int clientHeight(HWND window) {
        RECT r{};
        GetClientRect(window, &r);
        return r.bottom;
    }
    MemoryCanvas canvas;
};

// 0x00RRGGBB of a system colour.
inline uint32_t rgbOf(COLORREF c) { return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c); }

}  // namespace ombrel::test
