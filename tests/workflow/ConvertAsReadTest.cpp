// Converting a picture as its rows are read against reading it whole: the
// convert job of the command line and a batch, run once streaming the rows
// and once reading the whole picture first (ReadChoice::sampledRowsOnly
// off), gives the same picture, byte for byte, and the same refusals, for
// every depth and colour type, box, fit, orientation and method.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "resample/SmoothResize.h"
#include "support/BmpBuilder.h"
#include "support/ExifBlock.h"
#include "support/JpegFixtures.h"
#include "support/ReaderFixtures.h"
#include "support/TempDir.h"
#include "text/MessageText.h"
#include "workflow/ConvertJob.h"
#if OMBREL_WITH_PNG
#include <png.h>
#endif
#if OMBREL_WITH_TIFF
#include <tiffio.h>
#endif

namespace ombrel {
namespace {

// A named way of cutting and fitting the picture; the name goes into the trace of a failing
// comparison.
struct Shape {
    const char* name;
    PictureShape shape;
};

// The boxes are left, top, width and height, made for the 37 x 29 pictures built below. A file in
// a quarter-turn orientation is 29 x 37 upright, so the box at the edge (8 + 29 = 37) reaches past
// its width; the two runs must still agree there. Keep the first two entries first: largeShapes()
// takes them by index.
std::vector<Shape> shapes() {
    std::vector<Shape> all;
    all.push_back({"as stored", {}});
    PictureShape crop;
    crop.fit = FitMode::kCrop;
    all.push_back({"--fit crop", crop});
    PictureShape box;
    // At 1 bit a pixel, column 3 is the fourth bit of byte 0; at 4 bits it is the low half of byte
    // 1. A reader that copies whole bytes from the box's edge would shift the picture.
    box.box = CropBox{3, 2, 21, 17};  // an odd left edge: packed pixels off their byte
    all.push_back({"box", box});
    PictureShape boxCrop = box;
    boxCrop.fit = FitMode::kCrop;
    all.push_back({"box and crop", boxCrop});
    PictureShape edge;
    edge.box = CropBox{8, 0, 29, 29};  // to the right and bottom edges
    all.push_back({"box at the edge", edge});
    PictureShape notUpright;
    notUpright.upright = false;
    notUpright.box = CropBox{1, 1, 30, 20};
    all.push_back({"not turned", notUpright});
    return all;
}

struct Target {
    int32_t width, height;
};
// A smaller picture, a larger one, the stored size of the 37 x 29 files and a single pixel. 11:9
// (1.22) is not 37:29 (1.28), so cropping to fit and stretching do not come to the same there.
const Target kTargets[] = {{11, 9}, {50, 61}, {37, 29}, {1, 1}};

// Runs one convert job. The comparisons below call it twice with the same path, shape, target and
// method and change a reading choice alone, asRead or twoThreads, so a difference in the results
// comes from how the file was read. Without a JPEG step only the picture is made.
ConvertResult convert(const std::string& path, const PictureShape& shape, Target target, int method,
                      bool asRead, bool twoThreads = false, JpegStep jpeg = JpegStep::kNone,
                      const JpegChoice& choice = {}) {
    ConvertRequest request;
    request.file = path;
    request.shownName = "shown";
    request.shape = shape;
    request.width = target.width;
    request.height = target.height;
    request.method = method;
    request.jpegStep = jpeg;
    request.jpeg = choice;
    request.read.sampledRowsOnly = asRead;
    request.read.twoThreads = twoThreads;
    request.language = Language::kEnglish;
    return runConvertJob(request);
}

// Compares two results of one conversion, the second being the reference. The order matters:
// status and message first, then the header, then colours and pixels, as each later step needs
// what the earlier ones established. A failed ASSERT leaves only this function, so the callers'
// loops go on to their next case.
void expectSameResult(const ConvertResult& asRead, const ConvertResult& whole) {
    ASSERT_EQ(asRead.status, whole.status) << renderMessage(asRead.message, Language::kEnglish) << " / "
                                           << renderMessage(whole.message, Language::kEnglish);
    EXPECT_EQ(renderMessage(asRead.message, Language::kEnglish), renderMessage(whole.message, Language::kEnglish));
    // The statuses are equal by here, so a refusal of the reference is one of both, and the
    // message was all there was to compare.
    if (!whole.ok()) return;
    const CDib& a = *asRead.picture;
    const CDib& b = *whole.picture;
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetWidth(), b.GetWidth());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    ASSERT_EQ(a.GetBitCount(), b.GetBitCount());
    EXPECT_EQ(a.GetColors(), b.GetColors());
    EXPECT_EQ(a.GetOrientation(), b.GetOrientation());
    EXPECT_EQ(a.GetInfoHeader().biXPelsPerMeter, b.GetInfoHeader().biXPelsPerMeter);
    if (a.GetColors() > 0 && a.GetColorTable() && b.GetColorTable()) {
        EXPECT_EQ(std::memcmp(a.GetColorTable(), b.GetColorTable(), a.GetColors() * sizeof(RgbQuad)), 0);
    }
    // The count comes from the reference picture. DIB rows are padded to four bytes, so 37 pixels
    // of 24 bits take 112 bytes, not 111, and 29 rows take 3248; the padding is compared with the
    // pixels and must be filled alike.
    const int64_t bytes = CDib::BlockBytes64(b.GetWidth(), b.GetBitCount(), b.GetHeight());
    // The size checks above do not stop the function, so this keeps memcmp from reading past a
    // smaller block. A larger block is allowed; only the reference's bytes are compared.
    ASSERT_GE(a.GetPixelBytes(), bytes);
    EXPECT_EQ(std::memcmp(a.GetPixels(), b.GetPixels(), static_cast<size_t>(bytes)), 0) << "pixels differ";
}

// Six shapes, four targets and four methods make 96 pairs of conversions for each file, so a file
// added to a list below adds 192 runs of the job.
void expectAsReadAsWhole(const std::string& path) {
    for (const Shape& shape : shapes())
        for (const Target& target : kTargets)
            for (int method : {kResampleNearest, kResampleBilinear, kResampleBicubic, kResampleSmooth}) {
                // A failure is reported at a line of expectSameResult, which is the same for every
                // case; the trace tells which case it was.
                SCOPED_TRACE(testing::Message() << shape.name << ", " << target.width << " x " << target.height
                                                << ", method " << method);
                expectSameResult(convert(path, shape.shape, target, method, true),
                                 convert(path, shape.shape, target, method, false));
            }
}

struct NamedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The fifteen pairs of colour type and bit depth that PNG allows, then palette transparency and
// interlacing. Without PNG in the build the list is empty.
std::vector<NamedFile> pngFiles() {
    std::vector<NamedFile> files;
#if OMBREL_WITH_PNG
    struct Kind {
        int colorType;
        int bitDepth;
        // The number of palette colours, 0 for the types without a palette. 3, 13 and 200 are
        // fewer than 2, 4 and 8 bits can index (4, 16 and 256), so these palettes are not full.
        int paletteSize;
    } const kinds[] = {
        {PNG_COLOR_TYPE_GRAY, 1, 0},       {PNG_COLOR_TYPE_GRAY, 2, 0},    {PNG_COLOR_TYPE_GRAY, 4, 0},
        {PNG_COLOR_TYPE_GRAY, 8, 0},       {PNG_COLOR_TYPE_GRAY, 16, 0},   {PNG_COLOR_TYPE_RGB, 8, 0},
        {PNG_COLOR_TYPE_RGB, 16, 0},       {PNG_COLOR_TYPE_PALETTE, 1, 2}, {PNG_COLOR_TYPE_PALETTE, 2, 3},
        {PNG_COLOR_TYPE_PALETTE, 4, 13},   {PNG_COLOR_TYPE_PALETTE, 8, 200}, {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16, 0}, {PNG_COLOR_TYPE_RGBA, 8, 0},  {PNG_COLOR_TYPE_RGBA, 16, 0},
    };
    for (const Kind& kind : kinds) {
        test::PngPicture picture = test::samplePng(37, 29, kind.colorType, kind.bitDepth, kind.paletteSize);
        files.push_back({"type " + std::to_string(kind.colorType) + ", " + std::to_string(kind.bitDepth) + " bits",
                         test::encodePng(picture)});
    }
    test::PngPicture transparent = test::samplePng(37, 29, PNG_COLOR_TYPE_PALETTE, 4, 13);
    // Four alpha values for thirteen colours: PNG lets the list be shorter than the palette, and
    // the colours after it are opaque. The values cover clear, partly clear and opaque.
    transparent.paletteAlpha = {0, 128, 255, 7};
    files.push_back({"palette with transparency", test::encodePng(transparent)});
    // Interlaced PNG stores the picture in seven passes, and even the top row is complete only
    // after the sixth, so its rows cannot be taken one after another as they are decoded.
    test::PngPicture interlaced = test::samplePng(37, 29, PNG_COLOR_TYPE_RGB, 8);
    interlaced.interlaced = true;
    files.push_back({"interlaced", test::encodePng(interlaced)});
    test::PngPicture interlacedPalette = test::samplePng(37, 29, PNG_COLOR_TYPE_PALETTE, 1, 2);
    interlacedPalette.interlaced = true;
    files.push_back({"interlaced palette", test::encodePng(interlacedPalette)});
#endif
    return files;
}

// BMP files of every depth read, bottom-up and top-down, with random rows.
std::vector<NamedFile> bmpFiles() {
    struct Kind {
        uint16_t bits;
        uint32_t compression;
        // Red, green and blue, for bit fields only. The 16-bit masks are 5-6-5; the 32-bit ones
        // put the colours in the upper three bytes, unlike plain 32-bit pixels, whose lowest byte
        // is blue, so a reader that ignored the masks would give other colours.
        std::vector<uint32_t> masks;
    } const kinds[] = {
        {1, kBiRgb, {}},  {4, kBiRgb, {}},  {8, kBiRgb, {}},
        {16, kBiRgb, {}}, {16, kBiBitfields, {0xF800, 0x07E0, 0x001F}},
        {24, kBiRgb, {}}, {32, kBiRgb, {}}, {32, kBiBitfields, {0x0000FF00, 0x00FF0000, 0xFF000000}},
    };
    // The seed is fixed, so a failure comes back with the same bytes on the next run. All files
    // draw from this one generator: a kind added in the middle changes the contents of those after
    // it.
    std::mt19937 rng(24);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<NamedFile> files;
    for (const Kind& kind : kinds)
        for (bool topDown : {false, true}) {
            test::BmpBuilder bmp;
            bmp.width = 37;
            // A negative height in a BMP header means that the top row is stored first.
            bmp.height = topDown ? -29 : 29;
            bmp.bitCount = kind.bits;
            bmp.compression = kind.compression;
            bmp.masks = kind.masks;
            // The palette has 1, 15 or 255 colours for 1, 4 or 8 bits. The random pixels use the
            // index left out too: at 1 bit it is index 1, about half of the picture. Both ways of
            // reading must treat such pixels alike.
            if (kind.bits <= 8)
                for (int i = 0; i < (1 << kind.bits) - 1; ++i)  // one index without a colour
                    bmp.palette.push_back({uint8_t(byte(rng)), uint8_t(byte(rng)), uint8_t(byte(rng)), 0});
            // RowBytes counts the padding: 37 pixels take 8 bytes at 1 bit and 112 at 24 bits. The
            // padding is filled with random bytes as well, so it is not zero as a reader might
            // expect.
            bmp.pixels.resize(size_t(CDib::RowBytes(37, uint8_t(kind.bits))) * 29);
            for (uint8_t& b : bmp.pixels) b = uint8_t(byte(rng));
            files.push_back({std::to_string(kind.bits) + " bits" + (kind.masks.empty() ? "" : ", bit fields") +
                                 (topDown ? ", top-down" : ""),
                             bmp.build()});
        }
    return files;
}

#if OMBREL_WITH_TIFF
// TIFF pages in strips of every kind read by rows, in every orientation,
// and a tiled one, which is read whole.
std::vector<NamedFile> tiffFiles() {
    std::mt19937 rng(25);
    std::uniform_int_distribution<int> byte(0, 255);
    const int width = 37, height = 29;
    // Rows for one page, one after another without padding; the caller gives the bytes of a row,
    // rounded up to whole bytes where pixels are packed.
    const auto randomRows = [&](size_t rowBytes) {
        std::vector<uint8_t> rows(rowBytes * height);
        for (uint8_t& b : rows) b = uint8_t(byte(rng));
        return rows;
    };
    std::vector<NamedFile> files;
    // The page is taken by value, so setting its size leaves the caller's page as it was and the
    // caller can change a field and add it again.
    const auto add = [&](const std::string& name, test::TiffPage page) {
        page.width = width;
        page.height = height;
        files.push_back({name, test::encodeTiff(page)});
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        test::TiffPage rgb;
        // 29 rows in strips of 4 make eight strips, the last of a single row, so the short strip
        // at the end is read as well.
        rgb.rowsPerStrip = 4;
        rgb.orientation = orientation;
        rgb.packedRows = randomRows(3 * width);
        add("rgb, orientation " + std::to_string(orientation), rgb);
    }
    test::TiffPage deflate;
    deflate.compression = COMPRESSION_ADOBE_DEFLATE;
    deflate.rowsPerStrip = 5;
    deflate.packedRows = randomRows(3 * width);
    add("rgb, deflate", deflate);
    // The same pixels as the deflate page, but all 29 rows in one strip, so no strip boundary
    // helps a reader that wants only some of the rows.
    test::TiffPage oneStrip = deflate;
    oneStrip.compression = COMPRESSION_LZW;
    oneStrip.rowsPerStrip = height;
    add("rgb, one LZW strip", oneStrip);
    // Alpha kept apart from the colours, and alpha already multiplied into them. The random rows
    // also hold colours greater than their alpha, which properly multiplied data would not have.
    for (int extra : {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_ASSOCALPHA}) {
        test::TiffPage rgba;
        rgba.samplesPerPixel = 4;
        rgba.extraSamples = extra;
        rgba.rowsPerStrip = 3;
        // A half turn: the last stored row is the top one, so alpha is handled together with rows
        // that come in reverse.
        rgba.orientation = 3;
        rgba.packedRows = randomRows(4 * width);
        add("rgba, extra samples " + std::to_string(extra), rgba);
    }
    test::TiffPage greyAlpha;
    greyAlpha.samplesPerPixel = 2;
    greyAlpha.photometric = PHOTOMETRIC_MINISBLACK;
    greyAlpha.extraSamples = EXTRASAMPLE_UNASSALPHA;
    greyAlpha.packedRows = randomRows(2 * width);
    add("grey and alpha", greyAlpha);
    // Only the layout changes: the grey samples and the alpha samples are now stored in strips of
    // their own, so one row of pixels has to be gathered from two places.
    greyAlpha.planes = true;
    add("grey and alpha, in planes", greyAlpha);
    test::TiffPage grey16;
    grey16.samplesPerPixel = 1;
    grey16.bitsPerSample = 16;
    grey16.photometric = PHOTOMETRIC_MINISBLACK;
    grey16.packedRows = randomRows(2 * width);
    add("grey, 16 bits", grey16);
    for (int bits : {1, 2, 4, 8}) {
        test::TiffPage palette;
        palette.samplesPerPixel = 1;
        palette.bitsPerSample = bits;
        palette.photometric = PHOTOMETRIC_PALETTE;
        // One palette depth is mirrored left to right. At 4 bits, pixels 0 and 1 share byte 0 but
        // go to columns 36 and 35, in bytes 18 and 17, so reversing whole bytes would not do.
        palette.orientation = bits == 4 ? 2 : 1;
        // Rounded up to whole bytes: 5, 10, 19 and 37 for the four depths.
        palette.packedRows = randomRows((size_t(width) * bits + 7) / 8);
        // A TIFF colour map holds all the reds, then all the greens, then all the blues, in 16
        // bits each. Times 257 repeats the byte (0x12 becomes 0x1212, 255 becomes 65535), so going
        // back to 8 bits gives the same value by dividing or by taking the high byte.
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < (1 << bits); ++i) palette.colorMap.push_back(uint16_t(byte(rng) * 257));
        add("palette, " + std::to_string(bits) + " bits", palette);
    }
    test::TiffPage grey1;
    grey1.samplesPerPixel = 1;
    grey1.bitsPerSample = 1;
    grey1.photometric = PHOTOMETRIC_MINISWHITE;
    grey1.packedRows = randomRows((width + 7) / 8);
    add("1 bit, white is zero", grey1);
    test::TiffPage tiled;
    // Tiles of 16 cover 37 x 29 with three across and two down, so each row of pixels runs through
    // three tiles and the outer tiles are only partly used.
    tiled.tileSize = 16;
    tiled.packedRows = randomRows(3 * width);
    add("rgb, tiles", tiled);
    return files;
}
#endif

