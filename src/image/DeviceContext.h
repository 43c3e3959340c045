#pragma once
// What a picture needs from a drawing surface: a palette that can be selected
// and realised, and one call that copies device-independent pixel rows,
// stretched, into a rectangle. The desktop implements it over an offscreen
// canvas; tests implement it to record the calls.

#include <cstdint>

#include "image/BmpHeaders.h"

namespace ombrel {

// One palette entry, in the order a logical palette stores it.
struct PaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};

constexpr uint16_t kPaletteVersion = 0x300;
constexpr uint16_t kPaletteEntries = 256;

// A logical palette: always 256 entries, whatever the picture's colour count.
// It is a plain value, so creating one needs no drawing surface and deleting
// it is destroying the object.
struct Palette {
    uint16_t palVersion = kPaletteVersion;
    uint16_t palNumEntries = kPaletteEntries;
    PaletteEntry palPalEntry[kPaletteEntries]{};
};

// The header-plus-colour-table block a drawing call takes: the picture's info
// header followed by at most 256 colour entries. Fixed size, no heap.
struct BitmapInfo {
    BitmapInfoHeader bmiHeader{};
    RgbQuad bmiColors[kPaletteEntries]{};
};

// Colour-usage flag: the colour table holds literal RGB colours.
constexpr uint32_t kDibRgbColors = 0;
// Raster operation: copy the source as it is.
constexpr uint32_t kSrcCopy = 0x00CC0020;

class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // Makes `palette` (or none) the surface's palette and returns the one it
    // had. The surface does not own either.
    virtual const Palette* SelectPalette(const Palette* palette, bool forceBackground) = 0;
    // Maps the selected palette onto the surface; returns the entries mapped.
    virtual uint32_t RealizePalette() = 0;

    // Copies the source rectangle of the rows at `bits` into the destination
    // rectangle, stretching as needed. `bitsBytes` is the size of the block at
    // `bits`: rows that would lie beyond it are not read. `header` describes
    // the rows (nullptr draws nothing); `colors` are the `colorCount`
    // colour-table entries that follow it in the block. Returns the number of
    // rows drawn, 0 on failure.
    virtual int StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
                              int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight,
                              const void* bits, int64_t bitsBytes, const BitmapInfoHeader* header,
                              const RgbQuad* colors, uint32_t colorCount,
                              uint32_t usage, uint32_t rasterOp) = 0;
};

}  // namespace ombrel
