// Reading a Windows BMP file into the record.
//
// The file is read forward once: file header, info header, colour table,
// pixel rows. What the reader accepts beyond a plain 40-byte-header file:
// - longer info headers (V4, V5): the colour table follows the header the
//   file declares, and the first 40 bytes become the record's info header;
// - a gap before the pixels: they start at bfOffBits when that lies at or
//   after the end of the colour table;
// - top-down files (negative height): stored bottom-up with a positive height;
// - 16-bit files: 5-5-5 for BI_RGB, or the file's bit-field masks, turned into
//   the record's 16-bit layout (5-6-5); 32-bit files with bit-field masks;
// - bytes after the last row, up to kMaxTrailingBytes of them: they stay at
//   the end of the pixel block, and any beyond are not read.
// Refused, leaving the record invalid: anything but a regular file; info
// headers shorter than 40 bytes (the OS/2 core header among them); depths
// other than 1, 4, 8, 16, 24 and 32 bits; compressed pixel data (RLE and the
// like); a bfOffBits past the end of the file; and files that hold fewer
// pixel bytes than their rows need. The outcome says which of these it was
// (image/ReadOutcome.h); only a file that does not start with "BM" is also
// told to the user here, in the reader's own words.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "image/LittleEndian.h"
#include "image/MessageSink.h"
#include "image/RegularFile.h"

namespace ombrel {
namespace {

// Bytes after the last row that the pixel block keeps. Some writers leave a
// few there (a colour profile, padding); a file that claims gigabytes of them
// (a sparse file of zeros) must neither cost that memory nor be refused.
constexpr int64_t kMaxTrailingBytes = 64 * 1024;

bool isReadDepth(uint16_t bitCount) {
    switch (bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: return true;
        default: return false;
    }
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly `count` bytes; a short read or a device error is a failure.
bool readExactly(std::FILE* f, void* buffer, size_t count) {
    return count == 0 || std::fread(buffer, 1, count, f) == count;
}

// Why a read came up short: the device's error, or the end of the file.
ReadOutcome shortRead(std::FILE* f) {
    if (!std::ferror(f)) return ReadOutcome::failed(ReadStatus::kDamaged);
    return ReadOutcome::failed(ReadStatus::kCannotOpen, errno != 0 ? errno : EIO);
}

bool skipBytes(std::FILE* f, int64_t count) {
    uint8_t sink[512];
    while (count > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(count, sizeof sink));
        if (!readExactly(f, sink, n)) return false;
        count -= static_cast<int64_t>(n);
    }
    return true;
}

BitmapFileHeader parseFileHeader(const uint8_t* b) {
    BitmapFileHeader h;
    h.bfType = le16(b);
    h.bfSize = le32(b + 2);
    h.bfReserved1 = le16(b + 6);
    h.bfReserved2 = le16(b + 8);
    h.bfOffBits = le32(b + 10);
    return h;
}

BitmapInfoHeader parseInfoHeader(const uint8_t* b) {
    BitmapInfoHeader h;
    h.biSize = le32(b);
    h.biWidth = static_cast<int32_t>(le32(b + 4));
    h.biHeight = static_cast<int32_t>(le32(b + 8));
    h.biPlanes = le16(b + 12);
    h.biBitCount = le16(b + 14);
    h.biCompression = le32(b + 16);
    h.biSizeImage = le32(b + 20);
    h.biXPelsPerMeter = static_cast<int32_t>(le32(b + 24));
    h.biYPelsPerMeter = static_cast<int32_t>(le32(b + 28));
    h.biClrUsed = le32(b + 32);
    h.biClrImportant = le32(b + 36);
    return h;
}

// One colour channel of a bit-field pixel, taken out by its mask and brought
// to `bits` bits. How a narrower field is widened depends on the use, below.
struct Channel {
    unsigned shift = 0;
    unsigned width = 0;