// JPEG files of every layout of the chroma and of the scans, and in every
// orientation (a quarter turn is read as its box, not row by row).
std::vector<NamedFile> jpegFiles() {
    std::vector<NamedFile> files;
    for (const test::NamedFixture& file : test::rowLayouts()) files.push_back({file.name, file.fixture.encode()});
    // From 2, as orientation 1 is the picture as stored. Each file has its own seed, so no two
    // show the same picture.
    for (uint16_t orientation = 2; orientation <= 8; ++orientation) {
        test::JpegFixture turned = test::busy(37, 29, 3, 40 + orientation);
        turned.app1 = {test::exifOrientation(orientation)};
        files.push_back({"orientation " + std::to_string(orientation), turned.encode()});
    }
    return files;
}

// JPEG files large enough for a second decoder to pay, of the layouts
// whose rows libjpeg skips exactly and cheaply, and of some it does not
// (whose rows are then read by one decoder), in orientations that keep rows
// rows.
std::vector<NamedFile> largeJpegFiles() {
    std::vector<NamedFile> files;
    const auto add = [&](const std::string& name, test::JpegFixture fixture) {
        files.push_back({name, fixture.encode()});
    };
    // Luma's sampling factors over chroma's 1 x 1.
    const auto sampled = [](unsigned seed, int across, int down) {
        // The fourth argument is the seed; each layout below has its own.
        test::JpegFixture fixture = test::busy(1280, 960, 3, seed);
        fixture.lumaSampling[0] = across;
        fixture.lumaSampling[1] = down;
        return fixture;
    };
    // 1283 and 965 are no multiples of the 16-pixel units of 4:2:0: 3 columns and 5 rows are left
    // over, so the units at the right and bottom edges are only partly picture.
    add("4:2:0, odd size", test::busy(1283, 965, 3, 31));
    test::JpegFixture full = test::busy(1280, 960, 3, 32);
    full.fullChroma = true;
    add("4:4:4", full);
    add("4:2:2", sampled(33, 2, 1));
    add("4:1:0", sampled(37, 4, 2));
    add("grey", test::busy(1280, 960, 1, 34));
    test::JpegFixture restarts = test::busy(1280, 960, 3, 35);
    restarts.restartRows = 3;
    add("restart markers", restarts);
    test::JpegFixture progressive = test::busy(1280, 960, 3, 36);
    // A progressive file spreads each block over several scans, so no row is final before the
    // later scans are decoded.
    progressive.progressive = true;
    add("progressive", progressive);
    for (uint16_t orientation : {2, 3}) {
        test::JpegFixture turned = test::busy(1280, 960, 3, 40 + orientation);
        turned.app1 = {test::exifOrientation(orientation)};
        add("orientation " + std::to_string(orientation), turned);
    }
    return files;
}

