// CDib::ReadJpegFile: a JPEG file into the record as a 24-bit picture,
// every row of it or only the rows asked for.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "image/MessageSink.h"
#include "jpeg/JpegCodec.h"

namespace ombrel {

void CDib::ReadJpegFile(const char* path) { ReadJpegFileRows(path, JpegRowChoice()); }

void CDib::ReadJpegFileRows(const char* path, const JpegRowChoice& rowsWanted) {
    m_jpegProps = JpegProperties{};
    JpegSession session(m_jpegProps);

    m_nJpegResult = jpegInitialise(m_jpegProps);
    if (m_nJpegResult != kJpegOk) {
        showMessage({MessageId::kJpegInitFailed});
        m_bValid = false;
        return;
    }
    m_jpegProps.jpegFile = path;
    m_nJpegResult = jpegRead(m_jpegProps, JpegRead::Params);
    if (m_nJpegResult != kJpegOk) {
        showMessage({MessageId::kJpegHeaderFailed});
        m_bValid = false;
        return;
    }

    const int32_t width = m_jpegProps.jpegWidth;
    const int32_t height = m_jpegProps.jpegHeight;
    // Three bytes a pixel and four to spare in each row, room for its
    // padding. The codec writes only the pixels, so the block starts zeroed:
    // the padding is zero as every row's must be, and no byte is left unset.
    // The block is decoded into while the record still holds its earlier
    // picture, and only replaces it on success.
    const int64_t blockBytes = (3 * int64_t{width} + 4) * height;
    // Rows left out keep the block's zeros, like every row's padding. When
    // most rows are left out, small pages keep them from costing memory.
    std::vector<bool> wanted;
    if (rowsWanted) wanted = rowsWanted(width, height);
    const int64_t rowsDecoded = rowsWanted ? std::count(wanted.begin(), wanted.end(), true) : height;
    const bool sparse = 2 * rowsDecoded < height;
    PixelBlock block = AllocatePixels(blockBytes, /*zeroFill=*/true, sparse);
    if (!block) {
        m_bValid = false;
        return;
    }

    describeDibBuffer(m_jpegProps, block.get(), width, height);
    switch (m_jpegProps.jpegChannels) {
        case 1: m_jpegProps.jpegColor = kJpegColorGray; break;
        case 3: m_jpegProps.jpegColor = kJpegColorYcbcr; break;
        default:
            m_jpegProps.jpegColor = kColorOther;
            m_jpegProps.dibColor = kColorOther;
            break;
    }
    if (rowsWanted) m_jpegProps.dibRowsWanted = &wanted;
    m_nJpegResult = jpegRead(m_jpegProps, JpegRead::WholeImage);
    m_jpegProps.dibRowsWanted = nullptr;
    if (m_nJpegResult != kJpegOk) {
        // Damaged or unsupported image data: no message. The new block is
        // released here; the record keeps the buffers it had.
        m_bValid = false;
        return;
    }

    SetPixelBlock(std::move(block), blockBytes);
    m_pColorTable.reset();
    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = 24;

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
    m_bValid = true;
}

}  // namespace ombrel
