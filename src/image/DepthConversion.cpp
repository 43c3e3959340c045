// Turning a pixel block of any depth into 24-bit blue-green-red rows.

#include <cstring>

#include "image/Dib.h"
#include "image/RowPixels.h"

namespace ombrel {

void CDib::ConvertTo24Bit() {
    if (m_nBitCount == 24) return;
    const int64_t n = BlockBytes64(m_nWidth, m_nBitCount, m_nHeight);
    ExpandPixelsTo24Bit(n > 0 ? static_cast<uint32_t>(n) : 0, m_nWidth, m_nHeight);
}

uint8_t* CDib::ExpandPixelsTo24Bit(uint32_t byteCount, int32_t width, int32_t height) {
    const int64_t inStride = RowBytes64(width, m_nBitCount);
    const int64_t outStride = RowBytes64(width, 24);
    // Rows without pixels need no pass: a header may claim 2^31 of them.
    const int64_t rows = m_nHeight > 0 && m_nWidth > 0 ? m_nHeight : 0;

    // The source bytes: the old block itself when it holds them all (no copy
    // is needed, as it is released anyway), else a zeroed copy of what there is.
    int64_t scratchBytes = byteCount;
    const int64_t inBytes = BlockBytes64(width, m_nBitCount, static_cast<int32_t>(rows));
    if (inStride > 0 && inBytes > scratchBytes) scratchBytes = inBytes;
    PixelBlock scratch;
    if (m_hPixels && m_nPixelBytes >= scratchBytes) {
        scratch = std::move(m_hPixels);
    } else {
        scratch = AllocatePixels(scratchBytes, /*zeroFill=*/true);
        if (scratch && m_hPixels)
            std::memcpy(scratch.get(), m_pPixels, static_cast<size_t>(m_nPixelBytes));
    }
    ReleasePixelBlock();

    const int64_t outBytes = BlockBytes64(width, 24, height);
    PixelBlock block = scratch ? AllocatePixels(outBytes < 0 ? -1 : outBytes, /*zeroFill=*/true)
                               : PixelBlock();
    if (!block) {
        m_bValid = false;
        return nullptr;
    }

    const int32_t width24 = m_nWidth > 0 ? m_nWidth : 0;
    for (int64_t r = 0; r < rows; ++r)
        expandRowTo24(scratch.get() + r * inStride, block.get() + r * outStride, width24, m_nBitCount,
                      m_pColorTable.get(), m_nColors);

    m_infoHeader.biClrUsed = 0;
    m_infoHeader.biBitCount = 24;
    m_nBitCount = 24;
    m_nColors = GetColorCount();
    SetPixelBlock(std::move(block), outBytes);
    return m_pPixels;
}

}  // namespace ombrel