    explicit Channel(uint32_t mask) {
        if (mask == 0) return;
        while (!(mask & 1u)) { mask >>= 1; ++shift; }
        while (mask & 1u) { mask >>= 1; ++width; }
    }

    uint32_t value(uint32_t pixel) const {
        return (pixel >> shift) & ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1));
    }

    // Narrower fields by the shift alone. The record's 16-bit words are 5-6-5,
    // so a 5-bit green widened by repeating its bits would no longer match
    // red and blue: a grey would turn green. Shifted, every channel of a
    // 5-5-5 pixel ends as its value times 8 in 24 bits.
    uint32_t shifted(uint32_t pixel, unsigned bits) const {
        if (width == 0) return 0;
        const uint32_t v = value(pixel);
        return width >= bits ? v >> (width - bits) : v << (bits - width);
    }

    // Narrower fields by repeating their bits, so that full scale stays full
    // scale; every channel goes to the same width, so greys stay grey.
    uint32_t scaled(uint32_t pixel, unsigned bits) const {
        if (width == 0) return 0;
        const uint32_t v = value(pixel);
        if (width >= bits) return v >> (width - bits);
        uint32_t out = 0;
        int filled = 0;
        while (filled < static_cast<int>(bits)) {
            out = (out << width) | v;
            filled += static_cast<int>(width);
        }
        return out >> (filled - static_cast<int>(bits));
    }
};

struct BitMasks {
    uint32_t red = 0, green = 0, blue = 0;
};

// Rewrites 16-bit pixels of any channel layout as 5-6-5 words.
void normalise16(uint8_t* rows, int64_t stride, int32_t width, int32_t height, const BitMasks& m) {
    if (m.red == 0xF800 && m.green == 0x07E0 && m.blue == 0x001F) return;
    const Channel r(m.red), g(m.green), b(m.blue);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = rows + y * stride;
        for (int32_t x = 0; x < width; ++x, p += 2) {
            const uint32_t w = le16(p);
            const uint32_t out = (r.shifted(w, 5) << 11) | (g.shifted(w, 6) << 5) | b.shifted(w, 5);
            p[0] = static_cast<uint8_t>(out);
            p[1] = static_cast<uint8_t>(out >> 8);
        }
    }
}

// Rewrites 32-bit bit-field pixels as blue, green, red, 0 bytes.
void normalise32(uint8_t* rows, int64_t stride, int32_t width, int32_t height, const BitMasks& m) {
    if (m.red == 0x00FF0000 && m.green == 0x0000FF00 && m.blue == 0x000000FF) return;
    const Channel r(m.red), g(m.green), b(m.blue);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* p = rows + y * stride;
        for (int32_t x = 0; x < width; ++x, p += 4) {
            const uint32_t w = le32(p);
            p[0] = static_cast<uint8_t>(b.scaled(w, 8));
            p[1] = static_cast<uint8_t>(g.scaled(w, 8));
            p[2] = static_cast<uint8_t>(r.scaled(w, 8));
            p[3] = 0;
        }
    }
}

// Compression codes whose rows are not plain pixels: RLE8, RLE4, JPEG, PNG
// and the CMYK run-length ones.
bool isCompression(uint32_t compression) {
    switch (compression) {
        case 1: case 2: case 4: case 5: case 12: case 13: return true;
        default: return false;
    }
}

// The 12- and 16-byte headers of OS/2 bitmaps.
bool isOldHeader(uint32_t size) { return size == 12 || size == 16; }

void flipRows(uint8_t* rows, int64_t stride, int32_t height) {
    std::unique_ptr<uint8_t[]> tmp(new uint8_t[static_cast<size_t>(stride)]);
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = rows + top * stride;
        uint8_t* b = rows + bottom * stride;
        std::memcpy(tmp.get(), a, static_cast<size_t>(stride));
        std::memcpy(a, b, static_cast<size_t>(stride));
        std::memcpy(b, tmp.get(), static_cast<size_t>(stride));
    }
}

}  // namespace