// As stored and cropped to fit, and a box large enough for two parts.
std::vector<Shape> largeShapes() {
    // The first two are taken by their place in shapes(). The large box starts inside a 16 x 16
    // unit (101 = 6 x 16 + 5, 203 = 12 x 16 + 11) and ends at column 1001 and row 903, within 1280
    // x 960. It does not fit the small or the quarter-turned file tried below, where the runs need
    // only agree.
    const std::vector<Shape> all = shapes();
    PictureShape box;
    box.box = CropBox{101, 203, 900, 700};
    return {all[0], all[1], {"large box", box}};
}

// Damaged forms of a sound file: cut short at each place, and a byte
// changed at each place.
std::vector<NamedFile> damagedForms(const NamedFile& file, std::initializer_list<size_t> cuts,
                                    std::initializer_list<size_t> changes) {
    // The places are not checked: a cut must be no greater than the file's size and a change must
    // lie below it, so callers work them out from the size.
    std::vector<NamedFile> forms;
    for (size_t cut : cuts)
        forms.push_back({file.name + ", cut to " + std::to_string(cut) + " bytes",
                         {file.bytes.begin(), file.bytes.begin() + cut}});
    for (size_t at : changes) {
        forms.push_back({file.name + ", byte " + std::to_string(at) + " changed", file.bytes});
        // The exclusive or with a value that is not zero changes the byte whatever it was, so no
        // form is left equal to the sound file.
        forms.back().bytes[at] ^= 0x5A;
    }
    return forms;
}

