#pragma once
// The codec's properties record: the parameters of one JPEG read or write.
// The JPEG bridge makes a fresh one for each read or write and fills it; the
// codec operations of jpeg/JpegCodec.h read and fill it.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ombrel {

class ByteSource;

// Colour-model codes of the dib* and jpeg* fields.
constexpr int32_t kDibColorBgr = 2;       // buffer: three bytes per pixel, blue, green, red
constexpr int32_t kJpegColorYcbcr = 3;    // file: three channels
constexpr int32_t kJpegColorGray = 4;     // file: one channel
constexpr int32_t kColorOther = 255;      // either side: any other channel count

// Chroma subsampling codes of jpegSubsampling.
constexpr int32_t kSubsampling420 = 1;    // chroma halved in both directions
constexpr int32_t kSubsampling444 = 2;    // chroma at full resolution

// The codec's working state between initialise and free (jpeg/JpegCodecState.h).
struct JpegCodecState;
struct JpegCodecStateDeleter {
    void operator()(JpegCodecState* state) const;
};

struct JpegProperties {
    // The pixel buffer on our side: dibChannels bytes per pixel, dibPadding
    // bytes after each row's pixels; the rows run bottom-up (the first row in
    // memory is the bottom row of the picture) when dibHeight < 0, top-down
    // when it is > 0.
    uint8_t* dibBytes = nullptr;
    int32_t dibWidth = 0;
    int32_t dibHeight = 0;
    int32_t dibPadding = 0;
    int32_t dibChannels = 0;
    int32_t dibColor = 0;
    // When given, one flag per buffer row in memory order: only the marked
    // rows are decoded, the others are left as they are (see jpegRead).
    const std::vector<bool>* dibRowsWanted = nullptr;
    // Reading only: the picture is decoded at 1 / jpegScaleDenom of its size
    // (1, 2, 4 or 8) by libjpeg's DCT scaling, and the buffer is of the
    // scaled size (jpegScaledSide); jpegWidth and jpegHeight stay the file's.
    int32_t jpegScaleDenom = 1;
    // Reading only, when jpegRegionWidth > 0: only the region of the
    // (scaled) picture as stored that starts jpegRegionLeft pixels from its
    // left and jpegRegionTop rows from its top is decoded, and no buffer is
    // written: each of its rows, top first, is handed to jpegRegionRow with
    // its number in the region and its jpegRegionWidth pixels (blue, green,
    // red), which stay valid during the call only. With
    // jpegRegionRowsWanted (one flag per region row, top first), only the
    // marked rows are handed over.
    int32_t jpegRegionLeft = 0;
    int32_t jpegRegionTop = 0;
    int32_t jpegRegionWidth = 0;
    int32_t jpegRegionHeight = 0;
    const std::vector<bool>* jpegRegionRowsWanted = nullptr;
    std::function<void(int32_t row, const uint8_t* pixels)> jpegRegionRow;
    // Reading a region only: the decode ends after the last region row
    // handed over, and the data after it is not read, so damage there is
    // not found. For a second decoder of the same bytes that takes the top
    // rows while the first one passes over them and reads the data to its
    // end, which judges the file.
    bool jpegRegionStopsEarly = false;
    // Encoding only: when given, called before each run of rows is read
    // with the number of rows from the top that the run reaches; it returns
    // once those rows are final, as when another thread is still filling
    // the rows below them. False ends the encode (kJpegEncodeFailed).
    std::function<bool(int32_t rows)> jpegAwaitRows;
    // The file side: the bytes of the file (image/ByteSource.h), which
    // must outlive the read, and the picture as the file holds it.
    const ByteSource* jpegSource = nullptr;
    int32_t jpegWidth = 0;
    int32_t jpegHeight = 0;
    int32_t jpegChannels = 0;
    int32_t jpegColor = 0;
    int32_t jpegSubsampling = 0;
    // The EXIF Orientation of the file's picture (1..8, image/Orientation.h);
    // 1 when it has none.
    int32_t jpegOrientation = 1;
    // Encoding only: the quality scale of libjpeg's standard tables (1..100),
    // optimised Huffman tables, progressive scans, and the density the JFIF
    // header states (0: no unit, aspect 1:1; else dots per inch both ways).
    int32_t jpegQuality = 0;
    bool jpegOptimiseHuffman = false;
    bool jpegProgressive = false;
    int32_t jpegDotsPerInch = 0;
    // Owned by the codec from initialise to free; released with the record
    // at the latest, so no path can leak it.
    std::unique_ptr<JpegCodecState, JpegCodecStateDeleter> codec;
};

// Describes a 24-bit picture in the layout of a CDib as the buffer: `height`
// rows of `width` blue-green-red pixels, bottom-up, each row padded with
// 0 to 3 bytes to a multiple of 4.
inline void describeDibBuffer(JpegProperties& props, uint8_t* pixels, int32_t width, int32_t height) {
    const int64_t rowPixelBytes = 3 * int64_t{width};
    props.dibBytes = pixels;
    props.dibWidth = width;
    props.dibHeight = -height;
    props.dibPadding = static_cast<int32_t>(((rowPixelBytes + 3) & ~int64_t{3}) - rowPixelBytes);
    props.dibChannels = 3;
    props.dibColor = kDibColorBgr;
}

}  // namespace ombrel
