#pragma once
// A drawing surface over a true-colour canvas image: the desktop's stand-in
// for a memory device context with a bitmap selected. Pictures are drawn into
// it with CDib::Draw; the canvas is then copied to the screen in one step.

#include <QImage>

#include "image/DeviceContext.h"

namespace ombrel {

class QtDeviceContext final : public DeviceContext {
public:
    // Draws into `canvas`, which must outlive the context. A canvas that is
    // not 32 bits per pixel is converted to that first.
    explicit QtDeviceContext(QImage& canvas);
    ~QtDeviceContext() override;
    QtDeviceContext(const QtDeviceContext&) = delete;
    QtDeviceContext& operator=(const QtDeviceContext&) = delete;

    const Palette* SelectPalette(const Palette* palette, bool forceBackground) override;
    // A true-colour canvas shows every colour as it is: realising maps all
    // entries of the selected palette and changes nothing.
    uint32_t RealizePalette() override;

    // Draws 1-, 4-, 8-, 16-, 24- and 32-bit rows, bottom-up for a positive
    // height and top-down for a negative one, upright into the canvas,
    // clipped to it; the source rectangle counts rows from the picture's
    // bottom for bottom-up rows. Only literal RGB colour tables and the plain
    // copy are supported; anything else draws nothing and returns 0.
    int StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
                      int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight,
                      const void* bits, int64_t bitsBytes, const BitmapInfoHeader* header,
                      const RgbQuad* colors, uint32_t colorCount, uint32_t usage,
                      uint32_t rasterOp) override;

    // Contexts alive now, so tests can see that no drawing keeps one.
    static int liveCount();

private:
    QImage& canvas_;
    const Palette* palette_ = nullptr;
};

}  // namespace ombrel
