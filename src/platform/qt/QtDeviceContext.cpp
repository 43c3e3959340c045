/*
 * Draws bitmap rows into a QImage, pixel by pixel through dibPixel. StretchDIBits first refuses
 * what it cannot read by returning 0, then clips the destination to the canvas and maps each
 * remaining canvas pixel back to a source row and column. Pixels whose source lies outside the
 * bitmap or its block keep what the canvas held, so the caller fills the canvas beforehand.
 * Colours come from the table passed in, not from the selected palette.
 */
#include "platform/qt/QtDeviceContext.h"

#include <algorithm>
#include <atomic>

#include "image/Dib.h"
#include "platform/qt/DibPixels.h"

namespace ombrel {
namespace {

std::atomic<int> liveContexts{0};

}  // namespace

QtDeviceContext::QtDeviceContext(QImage& canvas) : canvas_(canvas) {
    // StretchDIBits writes whole QRgb values into the scan lines, which needs a format of 32 bits
    // per pixel.
    if (!canvas_.isNull() && canvas_.format() != QImage::Format_RGB32 &&
        canvas_.format() != QImage::Format_ARGB32)
        canvas_ = canvas_.convertToFormat(QImage::Format_RGB32);
    ++liveContexts;
}

QtDeviceContext::~QtDeviceContext() { --liveContexts; }

int QtDeviceContext::liveCount() { return liveContexts; }

const Palette* QtDeviceContext::SelectPalette(const Palette* palette, bool /*forceBackground*/) {
    const Palette* before = palette_;
    palette_ = palette;
    return before;
}

uint32_t QtDeviceContext::RealizePalette() { return palette_ ? palette_->palNumEntries : 0; }

int QtDeviceContext::StretchDIBits(int32_t xDest, int32_t yDest, int32_t destWidth,
                                   int32_t destHeight, int32_t xSrc, int32_t ySrc,
                                   int32_t srcWidth, int32_t srcHeight, const void* bits,
                                   int64_t bitsBytes, const BitmapInfoHeader* header,
                                   const RgbQuad* colors, uint32_t colorCount, uint32_t usage,
                                   uint32_t rasterOp) {
    if (header == nullptr || bits == nullptr || canvas_.isNull()) return 0;
    if (usage != kDibRgbColors || rasterOp != kSrcCopy) return 0;
    if (header->biCompression != kBiRgb && header->biCompression != kBiBitfields) return 0;
    if (!isDrawableBitCount(header->biBitCount)) return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
    const int32_t width = header->biWidth;
    if (width <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return 0;
    const bool bottomUp = header->biHeight > 0;
    const int64_t height = bottomUp ? header->biHeight : -int64_t{header->biHeight};
    const int64_t stride = CDib::RowBytes64(width, static_cast<uint8_t>(header->biBitCount));
    // Only rows wholly inside the block are read.
    const int64_t rowsInBlock = std::min<int64_t>(height, bitsBytes / stride);
    // A non-zero biClrUsed can only shorten the table; indices past the shorter end are then drawn
    // black.
    if (header->biClrUsed != 0) colorCount = std::min(colorCount, header->biClrUsed);

    // The canvas rows and columns the destination covers.
    const int64_t x0 = std::max<int64_t>(xDest, 0);
    // Added in 64 bits, so a large xDest plus destWidth cannot overflow. A destination wholly off
    // the canvas gives x1 <= x0 and an empty loop.
    const int64_t x1 = std::min<int64_t>(int64_t{xDest} + destWidth, canvas_.width());
    const int64_t y0 = std::max<int64_t>(yDest, 0);
    const int64_t y1 = std::min<int64_t>(int64_t{yDest} + destHeight, canvas_.height());

    const auto* block = static_cast<const uint8_t*>(bits);
    for (int64_t y = y0; y < y1; ++y) {
        // Row of the source rectangle, counted from its top.
        const int64_t t = (y - yDest) * srcHeight / destHeight;
        // A bottom-up block stores the lowest row first: with ySrc 0 and srcHeight 160, t = 0
        // reads memory row 159. If the block holds only 100 rows, the top 60 are skipped and the
        // lower ones still land in their places.
        const int64_t memoryRow = bottomUp ? int64_t{ySrc} + srcHeight - 1 - t : int64_t{ySrc} + t;
        if (memoryRow < 0 || memoryRow >= rowsInBlock) continue;
        const uint8_t* row = block + memoryRow * stride;
        auto* out = reinterpret_cast<QRgb*>(canvas_.scanLine(static_cast<int>(y)));
        for (int64_t x = x0; x < x1; ++x) {
            // Nearest source column, rounded down: 100 columns drawn into 50 take column 6 for the
            // fourth pixel.
            const int64_t column = xSrc + (x - xDest) * srcWidth / destWidth;
            if (column < 0 || column >= width) continue;
            out[x] = dibPixel(row, static_cast<int32_t>(column), header->biBitCount, colors,
                              colorCount);
        }
    }
    // The rows of the source rectangle that the picture holds.
    const int64_t first = std::max<int64_t>(ySrc, 0);
    // The result counts source rows, whatever the canvas clipped away: ySrc -5 and srcHeight 20
    // over 10 stored rows give 10.
    const int64_t last = std::min<int64_t>(int64_t{ySrc} + srcHeight, rowsInBlock);
    return static_cast<int>(std::max<int64_t>(last - first, 0));
}

}  // namespace ombrel
