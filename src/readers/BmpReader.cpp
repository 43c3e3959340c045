// readBmp: a Windows BMP file into the record.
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
// Refused, leaving the record invalid: info headers shorter than 40 bytes
// (the OS/2 core header among them); depths other than 1, 4, 8, 16, 24 and
// 32 bits; compressed pixel data (RLE and the like); a bfOffBits past the end of the file; and files that hold fewer
// pixel bytes than their rows need. The outcome says which of these it was
// (image/ReadOutcome.h); a file that does not start with "BM" says so
// (RefusedAt::kSignature), for the window's own text about it.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "image/LittleEndian.h"
#include "image/RowSource.h"
#include "readers/FormatReaders.h"
#include "readers/PictureRecord.h"
#include "readers/SourceBytes.h"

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

// The file is read forward, as a stream would be, from the byte source.
class ForwardReader {
public:
    explicit ForwardReader(const ByteSource& source) : source_(source) {}
    // Reads exactly `count` bytes; false when the bytes end first or the
    // device fails (outcomeOfShortRead says which).
    bool read(void* buffer, size_t count) {
        if (count == 0) return true;
        if (!source_.readAt(position_, buffer, count)) return false;
        position_ += static_cast<int64_t>(count);
        return true;
    }
    // What a read of `count` bytes gets: fewer at the end of the bytes.
    size_t readSome(void* buffer, size_t count) {
        const int64_t left = std::max<int64_t>(source_.size() - position_, 0);
        const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(count)));
        return read(buffer, n) ? n : 0;
    }
    bool skip(int64_t count) {
        if (count > source_.size() - position_) {
            errno = 0;
            return false;
        }
        position_ += count;
        return true;
    }

private:
    const ByteSource& source_;
    int64_t position_ = 0;
};

// Where and how a file's rows are stored, as its headers say.
struct BmpRowsLayout {
    int64_t pixelStart = 0;  // the first row's offset
    int64_t stride = 0;
    int64_t rowBytes = 0;    // all the rows
    int64_t pixelBytes = 0;  // the rows and the trailing bytes kept
    bool topDown = false;
    bool bitfields = false;
    BitMasks masks;
};

