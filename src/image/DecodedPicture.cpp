// CDib::TakeDecodedPicture: the rows a decoder wrote become the record's
// picture, with the headers a decoded picture has always had.

#include <utility>

#include "image/Dib.h"

namespace ombrel {

void CDib::TakeDecodedPicture(DecodedPicture decoded) {
    const int64_t needed = BlockBytes64(decoded.width, 24, decoded.height);
    if (decoded.result != 0 || !decoded.block || decoded.width < 0 || decoded.height < 0 ||
        decoded.blockBytes < needed) {
        // The record keeps the buffers it had.
        m_bValid = false;
        return;
    }
    SetPixelBlock(std::move(decoded.block), decoded.blockBytes);
    DescribeDecodedPicture(decoded.width, decoded.height, decoded.orientation);
    m_bValid = true;
}

void CDib::DescribeDecodedPicture(int32_t width, int32_t height, int32_t orientation) {
    m_pColorTable.reset();
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = 24;
    m_nOrientation = orientation;

    m_fileHeader = BitmapFileHeader{};
    m_fileHeader.bfType = kBmpSignature;
    // The rows counted without their padding.
    m_fileHeader.bfSize = static_cast<uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + 3 * int64_t{width} * height);
    m_fileHeader.bfOffBits = kFileHeaderBytes + kInfoHeaderBytes;

    m_infoHeader = BitmapInfoHeader{};
    m_infoHeader.biSize = kInfoHeaderBytes;
    m_infoHeader.biWidth = width;
    m_infoHeader.biHeight = height;
    m_infoHeader.biPlanes = 1;
    m_infoHeader.biBitCount = 24;
    m_infoHeader.biCompression = kBiRgb;
    // Fixed values: no resolution is taken from the file.
    m_infoHeader.biXPelsPerMeter = 1024;
    m_infoHeader.biYPelsPerMeter = 768;
    m_pInfoHeader = &m_infoHeader;
    m_nColors = GetColorCount();
    m_bValid = false;
}

}  // namespace ombrel
