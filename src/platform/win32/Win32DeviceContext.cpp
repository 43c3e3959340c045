/*
 * Passes palette and row drawing calls on to GDI. SelectPalette builds a GDI palette from the
 * record's, RealizePalette maps it, and StretchDIBits draws rows with whatever is selected by
 * then. The destructor takes the same selection path with null, so the HDC must still exist when
 * the surface goes.
 */
#include "platform/win32/Win32DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ombrel {

static_assert(sizeof(BitmapInfoHeader) == sizeof(BITMAPINFOHEADER), "the record's header is GDI's, byte for byte");
static_assert(sizeof(RgbQuad) == sizeof(RGBQUAD), "a colour entry is GDI's, byte for byte");

Win32DeviceContext::~Win32DeviceContext() { SelectPalette(nullptr, false); }

const Palette* Win32DeviceContext::SelectPalette(const Palette* palette, bool forceBackground) {
    const Palette* before = selected_;
    HPALETTE made = nullptr;
    if (palette != nullptr) {
        // A logical palette of the record's 256 entries, in GDI's layout.
        std::vector<uint8_t> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (kPaletteEntries - 1));
        // LOGPALETTE declares one entry itself, so the block adds room for the other 255.
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        logical->palVersion = palette->palVersion;
        logical->palNumEntries = palette->palNumEntries;
        for (int i = 0; i < kPaletteEntries; ++i) {
            const PaletteEntry& e = palette->palPalEntry[i];
            logical->palPalEntry[i] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, e.peFlags};
        }
        made = CreatePalette(logical);
    }
    // With null, or when no palette could be made, the first palette goes back. original_ is still
    // null if nothing was ever selected, and then the context is left untouched.
    const HPALETTE target = made != nullptr ? made : original_;
    if (target != nullptr) {
        const HPALETTE previous = ::SelectPalette(dc_, target, forceBackground);
        if (original_ == nullptr) original_ = previous;
    }
    // The old palette is deleted only after the selection above has replaced it, since GDI objects
    // must not be deleted while selected.
    if (made_ != nullptr) DeleteObject(made_);
    made_ = made;
    selected_ = palette;
    return before;
}

uint32_t Win32DeviceContext::RealizePalette() {
    const UINT mapped = ::RealizePalette(dc_);
    return mapped == GDI_ERROR ? 0 : mapped;
}

int Win32DeviceContext::StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
                                      int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight,
                                      const void* bits, int64_t bitsBytes, const BitmapInfoHeader* header,
                                      const RgbQuad* colors, uint32_t colorCount, uint32_t usage,
                                      uint32_t rasterOp) {
    if (header == nullptr || bits == nullptr) return 0;
    // GDI reads as many rows as the header says: a block that holds fewer
    // is not handed to it at all.
    const int64_t stride = (int64_t{header->biWidth} * header->biBitCount + 31) / 32 * 4;
    // Widened before the sign is turned, since the lowest 32-bit height has no positive
    // counterpart in 32 bits.
    const int64_t rows = header->biHeight < 0 ? -int64_t{header->biHeight} : int64_t{header->biHeight};
    // A row of 5 pixels at 24 bits takes (120 + 31) / 32 * 4 = 16 bytes, so 10 rows need a block
    // of at least 160.
    if (header->biWidth <= 0 || stride * rows > bitsBytes) return 0;
    // The header and its colour table as the one block GDI reads.
    colorCount = std::min<uint32_t>(colorCount, kPaletteEntries);
    // Room for at least one colour entry, because BITMAPINFO itself ends in one; without a table
    // it stays zero.
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * std::max<uint32_t>(colorCount, 1));
    std::memcpy(block.data(), header, sizeof(BITMAPINFOHEADER));
    if (colors != nullptr && colorCount > 0)
        std::memcpy(block.data() + sizeof(BITMAPINFOHEADER), colors, sizeof(RGBQUAD) * colorCount);
    return ::StretchDIBits(dc_, xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, bits,
                           reinterpret_cast<const BITMAPINFO*>(block.data()), usage, rasterOp);
}

}  // namespace ombrel
