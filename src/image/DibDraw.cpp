// Putting a picture on a drawing surface: the logical palette built from the
// colour table, and the drawing through one header-plus-colour-table block.

#include <algorithm>

#include "image/Dib.h"
#include "image/DeviceContext.h"

namespace ombrel {

std::unique_ptr<Palette> CDib::BuildPalette() const {
    if (!m_pColorTable || !m_bValid) return nullptr;
    auto palette = std::make_unique<Palette>();  // 256 black entries, flags 0
    const uint32_t count = std::min<uint32_t>(m_nColors, kPaletteEntries);
    for (uint32_t i = 0; i < count; ++i) {
        const RgbQuad& c = m_pColorTable[i];
        palette->palPalEntry[i] = PaletteEntry{c.rgbRed, c.rgbGreen, c.rgbBlue, 0};
    }
    return palette;
}

int CDib::Draw(DeviceContext& dc, int32_t xDest, int32_t yDest, int32_t destWidth,
               int32_t destHeight, int32_t xSrc, int32_t ySrc, int32_t srcWidth,
               int32_t srcHeight, uint32_t usage, uint32_t rasterOp) const {
    if (!m_pColorTable) {
        return dc.StretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                                srcHeight, m_pPixels, GetPixelBytes(), m_pInfoHeader, nullptr, 0,
                                usage, rasterOp);
    }

    // The record keeps its header and colour table apart; the drawing call
    // wants them as one block.
    BitmapInfo block;
    block.bmiHeader = m_infoHeader;
    const uint32_t count = std::min<uint32_t>(m_nColors, kPaletteEntries);
    std::copy(m_pColorTable.get(), m_pColorTable.get() + count, block.bmiColors);
    // The block holds at most 256 entries and must not announce more.
    if (block.bmiHeader.biClrUsed > kPaletteEntries) block.bmiHeader.biClrUsed = kPaletteEntries;

    const std::unique_ptr<Palette> palette = BuildPalette();
    const Palette* previous = nullptr;
    if (palette) {
        previous = dc.SelectPalette(palette.get(), false);
        dc.RealizePalette();
    }
    const int rows = dc.StretchDIBits(xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth,
                                      srcHeight, m_pPixels, GetPixelBytes(), &block.bmiHeader,
                                      block.bmiColors, count, usage, rasterOp);
    if (palette) dc.SelectPalette(previous, false);
    return rows;
}

}  // namespace ombrel
