#pragma once
// JPEG files made in the test with libjpeg itself, and pictures to put in
// them, so that each test states the picture it reads.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

namespace ombrel {
class CDib;
}

namespace ombrel::test {

struct Rgb {
    uint8_t r, g, b;
};

// The pixel of a 24-bit record at column x and row y, y counted from the top.
Rgb pixelAt(const CDib& dib, int x, int y);
// Whether every channel of `actual` is within `tolerance` of `expected`.
::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance);

// A picture as libjpeg takes it: top-down rows of `components` bytes per
// pixel (grey; red, green, blue; or C, M, Y, K), no padding.
struct JpegFixture {
    int width = 1;
    int height = 1;
    int components = 3;
    bool progressive = false;
    std::vector<uint8_t> samples;
    bool fullChroma = false;  // 4:4:4 instead of libjpeg's default 4:2:0
    // Luma's sampling factors, across and down, over chroma's 1 x 1 (4:2:2
    // is {2, 1}); {0, 0} keeps libjpeg's {2, 2}.
    int lumaSampling[2] = {0, 0};
    int restartRows = 0;      // a restart marker after every this many MCU rows
    bool arithmetic = false;  // arithmetic coding instead of Huffman
    // With progressive: a scan script of exactly this many scans (the DC
    // scan, then each AC coefficient of each component alone, refined bit
    // by bit); 0 keeps libjpeg's own script of about ten.
    int scans = 0;
    // Payloads of APP1 segments written after the JFIF header, in order
    // (EXIF blocks start with "Exif\0\0").
    std::vector<std::vector<uint8_t>> app1{};

    // The JPEG file's bytes (quality 90, so that colours survive closely);
    // empty when libjpeg refuses.
    std::vector<uint8_t> encode() const;
};

// Four quadrants of distinct colours: red top left, green top right, blue
// bottom left, white bottom right.
extern const Rgb kTopLeft, kTopRight, kBottomLeft, kBottomRight;
JpegFixture quadrants(int width, int height);

// A busy picture (a fixed pseudo-random pattern), so that the file has
// plenty of entropy-coded data to cut.
JpegFixture noise(int width, int height, bool progressive = false);

// A busy picture of 1 or 3 channels: smooth shapes with noise on top, so
// that every row differs and stays distinct through JPEG loss.
JpegFixture busy(int width, int height, int components, unsigned seed);

// Files of every layout that changes how libjpeg decodes across rows: chroma
// halved both ways (whose smooth upsampling blends neighbouring rows),
// across only, not at all, reduced down by other factors (upsampled without
// blending), grey, progressive, restart markers, sizes that end inside a
// block row, pictures too narrow for smooth upsampling, many block rows.
struct NamedFixture {
    std::string name;
    JpegFixture fixture;
};
std::vector<NamedFixture> rowLayouts();

// A grey ramp, one level per column.
JpegFixture greyRamp(int width, int height);

// Writes another width and height into the file's frame header.
void setFrameSize(std::vector<uint8_t>& file, int width, int height);

// Where the entropy-coded data of a baseline file's only scan begins: the
// byte after the SOS segment; 0 when there is none.
size_t scanDataStart(const std::vector<uint8_t>& file);

// Files damaged near the end of their data, far from their first rows, and
// two whole ones (one without its end marker, which still reads): a read
// that leaves rows out must fail on the damaged ones as a whole read does.
struct DamageCase {
    std::string name;
    std::vector<uint8_t> bytes;
    bool valid;  // a whole read takes it
};
std::vector<DamageCase> damageNearTheEnd(int width, int height);

// What a decoder sees in a file's header.
struct FileFacts {
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    int sampling[3][2] = {};  // horizontal and vertical, per component
    bool jfif = false;
    int jfifMajor = 0, jfifMinor = 0;
    int densityUnit = -1;  // 0 none (aspect only), 1 dots per inch, 2 per cm
    int xDensity = 0, yDensity = 0;
    bool adobe = false;
    bool progressive = false;
    bool arithmetic = false;
    int markers = 0;  // APPn and COM segments
    UINT16 luma[DCTSIZE2] = {};
    UINT16 chroma[DCTSIZE2] = {};
};
FileFacts factsOf(const std::string& path);

// The names of the files in a directory, sorted.
std::vector<std::string> filesIn(const std::filesystem::path& dir);

}  // namespace ombrel::test
