#pragma once
// Picture files made in the tests with each format's own library, and what
// a reader's record is compared with.

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {
class CDib;
}

namespace ombrel::test {

// Straight (not premultiplied) 8-bit RGBA pixels, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes a pixel
};

// A picture of colour gradients; with `alpha`, its alpha runs through
// transparent, half and opaque values.
RgbaImage gradientImage(int width, int height, bool alpha);

// Blue, green, red bytes of the pixels, top row first, no padding: what a
// 24-bit record of the image must hold, pixels composed over white.
std::vector<uint8_t> expectedBgr(const RgbaImage& image);

// The record's 24-bit pixels in the same form (top row first, no padding).
std::vector<uint8_t> recordBgr(const CDib& picture);

// The record's rows exactly as CDib::CreateBlank lays them out, padding
// included: the headers agree with a blank of the same size and depth and
// every padding byte is 0. Returns what differs, empty when nothing does.
std::string layoutProblems(const CDib& picture);

// ---- PNG (libpng)
struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = 0;  // PNG_COLOR_TYPE_*
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples;  // every channel of every pixel, top row first
    std::vector<uint8_t> palette;   // red, green, blue per entry
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette picture
    bool hasKey = false;                // tRNS of a grey or RGB picture:
    uint16_t keyGrey = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
};
int pngChannels(int colorType);
// A picture of the type and depth with varied samples (and a palette of
// `paletteSize` entries for a palette picture).
PngPicture samplePng(int width, int height, int colorType, int bitDepth, int paletteSize = 0);
std::vector<uint8_t> encodePng(const PngPicture& picture);
// The straight RGBA 8-bit image a PNG stands for (grey and palette expanded,
// 16-bit rounded, tRNS as alpha).
RgbaImage pngAsRgba(const PngPicture& picture);

// ---- WebP (libwebp)
std::vector<uint8_t> encodeWebp(const RgbaImage& image, bool lossless, bool keepAlpha);

// ---- HEIF (libheif): the files are stored ones (support/StoredPictures.h),
// as libheif cannot encode everywhere.
// libheif's own decode of a file to straight RGBA, transformations applied.
RgbaImage decodeHeifWithLibheif(const std::vector<uint8_t>& bytes);

// ---- TIFF (libtiff)
struct TiffPage {
    int width = 0;
    int height = 0;
    int samplesPerPixel = 3;
    int bitsPerSample = 8;
    int photometric = 2;           // PHOTOMETRIC_RGB
    int extraSamples = -1;         // EXTRASAMPLE_* for a fourth (or second) sample, -1: none
    int tileSize = 0;              // tiles of this size, or strips when 0
    int rowsPerStrip = 2;
    int compression = 1;           // COMPRESSION_NONE
    int orientation = 1;           // ORIENTATION_TOPLEFT: rows top first
    std::vector<uint8_t> packedRows;  // each row packed to whole bytes, top first
    std::vector<uint16_t> colorMap;   // red entries, green entries, blue entries
    std::vector<float> whitePoint;    // x and y, for a Lab page
};
std::vector<uint8_t> encodeTiff(const TiffPage& page);

}  // namespace ombrel::test
