#pragma once
// CDib: the one picture record. A device-independent bitmap in memory: a BMP
// file header, a BMP info header, a colour table and a block of pixel rows.
//
// Pixel layout: the block holds m_nHeight rows of RowBytes(m_nWidth,
// m_nBitCount) bytes each. The first row in memory is the bottom row of the
// picture. 24-bit pixels are blue, green, red by address; 32-bit pixels add a
// fourth byte that carries no colour; 16-bit pixels are little-endian 5-6-5
// words (blue in the low bits); 1-, 4- and 8-bit pixels are colour-table
// indices packed from the most significant bit. Every row is padded with
// zero bytes to its stride, a multiple of 4.
//
// Operations never throw on a bad picture: success or failure is recorded in
// the validity flag (IsValid); a deep copy without memory is also shown to
// the user through the process-wide message sink (image/MessageSink.h).
// The record knows no file format's codec: the readers (readers/) fill it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "image/BmpHeaders.h"
#include "image/CropBox.h"
#include "image/ReadOutcome.h"

namespace ombrel {

class DeviceContext;     // image/DeviceContext.h
struct Palette;

// What an exact change of a picture's geometry (a turn, a crop) came to.
enum class GeometryOutcome {
    kDone,
    kRefused,      // not a valid picture of a depth held here, or a bad box or value
    kOutOfMemory,  // the new block could not be had
};

// No picture may have a pixel block larger than this. It keeps a tiny file
// that claims an enormous size from making the process take gigabytes; a
// 16384 x 16384 colour picture (768 MiB) still fits.
constexpr int64_t kMaxPixelBlockBytes = int64_t{1} << 30;

class CDib {
public:
    CDib();
    virtual ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    void ReleaseBuffers();
    void ResetFields();
    // Empties the record and marks it invalid: what a reader (readers/)
    // leaves when it refuses a file.
    void Clear();

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    uint8_t GetBitCount() const { return m_nBitCount; }
    uint8_t* GetPixels() { return m_pPixels; }
    const uint8_t* GetPixels() const { return m_pPixels; }
    bool IsValid() const { return m_bValid; }
    // How the pixels stand to the upright picture, as an EXIF Orientation
    // (image/Orientation.h): the JPEG reader takes it from the file's EXIF,
    // the TIFF reader from its Orientation tag (SetOrientation), every other
    // way of making a picture gives 1, upright.
    int32_t GetOrientation() const { return m_nOrientation; }
    // For a reader whose file records how its pixels stand; a value outside
    // 1..8 is taken as 1.
    void SetOrientation(int32_t orientation);
    uint32_t GetColorCount() const;

    const BitmapFileHeader& GetFileHeader() const { return m_fileHeader; }
    const BitmapInfoHeader& GetInfoHeader() const { return m_infoHeader; }
    // The colour table; nullptr when absent. A present table may be empty.
    const RgbQuad* GetColorTable() const { return m_pColorTable.get(); }
    uint32_t GetColors() const { return m_nColors; }
    // Size of the pixel block in bytes (0 when there is none).
    int64_t GetPixelBytes() const { return m_hPixels ? m_nPixelBytes : 0; }

    // The row stride: the bytes of one row rounded up to a multiple of 4.
    static uint32_t RowBytes(int32_t width, uint8_t bitCount);
    // The same rule in 64 bits, for sizes computed before an allocation.
    static int64_t RowBytes64(int32_t width, uint8_t bitCount);
    // The bytes of `height` such rows, RowBytes64 x height. A product beyond
    // 64 bits (headers can claim 3 x 2^31 x 2^31) gives the 64-bit extreme of
    // its sign, which every size check refuses, never a wrapped value.
    static int64_t BlockBytes64(int32_t width, uint8_t bitCount, int32_t height);

    void CopyFrom(const CDib* source);
    bool Reallocate(int32_t width, int32_t height, uint8_t bitCount);