ReadOutcome CDib::ReadBmpFile(const char* path) {
    if (m_pInfoHeader) ReleaseBuffers();
    ResetFields();
    m_bValid = false;

    // A file that cannot be opened, or is not a regular file, leaves the
    // record empty and invalid; the caller knows the path and tells the user.
    std::FILE* opened = nullptr;
    const ReadOutcome open = openRegularFile(path, opened);
    if (!open.ok()) return open;
    File file(opened);
    struct stat st {};
    if (fstat(fileno(file.get()), &st) != 0) return ReadOutcome::failed(ReadStatus::kCannotOpen, errno);
    const int64_t length = st.st_size;

    uint8_t fileBytes[kFileHeaderBytes] = {};
    const size_t gotFileHeader = std::fread(fileBytes, 1, sizeof fileBytes, file.get());
    m_fileHeader = parseFileHeader(fileBytes);
    const bool startsWithBm = gotFileHeader >= 2 && m_fileHeader.bfType == kBmpSignature;
    if (gotFileHeader < sizeof fileBytes)
        return startsWithBm ? shortRead(file.get()) : ReadOutcome::failed(ReadStatus::kNotThisKind);
    if (!startsWithBm) {
        showMessage({MessageId::kNotBitmap});
        return ReadOutcome::told(ReadStatus::kNotThisKind);
    }

    BusyCursor busy;

    uint8_t infoBytes[kInfoHeaderBytes] = {};
    const size_t gotInfoHeader = std::fread(infoBytes, 1, sizeof infoBytes, file.get());
    m_infoHeader = parseInfoHeader(infoBytes);
    if (gotInfoHeader < sizeof infoBytes) return shortRead(file.get());
    if (m_infoHeader.biSize < kInfoHeaderBytes)
        return isOldHeader(m_infoHeader.biSize) ? ReadOutcome::unsupported(UnsupportedVariant::kOldHeader)
                                                : ReadOutcome::failed(ReadStatus::kDamaged);
    // The whole 16-bit depth is judged, before it is narrowed to the record's
    // 8 bits (264 must not pass for 8). Compressed rows may give a depth of
    // 0 (JPEG, PNG); the compression is then the reason.
    const uint32_t compression = m_infoHeader.biCompression;
    if (!isReadDepth(m_infoHeader.biBitCount))
        return ReadOutcome::unsupported(isCompression(compression) ? UnsupportedVariant::kCompressed
                                                                   : UnsupportedVariant::kDepth);

    // Where the colour table begins: after the header the file declares, and
    // for a 40-byte header after the bit-field masks that may follow it.
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    int64_t headerExtra = m_infoHeader.biSize > kInfoHeaderBytes ? m_infoHeader.biSize - kInfoHeaderBytes : 0;
    if (headerExtra == 0 && bitfields) headerExtra = compression == kBiAlphaBitfields ? 16 : 12;
    if (kFileHeaderBytes + kInfoHeaderBytes + headerExtra > length) return ReadOutcome::failed(ReadStatus::kDamaged);
    uint8_t maskBytes[12] = {};
    const int64_t maskPart = std::min<int64_t>(headerExtra, sizeof maskBytes);
    if (!readExactly(file.get(), maskBytes, static_cast<size_t>(maskPart))) return shortRead(file.get());
    if (!skipBytes(file.get(), headerExtra - maskPart)) return shortRead(file.get());
    BitMasks masks;
    if (bitfields) {
        masks.red = le32(maskBytes);
        masks.green = le32(maskBytes + 4);
        masks.blue = le32(maskBytes + 8);
    }

    // A top-down file is stored as the bottom-up picture it shows.
    const bool topDown = m_infoHeader.biHeight < 0;
    if (topDown) {
        if (m_infoHeader.biHeight == INT32_MIN) return ReadOutcome::failed(ReadStatus::kDamaged);
        m_infoHeader.biHeight = -m_infoHeader.biHeight;
    }
    m_nHeight = m_infoHeader.biHeight;
    m_pInfoHeader = &m_infoHeader;
    m_nWidth = m_infoHeader.biWidth;
    m_nBitCount = static_cast<uint8_t>(m_infoHeader.biBitCount);

    m_nColors = GetColorCount();
    if (m_infoHeader.biClrUsed == 0) m_infoHeader.biClrUsed = m_nColors;

    int64_t position = kFileHeaderBytes + kInfoHeaderBytes + headerExtra;
    const int64_t tableBytes = int64_t{4} * m_nColors;
    if (position + tableBytes > length) return ReadOutcome::failed(ReadStatus::kDamaged);  // the table is not all there
    if (m_nColors > 0) {
        MakeColorTable(m_nColors);
        if (!readExactly(file.get(), m_pColorTable.get(), static_cast<size_t>(tableBytes))) return shortRead(file.get());
    }
    position += tableBytes;

    // Rows said to start past the end of the file are not there at all.
    if (m_fileHeader.bfOffBits > length) return ReadOutcome::failed(ReadStatus::kDamaged);
    if (m_fileHeader.bfOffBits > position) {
        if (!skipBytes(file.get(), m_fileHeader.bfOffBits - position)) return shortRead(file.get());
        position = m_fileHeader.bfOffBits;
    }

    // Only uncompressed rows are read, and the file must hold all of them.
    const bool supported = compression == kBiRgb || (bitfields && (m_nBitCount == 16 || m_nBitCount == 32));
    if (!supported)
        return ReadOutcome::unsupported(isCompression(compression) ? UnsupportedVariant::kCompressed
                                                                   : UnsupportedVariant::kUnknown);
    if (m_nWidth < 0) return ReadOutcome::failed(ReadStatus::kDamaged);
    const int64_t stride = RowBytes64(m_nWidth, m_nBitCount);
    const int64_t rowBytes = BlockBytes64(m_nWidth, m_nBitCount, m_nHeight);
    const int64_t bytesLeft = length - position;
    // Said before whether the rows are all there: a picture of that size is
    // never read, whole or not.
    if (rowBytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(m_nWidth, m_nHeight, rowBytes);
    if (bytesLeft < rowBytes) return ReadOutcome::failed(ReadStatus::kDamaged);
    const int64_t pixelBytes = rowBytes + std::min(bytesLeft - rowBytes, kMaxTrailingBytes);
    if (pixelBytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(m_nWidth, m_nHeight, pixelBytes);
    // 32-bit rows are then brought to 24 bits in a block of their own.
    reserveForDecoding(m_nBitCount == 32 ? pixelBytes + pixelBytes * 3 / 4 : pixelBytes);

    PixelBlock block = AllocatePixels(pixelBytes, /*zeroFill=*/false);
    if (!block) return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    if (!readExactly(file.get(), block.get(), static_cast<size_t>(pixelBytes))) {
        const ReadOutcome shortRows = shortRead(file.get());
        block.reset();
        ResetFields();
        return shortRows;
    }
    file.reset();
    SetPixelBlock(std::move(block), pixelBytes);

    // Rows of no bytes (a width of 0) need no pass, however many are claimed.
    if (topDown && stride > 0) flipRows(m_pPixels, stride, m_nHeight);
    if (m_nBitCount == 16 && stride > 0)
        normalise16(m_pPixels, stride, m_nWidth, m_nHeight,
                    bitfields ? masks : BitMasks{0x7C00, 0x03E0, 0x001F});
    if (m_nBitCount == 32) {
        if (bitfields && stride > 0) normalise32(m_pPixels, stride, m_nWidth, m_nHeight, masks);
        if (!ExpandPixelsTo24Bit(static_cast<uint32_t>(pixelBytes), m_nWidth, m_nHeight))
            return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    }
    m_bValid = true;
    return ReadOutcome::done();
}

}  // namespace ombrel