class ConvertAsReadTest : public ::testing::Test {
protected:
    // Each call replaces the one file of the test, so a path must be converted before the next
    // write. The name has no extension, so the kind has to be told from the bytes.
    std::string write(const NamedFile& file) { return dir.write("picture", file.bytes); }

    void expectEachAsWhole(const std::vector<NamedFile>& files) {
        for (const NamedFile& file : files) {
            SCOPED_TRACE(file.name);
            expectAsReadAsWhole(write(file));
        }
    }

    // Damage anywhere is found, before or after the rows a conversion
    // reads: the file is refused (or, where the damage leaves sound data,
    // taken) as a whole read does, whatever the box.
    void expectDamagedAsWhole(const std::vector<NamedFile>& damaged, int method, bool refused) {
        for (const NamedFile& bad : damaged) {
            SCOPED_TRACE(bad.name);
            const std::string path = write(bad);
            for (const Shape& shape : shapes()) {
                SCOPED_TRACE(shape.name);
                const ConvertResult asRead = convert(path, shape.shape, {11, 9}, method, true);
                // Comparing the two runs alone would pass if both took a damaged file, so where
                // the damage must be found the refusal is asked for by itself. With `refused`
                // false either outcome will do, as long as both runs have it.
                if (refused) {
                    EXPECT_FALSE(asRead.ok());
                }
                expectSameResult(asRead, convert(path, shape.shape, {11, 9}, method, false));
            }
        }
    }