    // A block of pixel rows, released the way it was obtained
    // (image/PixelMemory.cpp).
    struct FreeDeleter {
        FreeDeleter() noexcept : mappedBytes(0), writtenBytes(0), sparse(false) {}
        FreeDeleter(size_t mapped, size_t written, bool sparseBlock) noexcept
            : mappedBytes(mapped), writtenBytes(written), sparse(sparseBlock) {}
        void operator()(uint8_t* p) const;
        size_t mappedBytes;   // 0: from the heap; else the length of a mapping
        size_t writtenBytes;  // of a mapping: past these first bytes it reads zeros
        bool sparse;          // a mapping asked sparse: kept with its pages given back (image/PixelBlockKept.h)
    };
    using PixelBlock = std::unique_ptr<uint8_t, FreeDeleter>;

    // Obtains a pixel block of `bytes` bytes (zero-filled when asked); fails
    // for a negative size or one above kMaxPixelBlockBytes. `sparse`: only a
    // few of its rows will ever be written, so it should not be backed by
    // huge pages, which would make every untouched 2 MiB cost memory.
    static PixelBlock AllocatePixels(int64_t bytes, bool zeroFill, bool sparse = false);

    // What a decoder of a compressed file hands the record: its last result
    // code (0 for success) and, on success, the `blockBytes` bytes of
    // `block`, which hold `width` x `height` 24-bit rows in the record's
    // layout (at least BlockBytes64(width, 24, height) bytes).
    struct DecodedPicture {
        int32_t result = -1;
        PixelBlock block;
        int64_t blockBytes = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t orientation = 1;  // the file's EXIF Orientation (image/Orientation.h)
    };
    // Takes a decode's outcome. On success the record becomes the decoded 24-bit picture,
    // valid, as stored (with the orientation the file gives), without
    // colour table, its earlier block released, with the headers a decoded picture has: the BMP file and info headers of its
    // size with bfSize counting the rows without their padding, and the
    // fixed resolution 1024 x 768 per metre (none is taken from the file).
    // On failure the record only becomes not valid and keeps the buffers it
    // had.
    void TakeDecodedPicture(DecodedPicture decoded);
    // The same record with no block, not valid: what a decoder that hands
    // its rows out one at a time (image/RowSource.h) describes.
    void DescribeDecodedPicture(int32_t width, int32_t height, int32_t orientation);

    // For the BMP reader (readers/BmpReader.cpp), which fills the record
    // step by step as the file gives it, so that a refused file leaves what
    // was read: the file header; the info header, which the width, height,
    // depth and colour count (GetColorCount) follow, a biClrUsed of 0
    // becoming that count; a zeroed colour table of `count` entries, to be
    // filled; the pixel block of `bytes` bytes; and validity, last.
    void TakeFileHeader(const BitmapFileHeader& header) { m_fileHeader = header; }
    void TakeInfoHeader(const BitmapInfoHeader& header);
    RgbQuad* MakeColorTable(uint32_t count);
    void TakePixelBlock(PixelBlock block, int64_t bytes) { SetPixelBlock(std::move(block), bytes); }
    void MarkValid() { m_bValid = true; }

    // Depth normalisation (image/DepthConversion.cpp).
    void ConvertTo24Bit();
    uint8_t* ExpandPixelsTo24Bit(uint32_t byteCount, int32_t width, int32_t height);


