#pragma once
// The drawing surface a picture is drawn on, over a GDI device context: the
// record's palette becomes a GDI palette for as long as it is selected, and
// the rows go to StretchDIBits with the header and colour table as one block.

#include <windows.h>

#include "image/DeviceContext.h"

namespace ombrel {

class Win32DeviceContext final : public DeviceContext {
public:
    explicit Win32DeviceContext(HDC dc) : dc_(dc) {}
    // Puts the context's own palette back and deletes any made here.
    ~Win32DeviceContext() override;
    Win32DeviceContext(const Win32DeviceContext&) = delete;
    Win32DeviceContext& operator=(const Win32DeviceContext&) = delete;

    const Palette* SelectPalette(const Palette* palette, bool forceBackground) override;
    uint32_t RealizePalette() override;
    int StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight, int32_t xSrc,
                      int32_t ySrc, int32_t srcWidth, int32_t srcHeight, const void* bits, int64_t bitsBytes,
                      const BitmapInfoHeader* header, const RgbQuad* colors, uint32_t colorCount, uint32_t usage,
                      uint32_t rasterOp) override;

private:
    HDC dc_;
    const Palette* selected_ = nullptr;
    HPALETTE made_ = nullptr;       // the GDI palette of `selected_`
    HPALETTE original_ = nullptr;   // the context's palette before the first selection
};

}  // namespace ombrel