    test::TempDir dir;
};

TEST_F(ConvertAsReadTest, BmpGivesThePictureOfAWholeRead) { expectEachAsWhole(bmpFiles()); }

TEST_F(ConvertAsReadTest, ABmpCutShortIsRefusedAsAWholeReadRefusesIt) {
    // A BMP row ends in at most 3 bytes of padding, so 5 bytes fewer always cost some pixels. They
    // belong to the top row of a bottom-up file and the bottom row of a top-down one, which
    // several of the boxes do not touch.
    for (const NamedFile& file : bmpFiles())
        expectDamagedAsWhole(damagedForms(file, {file.bytes.size() - 5}, {}), kResampleBilinear, true);
}

#if OMBREL_WITH_TIFF
TEST_F(ConvertAsReadTest, TiffGivesThePictureOfAWholeRead) { expectEachAsWhole(tiffFiles()); }

// A changed byte of pixels may leave sound data; of compressed data it ends
// a strip early, which libtiff only warns of.
TEST_F(ConvertAsReadTest, ADamagedTiffIsRefusedAsAWholeReadRefusesIt) {
    for (const NamedFile& file : tiffFiles()) {
        const size_t size = file.bytes.size();
        expectDamagedAsWhole(damagedForms(file, {size / 2, size - 40}, {60, size / 3, size / 2}), kResampleBicubic,
                             false);
    }
}
#endif