// The headers and colour table into the record, and where its rows are;
// the file holds them all. Everything the reader refuses before the pixels.
ReadOutcome readBmpHeaders(CDib& picture, const ByteSource& source, BmpRowsLayout& layout) {
    picture.Clear();
    const int64_t length = source.size();
    ForwardReader file(source);

    uint8_t fileBytes[kFileHeaderBytes] = {};
    const size_t gotFileHeader = file.readSome(fileBytes, sizeof fileBytes);
    const BitmapFileHeader fileHeader = parseFileHeader(fileBytes);
    picture.TakeFileHeader(fileHeader);
    const bool startsWithBm = gotFileHeader >= 2 && fileHeader.bfType == kBmpSignature;
    if (gotFileHeader < sizeof fileBytes)
        return ReadOutcome::failed(startsWithBm ? ReadStatus::kDamaged : ReadStatus::kNotThisKind);
    if (!startsWithBm) {
        return ReadOutcome::refused(ReadStatus::kNotThisKind, RefusedAt::kSignature);
    }

    uint8_t infoBytes[kInfoHeaderBytes] = {};
    if (!file.read(infoBytes, sizeof infoBytes)) return outcomeOfShortRead();
    BitmapInfoHeader info = parseInfoHeader(infoBytes);
    if (info.biSize < kInfoHeaderBytes)
        return isOldHeader(info.biSize) ? ReadOutcome::unsupported(UnsupportedVariant::kOldHeader)
                                        : ReadOutcome::failed(ReadStatus::kDamaged);
    // The whole 16-bit depth is judged, before it is narrowed to the record's
    // 8 bits (264 must not pass for 8). Compressed rows may give a depth of
    // 0 (JPEG, PNG); the compression is then the reason.
    const uint32_t compression = info.biCompression;
    if (!isReadDepth(info.biBitCount))
        return ReadOutcome::unsupported(isCompression(compression) ? UnsupportedVariant::kCompressed
                                                                   : UnsupportedVariant::kDepth);

    // Where the colour table begins: after the header the file declares, and
    // for a 40-byte header after the bit-field masks that may follow it.
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    int64_t headerExtra = info.biSize > kInfoHeaderBytes ? info.biSize - kInfoHeaderBytes : 0;
    if (headerExtra == 0 && bitfields) headerExtra = compression == kBiAlphaBitfields ? 16 : 12;
    if (kFileHeaderBytes + kInfoHeaderBytes + headerExtra > length) return ReadOutcome::failed(ReadStatus::kDamaged);
    uint8_t maskBytes[12] = {};
    const int64_t maskPart = std::min<int64_t>(headerExtra, sizeof maskBytes);
    if (!file.read(maskBytes, static_cast<size_t>(maskPart))) return outcomeOfShortRead();
    if (!file.skip(headerExtra - maskPart)) return outcomeOfShortRead();
    BitMasks masks;
    if (bitfields) {
        masks.red = le32(maskBytes);
        masks.green = le32(maskBytes + 4);
        masks.blue = le32(maskBytes + 8);
    }

    // A top-down file is stored as the bottom-up picture it shows.
    const bool topDown = info.biHeight < 0;
    if (topDown) {
        if (info.biHeight == INT32_MIN) return ReadOutcome::failed(ReadStatus::kDamaged);
        info.biHeight = -info.biHeight;
    }
    picture.TakeInfoHeader(info);
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    const uint8_t bitCount = picture.GetBitCount();
    const uint32_t colors = picture.GetColors();

    int64_t position = kFileHeaderBytes + kInfoHeaderBytes + headerExtra;
    const int64_t tableBytes = int64_t{4} * colors;
    if (position + tableBytes > length) return ReadOutcome::failed(ReadStatus::kDamaged);  // the table is not all there
    if (colors > 0) {
        RgbQuad* table = picture.MakeColorTable(colors);
        if (!file.read(table, static_cast<size_t>(tableBytes))) return outcomeOfShortRead();
    }
    position += tableBytes;

    // Rows said to start past the end of the file are not there at all.
    if (fileHeader.bfOffBits > length) return ReadOutcome::failed(ReadStatus::kDamaged);
    if (fileHeader.bfOffBits > position) {
        if (!file.skip(fileHeader.bfOffBits - position)) return outcomeOfShortRead();
        position = fileHeader.bfOffBits;
    }

    // Only uncompressed rows are read, and the file must hold all of them.
    const bool supported = compression == kBiRgb || (bitfields && (bitCount == 16 || bitCount == 32));
    if (!supported)
        return ReadOutcome::unsupported(isCompression(compression) ? UnsupportedVariant::kCompressed
                                                                   : UnsupportedVariant::kUnknown);
    if (width < 0) return ReadOutcome::failed(ReadStatus::kDamaged);
    const int64_t stride = CDib::RowBytes64(width, bitCount);
    const int64_t rowBytes = CDib::BlockBytes64(width, bitCount, height);
    const int64_t bytesLeft = length - position;
    // Said before whether the rows are all there: a picture of that size is
    // never read, whole or not.
    if (rowBytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(width, height, rowBytes);
    if (bytesLeft < rowBytes) return ReadOutcome::failed(ReadStatus::kDamaged);
    const int64_t pixelBytes = rowBytes + std::min(bytesLeft - rowBytes, kMaxTrailingBytes);
    if (pixelBytes > kMaxPixelBlockBytes) return ReadOutcome::tooLarge(width, height, pixelBytes);
    layout.pixelStart = position;
    layout.stride = stride;
    layout.rowBytes = rowBytes;
    layout.pixelBytes = pixelBytes;
    layout.topDown = topDown;
    layout.bitfields = bitfields;
    layout.masks = masks;
    return ReadOutcome::done();
}

ReadOutcome readBmpInto(CDib& picture, const ByteSource& source) {
    BmpRowsLayout layout;
    const ReadOutcome headers = readBmpHeaders(picture, source, layout);
    if (!headers.ok()) return headers;
    const int32_t width = picture.GetWidth();
    const int32_t height = picture.GetHeight();
    const uint8_t bitCount = picture.GetBitCount();
    const int64_t stride = layout.stride;
    const int64_t pixelBytes = layout.pixelBytes;
    const bool topDown = layout.topDown;
    const bool bitfields = layout.bitfields;
    const BitMasks& masks = layout.masks;
    ForwardReader file(source);
    if (!file.skip(layout.pixelStart)) return outcomeOfShortRead();
    // 32-bit rows are then brought to 24 bits in a block of their own.
    reserveForDecoding(bitCount == 32 ? pixelBytes + pixelBytes * 3 / 4 : pixelBytes);

    CDib::PixelBlock block = CDib::AllocatePixels(pixelBytes, /*zeroFill=*/false);
    if (!block) return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    if (!file.read(block.get(), static_cast<size_t>(pixelBytes))) {
        const ReadOutcome shortRows = outcomeOfShortRead();
        block.reset();
        picture.ResetFields();
        return shortRows;
    }
    picture.TakePixelBlock(std::move(block), pixelBytes);

    uint8_t* rows = picture.GetPixels();
    // Rows of no bytes (a width of 0) need no pass, however many are claimed.
    if (topDown && stride > 0) flipRows(rows, stride, height);
    if (bitCount == 16 && stride > 0)
        normalise16(rows, stride, width, height, bitfields ? masks : BitMasks{0x7C00, 0x03E0, 0x001F});
    if (bitCount == 32) {
        if (bitfields && stride > 0) normalise32(rows, stride, width, height, masks);
        if (!picture.ExpandPixelsTo24Bit(static_cast<uint32_t>(pixelBytes), width, height))
            return ReadOutcome::failed(ReadStatus::kOutOfMemory);
    }
    picture.MarkValid();
    return ReadOutcome::done();
}

// The rows one at a time, top row first, read where the file keeps each:
// a bottom-up file from its end. 16- and 32-bit rows are normalised as a
// whole read normalises them; a 32-bit record then has 24 bits, which the
// rows leave to their taker (CDib::TakeResampledPixels): they are handed out
// at 32 bits, blue, green, red and a byte that carries nothing.
class BmpRows : public RowSource {
public:
    BmpRows(const ByteSource& source, const BmpRowsLayout& layout, int32_t width, int32_t height, uint8_t bitCount)
        : source_(source), layout_(layout), width_(width), height_(height), bitCount_(bitCount),
          masks_(layout.bitfields ? layout.masks : BitMasks{0x7C00, 0x03E0, 0x001F}) {}

    bool readRow(uint8_t* row) override {
        if (failed_ || next_ >= height_) return fail(ReadOutcome::failed(ReadStatus::kDamaged));
        const int64_t fileRow = layout_.topDown ? next_ : height_ - 1 - next_;
        ++next_;
        // A row passed over needs no reading: the file holds every row.
        if (!row || layout_.stride == 0) return true;
        if (!source_.readAt(layout_.pixelStart + fileRow * layout_.stride, row, static_cast<size_t>(layout_.stride)))
            return fail(outcomeOfShortRead());
        if (bitCount_ == 16) normalise16(row, layout_.stride, width_, 1, masks_);
        if (bitCount_ == 32 && layout_.bitfields) normalise32(row, layout_.stride, width_, 1, layout_.masks);
        return true;
    }

    bool finish() override { return !failed_ && next_ == height_; }
    ReadOutcome failure() const override { return failure_; }

private:
    bool fail(const ReadOutcome& why) {
        if (!failed_) failure_ = why;
        failed_ = true;
        return false;
    }

    const ByteSource& source_;
    BmpRowsLayout layout_;
    int32_t width_;
    int32_t height_;
    uint8_t bitCount_;
    BitMasks masks_;
    int32_t next_ = 0;
    bool failed_ = false;
    ReadOutcome failure_ = ReadOutcome::failed(ReadStatus::kDamaged);
};

ReadOutcome openBmpRowsIn(CDib& picture, const ByteSource& source, std::unique_ptr<RowSource>& rows) {
    BmpRowsLayout layout;
    const ReadOutcome headers = readBmpHeaders(picture, source, layout);
    if (!headers.ok()) return headers;
    rows = std::make_unique<BmpRows>(source, layout, picture.GetWidth(), picture.GetHeight(), picture.GetBitCount());
    return headers;
}

}  // namespace

ReadOutcome readBmp(CDib& picture, const ByteSource& bytes) { return readBmpInto(picture, bytes); }

ReadOutcome openBmpRows(CDib& picture, const ByteSource& bytes, std::unique_ptr<RowSource>& rows) {
    return openRows(openBmpRowsIn, picture, bytes, rows);
}

}  // namespace ombrel
