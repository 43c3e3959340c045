/*
 * Manages the memory and fields of a picture record: pixel block, colour table, headers, and the
 * size, depth and colour count kept beside them. Block sizes come from RowBytes64 through
 * BlockBytes64, and new blocks enter through SetPixelBlock, which keeps owner, length and raw
 * pointer in step. m_bValid is a separate flag: a step that fails to get a block leaves it false,
 * while CreateBlank and TakeResampledPixels raise it once the pixels are in place.
 */
#include "image/Dib.h"

#include <cstdlib>
#include <cstring>

#include "image/MessageSink.h"
#include "image/Orientation.h"

namespace ombrel {

CDib::CDib() {
    m_bValid = false;
    ResetFields();
}

CDib::~CDib() { ReleaseBuffers(); }

void CDib::ReleasePixelBlock() {
    m_hPixels.reset();
    m_nPixelBytes = 0;
    m_pPixels = nullptr;
}

void CDib::ReleaseBuffers() {
    ReleasePixelBlock();
    m_pColorTable.reset();
    m_pInfoHeader = nullptr;
}

void CDib::SetOrientation(int32_t orientation) {
    m_nOrientation = isOrientation(orientation) ? orientation : kOrientationUpright;
}

// Leaves m_bValid and the contents of m_infoHeader as they were; the callers here clear the flag
// themselves.
void CDib::ResetFields() {
    ReleaseBuffers();
    m_nOrientation = kOrientationUpright;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nBitCount = 0;
    m_nColors = 0;
}

void CDib::Clear() {
    ResetFields();
    m_bValid = false;
}

uint32_t CDib::GetColorCount() const {
    // A non-zero count in the header wins over the depth's own, so code that changes the depth
    // must clear biClrUsed before calling this.
    if (m_infoHeader.biClrUsed != 0) return m_infoHeader.biClrUsed;
    switch (m_infoHeader.biBitCount) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

// Width 5 at 24 bits gives 15 bytes, then (15 + 3) & ~3 = 16; width 10 at 1 bit gives 17 / 8 = 2,
// then 4.
int64_t CDib::RowBytes64(int32_t width, uint8_t bitCount) {
    const int64_t w = width;
    int64_t bytes;
    switch (bitCount) {
        case 1: bytes = (w + 7) / 8; break;
        case 4: bytes = (w + 1) / 2; break;
        case 16: bytes = 2 * w; break;
        case 24: bytes = 3 * w; break;
        case 32: bytes = 4 * w; break;
        default: bytes = w; break;
    }
    // Round up to a multiple of 4 (for negative widths this rounds toward
    // zero, as the 32-bit arithmetic of the stride rule does).
    return (bytes + 3) & ~int64_t{3};
}

uint32_t CDib::RowBytes(int32_t width, uint8_t bitCount) {
    return static_cast<uint32_t>(RowBytes64(width, bitCount));
}

int64_t CDib::BlockBytes64(int32_t width, uint8_t bitCount, int32_t height) {
    const int64_t row = RowBytes64(width, bitCount);
    int64_t bytes;
    if (!__builtin_mul_overflow(row, int64_t{height}, &bytes)) return bytes;
    // On overflow the sign of the true product is kept: opposite signs give the lowest value,
    // equal signs the highest, so a test for a negative size still works.
    return (row < 0) != (height < 0) ? INT64_MIN : INT64_MAX;
}

int64_t CDib::PixelBlockBytes() const {
    const int64_t n = BlockBytes64(m_nWidth, m_nBitCount, m_nHeight);
    return n < 0 ? -1 : n;
}

// A null block gets length 0 whatever the caller passed, so a record without pixels does not claim
// bytes.
void CDib::SetPixelBlock(PixelBlock block, int64_t bytes) {
    m_hPixels = std::move(block);
    m_nPixelBytes = m_hPixels ? bytes : 0;
    m_pPixels = m_hPixels.get();
}

RgbQuad* CDib::MakeColorTable(uint32_t count) {
    m_pColorTable.reset(new RgbQuad[count]());
    return m_pColorTable.get();
}

void CDib::TakeInfoHeader(const BitmapInfoHeader& header) {
    m_infoHeader = header;
    m_pInfoHeader = &m_infoHeader;
    m_nWidth = header.biWidth;
    m_nHeight = header.biHeight;
    m_nBitCount = static_cast<uint8_t>(header.biBitCount);
    m_nColors = GetColorCount();
    // Written back so that the header states the count outright: an 8-bit header that came with 0
    // leaves here with 256.
    if (m_infoHeader.biClrUsed == 0) m_infoHeader.biClrUsed = m_nColors;
}

void CDib::CopyFrom(const CDib* source) {
    if (source == nullptr) {
        m_bValid = false;
        return;
    }
    m_fileHeader = source->m_fileHeader;
    m_infoHeader = source->m_infoHeader;
    m_pInfoHeader = &m_infoHeader;
    m_nWidth = source->m_nWidth;
    m_nHeight = source->m_nHeight;
    m_nBitCount = source->m_nBitCount;
    m_nColors = source->m_nColors;
    m_nOrientation = source->m_nOrientation;
    m_bValid = source->m_bValid;

    // Freed before the new block is asked for, so that the old and new pixels do not take memory
    // together.
    ReleasePixelBlock();

    // The copy's table holds what the source's holds. A source refused before
    // its table was read has none, and its colour count is whatever 32-bit
    // value the file claimed: making that many entries would let a 100-byte
    // file take gigabytes. Such a copy has no table, as its source.
    if (source->m_pColorTable || m_nColors == 0) {
        MakeColorTable(m_nColors);
        if (m_nColors > 0)
            std::memcpy(m_pColorTable.get(), source->m_pColorTable.get(), m_nColors * sizeof(RgbQuad));
    } else {
        m_pColorTable.reset();
    }

    const int64_t n = PixelBlockBytes();
    // Zeroing is skipped when there are source pixels, since the copy and the memset after a short
    // block then write every byte.
    PixelBlock block = AllocatePixels(n, /*zeroFill=*/!source->m_hPixels);
    if (!block) {
        m_bValid = false;
        showMessage({MessageId::kMemoryFailure});
        return;
    }
    // A source without pixels (invalid, or of no size) leaves the copy zeroed;
    // a source block shorter than the rows (never the case for a valid
    // record) is copied as far as it goes.
    if (source->m_hPixels) {
        const int64_t have = source->m_nPixelBytes;
        std::memcpy(block.get(), source->m_pPixels, static_cast<size_t>(have < n ? have : n));
        if (have < n) std::memset(block.get() + have, 0, static_cast<size_t>(n - have));
    }
    SetPixelBlock(std::move(block), n);
}

bool CDib::Reallocate(int32_t width, int32_t height, uint8_t bitCount) {
    if (width == m_nWidth && height == m_nHeight) return m_bValid;

    ReleasePixelBlock();
    const int64_t n = BlockBytes64(width, bitCount, height);
    PixelBlock block = AllocatePixels(n < 0 ? -1 : n, /*zeroFill=*/true);
    const bool obtained = static_cast<bool>(block);
    if (obtained)
        SetPixelBlock(std::move(block), n);
    else
        m_bValid = false;

    m_nBitCount = bitCount;
    m_nHeight = height;
    m_infoHeader.biHeight = height;
    m_nWidth = width;
    m_infoHeader.biWidth = width;
    // A new block does not make the record valid: on success the flag is returned as it stood
    // before the call.
    return obtained ? m_bValid : false;
}

void CDib::DescribeBlank(int32_t width, int32_t height, uint8_t bitCount, uint32_t colors) {
    ResetFields();
    m_bValid = false;
    const bool palette = bitCount == 1 || bitCount == 4 || bitCount == 8;
    m_infoHeader = BitmapInfoHeader{};
    m_infoHeader.biSize = kInfoHeaderBytes;
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
    m_infoHeader.biPlanes = 1;
    m_infoHeader.biBitCount = bitCount;
    // Set before GetColorCount reads it: at 8 bits, colors 0 gives 256 and 16 stays 16, while
    // depths without a palette give 0.
    m_infoHeader.biClrUsed = palette ? colors : 0;
    m_pInfoHeader = &m_infoHeader;
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = bitCount;
    m_nColors = GetColorCount();
    m_infoHeader.biClrUsed = m_nColors;

    const int64_t n = PixelBlockBytes();
    const uint32_t headerBytes = kFileHeaderBytes + kInfoHeaderBytes + 4 * m_nColors;
    m_fileHeader = BitmapFileHeader{};
    m_fileHeader.bfType = kBmpSignature;
    m_fileHeader.bfOffBits = headerBytes;
    m_fileHeader.bfSize = static_cast<uint32_t>(headerBytes + (n > 0 ? n : 0));
    m_infoHeader.biSizeImage = static_cast<uint32_t>(n > 0 ? n : 0);

    if (m_nColors > 0) MakeColorTable(m_nColors);
}

// If no block is obtained, the record keeps the new headers and size but stays invalid and without
// pixels.
bool CDib::CreateBlank(int32_t width, int32_t height, uint8_t bitCount, uint32_t colors) {
    DescribeBlank(width, height, bitCount, colors);
    const int64_t n = PixelBlockBytes();
    PixelBlock block = AllocatePixels(n, /*zeroFill=*/true);
    if (!block) return false;
    SetPixelBlock(std::move(block), n);
    m_bValid = true;
    return true;
}

void CDib::TakeResampledPixels(PixelBlock block, int64_t bytes, int32_t width, int32_t height, uint8_t bitCount) {
    if (bitCount != m_nBitCount) {  // as ExpandPixelsTo24Bit leaves them
        // Otherwise GetColorCount would return the old palette's count, such as 256, where 24 bits
        // should give 0.
        m_infoHeader.biClrUsed = 0;
        m_infoHeader.biBitCount = bitCount;
        m_nBitCount = bitCount;
        m_nColors = GetColorCount();
    }
    // Nothing here compares bytes with the new rows, so the caller must pass a block that holds
    // them.
    SetPixelBlock(std::move(block), bytes);
    m_nWidth = width;
    m_nHeight = height;
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
    m_bValid = true;
}

}  // namespace ombrel