TEST_F(ConvertAsReadTest, JpegGivesThePictureOfAWholeRead) { expectEachAsWhole(jpegFiles()); }

TEST_F(ConvertAsReadTest, ADamagedJpegIsRefusedAsAWholeReadRefusesIt) {
    // Each case says whether its data is still valid. Those that are not must be refused; the
    // valid ones need only come out alike in both runs.
    for (const test::DamageCase& c : test::damageNearTheEnd(64, 96))
        for (int method : {kResampleNearest, kResampleBilinear})
            expectDamagedAsWhole({{c.name, c.bytes}}, method, !c.valid);
}

// Two decoders of one file, the second decoding the top part of its rows
// on a thread of its own, give the picture one decoder gives.
TEST_F(ConvertAsReadTest, TwoDecodersGiveThePictureOfOne) {
    for (const NamedFile& file : largeJpegFiles()) {
        SCOPED_TRACE(file.name);
        const std::string path = write(file);
        // 300 x 400 shrinks both ways, 41 x 1000 has more rows than the 960 stored, and in 7 x 2
        // each row stands for hundreds of stored ones, so the place where the two parts meet falls
        // differently in each.
        for (const Shape& shape : largeShapes())
            for (const Target& target : {Target{300, 400}, Target{41, 1000}, Target{7, 2}})
                for (int method : {kResampleBilinear, kResampleBicubic}) {
                    SCOPED_TRACE(testing::Message() << shape.name << ", " << target.width << " x " << target.height
                                                    << ", method " << method);
                    // Both runs stream the rows and differ only in twoThreads, so the reference
                    // here is the single decoder, not the whole read.
                    expectSameResult(convert(path, shape.shape, target, method, true, true),
                                     convert(path, shape.shape, target, method, true, false));
                }
    }
}