    // Exact geometry (image/DibGeometry.cpp): pixels moved, never resampled.
    // The depth, colour table and other header fields stay; the width and
    // height follow the pixels, as after a resample. On any outcome but
    // kDone the record is left exactly as it was. Depths 1, 4, 8, 16, 24
    // and 32 are taken.
    // TurnUpright: the upright form of pixels stored as an EXIF orientation
    // (image/Orientation.h) says, normally GetOrientation(); width and height
    // swap for 5 to 8, and the record's orientation is then 1. A value
    // outside 1..8 is refused.
    GeometryOutcome TurnUpright(int32_t orientation);
    // CropTo: the box's pixels (top-left origin) as the whole picture; a box
    // not wholly inside the picture, or empty, is refused.
    GeometryOutcome CropTo(const CropBox& box);
    // TurnAndCropTo: TurnUpright and then CropTo in one step, into one block
    // of the box's size, never a turned copy of the whole picture. `rows`,
    // when given, has a flag per memory row of the result (bottom row first)
    // and only the marked rows are filled, the others stay 0; the block is
    // then one whose untouched rows cost no memory. For a resample that
    // reads only those rows (resample/SourceRowsRead.h). The box is in the
    // upright picture's coordinates.
    GeometryOutcome TurnAndCropTo(int32_t orientation, const CropBox& box, const std::vector<bool>* rows = nullptr);

    // Palette and drawing (image/DibDraw.cpp). BuildPalette gives no palette
    // for a record without colour table or not valid. Draw copies a rectangle
    // of the picture into a rectangle of `dc` and returns the rows drawn.
    std::unique_ptr<Palette> BuildPalette() const;
    int Draw(DeviceContext& dc, int32_t xDest, int32_t yDest, int32_t destWidth, int32_t destHeight,
             int32_t xSrc, int32_t ySrc, int32_t srcWidth, int32_t srcHeight,
             uint32_t usage, uint32_t rasterOp) const;

    // Makes the record a valid, zero-filled picture of the given size and
    // depth with headers as a plain BMP file would have them, and a colour
    // table of `colors` zeroed entries (for 1, 4 and 8 bits, 0 meaning the
    // depth's full table). Returns IsValid(). For building pictures in code.
    bool CreateBlank(int32_t width, int32_t height, uint8_t bitCount, uint32_t colors = 0);
    // The same headers and colour table without a pixel block, the record
    // not valid: what a reader gives beside a picture it hands out a row at
    // a time (image/RowSource.h).
    void DescribeBlank(int32_t width, int32_t height, uint8_t bitCount, uint32_t colors = 0);
    // For such a record, once its rows have been resampled as they came:
    // it takes the `bytes` of `block`, a width x height picture of bitCount
    // bits (its own depth, or 24), and becomes valid, with the headers that
    // turning, cutting and resampling the whole picture (after
    // ConvertTo24Bit, for 24 bits from another depth) would have left.
    void TakeResampledPixels(PixelBlock block, int64_t bytes, int32_t width, int32_t height, uint8_t bitCount);
    // Writable colour table, for pictures built in code.
    RgbQuad* GetColorTable() { return m_pColorTable.get(); }

private:
    void SetPixelBlock(PixelBlock block, int64_t bytes);
    void ReleasePixelBlock();
    // Puts a block of width x height rows of the record's depth in place of
    // the pixels and sets the sizes to match.
    void TakeReshapedBlock(PixelBlock block, int64_t bytes, int32_t width, int32_t height);
    // The pixel-block size its header fields call for; -1 when negative.
    int64_t PixelBlockBytes() const;

    // Fields, in declared order. The codecs' state lives in their readers
    // and writer (readers/, jpeg/) for the length of one read or write.
    bool m_bValid = false;
    int32_t m_nOrientation = 1;                 // image/Orientation.h
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    uint8_t m_nBitCount = 0;
    uint32_t m_nColors = 0;
    BitmapFileHeader m_fileHeader{};
    BitmapInfoHeader m_infoHeader{};
    BitmapInfoHeader* m_pInfoHeader = nullptr;  // &m_infoHeader once it describes a picture
    PixelBlock m_hPixels;                       // owns the pixel rows
    int64_t m_nPixelBytes = 0;                  // size of m_hPixels
    uint8_t* m_pPixels = nullptr;               // the rows inside m_hPixels
    std::unique_ptr<RgbQuad[]> m_pColorTable;   // absent, or m_nColors entries
};

}  // namespace ombrel