// The JPEG encoded as the parts fill the picture's rows is the one encoded
// after, with each choice of settings; where the rows come bottom row
// first (a half turn) it is encoded after.
TEST_F(ConvertAsReadTest, TheJpegMadeAsTheRowsComeIsTheOneMadeAfter) {
    std::vector<NamedFile> files = largeJpegFiles();
    for (uint16_t orientation : {4, 6}) {
        test::JpegFixture turned = test::busy(1280, 960, 3, 50 + orientation);
        turned.app1 = {test::exifOrientation(orientation)};
        files.push_back({"orientation " + std::to_string(orientation), turned.encode()});
    }
    files.push_back({"small", test::busy(300, 200, 3, 57).encode()});
    JpegChoice quality;
    quality.quality = 88;
    JpegChoice range;
    // A range of sizes instead of a quality: the quality is then a result of the search, which is
    // why it is compared below along with the bytes.
    range.range = ByteRange{20000, 60000};
    range.dotsPerInch = 300;
    for (const NamedFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = write(file);
        for (const Shape& shape : largeShapes())
            for (const JpegChoice& choice : {JpegChoice{}, quality, range}) {
                SCOPED_TRACE(testing::Message() << shape.name << ", quality " << choice.quality.value_or(0)
                                                << (choice.range ? ", a range" : ""));
                // The two runs differ in twoThreads alone; both stream the rows and both end with
                // the JPEG in memory.
                const ConvertResult ahead =
                    convert(path, shape.shape, {300, 400}, kResampleBilinear, true, true, JpegStep::kBytes, choice);
                const ConvertResult after =
                    convert(path, shape.shape, {300, 400}, kResampleBilinear, true, false, JpegStep::kBytes, choice);
                expectSameResult(ahead, after);
                // This one stands in the test's own body, so a difference in status ends the whole
                // test, not just this case.
                ASSERT_EQ(ahead.jpeg.status, after.jpeg.status);
                EXPECT_EQ(ahead.jpeg.quality, after.jpeg.quality);
                EXPECT_TRUE(ahead.jpeg.bytes == after.jpeg.bytes);
            }
    }
}

// Damage in the top part's rows or in the rest's is found as one decoder
// finds it: the decoder that reads the data to its end entropy-decodes the
// top part's rows too.
TEST_F(ConvertAsReadTest, ADamagedJpegIsRefusedByTwoDecodersAsByOne) {
    const NamedFile sound{"4:2:0", test::busy(1280, 960, 3, 51).encode()};
    const size_t scan = test::scanDataStart(sound.bytes);
    // The scan cannot start at byte 0, where a JPEG has its first marker, so 0 can only mean that
    // it was not found, and the places below would then be wrong.
    ASSERT_GT(scan, 0u);
    const size_t data = sound.bytes.size() - scan;
    // A fifth and four fifths into the scan data put one cut among the upper rows and one among
    // the lower; the last cut takes only the final 100 bytes, with the end marker.
    std::vector<NamedFile> damaged =
        damagedForms(sound, {scan + data / 5, scan + data * 4 / 5, sound.bytes.size() - 100}, {});
    for (size_t at : {scan + data / 5, scan + data * 9 / 10}) {
        NamedFile marker{sound.name + ", a marker at byte " + std::to_string(at), sound.bytes};
        // In scan data a 0xFF that is part of the data is followed by a zero byte, so these two
        // bytes are read as a marker in the middle of the picture.
        marker.bytes[at] = 0xFF;
        marker.bytes[at + 1] = 0xD3;  // RST3 where none belongs
        damaged.push_back(marker);
    }
    for (const NamedFile& bad : damaged) {
        SCOPED_TRACE(bad.name);
        const std::string path = write(bad);
        for (const Shape& shape : largeShapes()) {
            SCOPED_TRACE(shape.name);
            const ConvertResult two = convert(path, shape.shape, {300, 400}, kResampleBilinear, true, true);
            // Asked for with every shape: the large box ends at row 903 of 960, and damage below
            // it must refuse the file too.
            EXPECT_FALSE(two.ok());
            expectSameResult(two, convert(path, shape.shape, {300, 400}, kResampleBilinear, true, false));
        }
    }
}

#if OMBREL_WITH_PNG
TEST_F(ConvertAsReadTest, PngGivesThePictureOfAWholeRead) { expectEachAsWhole(pngFiles()); }

TEST_F(ConvertAsReadTest, ADamagedPngIsRefusedAsAWholeReadRefusesIt) {
    for (const NamedFile& file : pngFiles()) {
        const size_t size = file.bytes.size();
        // The closing chunk of a PNG is 12 bytes, so the second cut leaves all the pixels and
        // removes just that. Byte size - 20 lies before it and the 4-byte checksum of the chunk
        // ahead of it, so the change makes that checksum wrong.
        expectDamagedAsWhole(damagedForms(file, {size * 2 / 3, size - 12}, {size - 20}), kResampleNearest, true);
    }
}
#endif

}  // namespace
}  // namespace ombrel
