#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/Dib.h"
#include "jpeg/JpegEncoder.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

// A record of the given depth filled with a fixed busy pattern, padding
// included as zero; palette pictures get a table of distinct colours.
void fillBusy(CDib& dib, int32_t width, int32_t height, uint8_t bits) {
    ASSERT_TRUE(dib.CreateBlank(width, height, bits));
    if (RgbQuad* table = dib.GetColorTable())
        for (uint32_t i = 0; i < dib.GetColors(); ++i)
            table[i] = RgbQuad{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5 + 60), 0};
    const int64_t stride = CDib::RowBytes(width, bits);
    const int64_t used = (int64_t{width} * bits + 7) / 8;
    uint32_t state = 12345;
    for (int32_t r = 0; r < height; ++r)
        for (int64_t i = 0; i < used; ++i) {
            state = state * 1103515245u + 12345u;
            // Smooth in part, so that the file is not all noise.
            dib.GetPixels()[r * stride + i] = uint8_t((state >> 24) / 4 + (i + r) * 3);
        }
}

// The file the writer has always made: libjpeg's defaults (quality 75,
// baseline, standard tables, JFIF) with 4:2:0 stated, the record's
// bottom-up blue-green-red rows handed over as they are, through a stdio
// file.
std::vector<uint8_t> referenceFile(const CDib& picture24, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return {};
    jpeg_compress_struct c{};
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(picture24.GetWidth());
    c.image_height = JDIMENSION(picture24.GetHeight());
    c.input_components = 3;
    c.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&c);
    c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 2;
    for (int i = 1; i < 3; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    const uint32_t stride = CDib::RowBytes(picture24.GetWidth(), 24);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture24.GetPixels() +
                                            int64_t{picture24.GetHeight() - 1 - int32_t(c.next_scanline)} * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(out);
    return test::readFileBytes(path);
}

// The default settings give the writer's bytes exactly, for every depth
// (normalised first) and for widths with each amount of row padding; the
// large ones outgrow the encoder's first output buffer.
TEST(JpegEncoder, DefaultSettingsGiveTheWritersBytes) {
    struct Case {
        int32_t width, height;
        uint8_t bits;
    } const cases[] = {
        {1, 1, 24},   {2, 3, 24},  {3, 5, 24},   {5, 7, 24},   {97, 61, 24}, {301, 203, 24},
        {53, 41, 1},  {53, 41, 4}, {97, 61, 8},  {53, 41, 16}, {31, 17, 32}, {640, 480, 24},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.bits);
        CDib picture, normalised;
        fillBusy(picture, c.width, c.height, c.bits);
        normalised.CopyFrom(&picture);
        normalised.ConvertTo24Bit();
        const std::vector<uint8_t> expected = referenceFile(normalised, dir.file("reference.jpg"));
        ASSERT_FALSE(expected.empty()) << name;

        const EncodedJpeg encoded = encodeJpeg(picture);
        EXPECT_EQ(encoded.status, EncodeStatus::kDone) << name;
        EXPECT_TRUE(encoded.bytes == expected) << name << ": " << encoded.bytes.size() << " bytes, expected " << expected.size();
        // As the writer does, the record itself is now 24-bit.
        EXPECT_EQ(picture.GetBitCount(), 24) << name;

        // The file saved is those bytes.
        CDib again;
        fillBusy(again, c.width, c.height, c.bits);
        const std::string path = dir.file("written.jpg");
        test::MessageRecorder recorder;
        EXPECT_TRUE(saveJpeg(again, path).ok()) << name;
        EXPECT_TRUE(recorder.messages.empty()) << name;
        EXPECT_TRUE(test::readFileBytes(path) == expected) << name;
    }
}

TEST(JpegEncoder, SettingsReachTheFile) {
    test::TempDir dir;
    auto factsWith = [&](const JpegSettings& settings, size_t* size = nullptr) {
        CDib picture;
        fillBusy(picture, 64, 48, 24);
        const EncodedJpeg encoded = encodeJpeg(picture, settings);
        EXPECT_EQ(encoded.status, EncodeStatus::kDone);
        if (size) *size = encoded.bytes.size();
        const std::string path = dir.write("s.jpg", encoded.bytes);
        CDib back;
        test::readJpegFile(back, path);
        EXPECT_TRUE(back.IsValid());
        EXPECT_EQ(back.GetWidth(), 64);
        return test::factsOf(path);
    };

    size_t plainSize = 0;
    const test::FileFacts plain = factsWith({}, &plainSize);
    EXPECT_EQ(plain.densityUnit, 0);
    EXPECT_EQ(plain.xDensity, 1);
    EXPECT_EQ(plain.yDensity, 1);
    EXPECT_FALSE(plain.progressive);

    JpegSettings q;
    q.quality = 95;
    const test::FileFacts fine = factsWith(q);
    q.quality = 20;
    const test::FileFacts coarse = factsWith(q);
    EXPECT_LT(fine.luma[0], plain.luma[0]);
    EXPECT_GT(coarse.luma[0], plain.luma[0]);
    q.quality = 1;  // the coarsest tables stay within baseline's 8 bits
    for (UINT16 v : factsWith(q).luma) EXPECT_LE(v, 255);

    JpegSettings full;
    full.chroma420 = false;
    const test::FileFacts f444 = factsWith(full);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f444.sampling[i][0], 1) << i;
        EXPECT_EQ(f444.sampling[i][1], 1) << i;
    }

    JpegSettings optimised;
    optimised.optimiseHuffman = true;
    size_t optimisedSize = 0;
    const test::FileFacts opt = factsWith(optimised, &optimisedSize);
    EXPECT_LT(optimisedSize, plainSize);
    EXPECT_FALSE(opt.progressive);
    EXPECT_EQ(std::memcmp(opt.luma, plain.luma, sizeof opt.luma), 0);  // only the entropy coding changes

    JpegSettings progressive;
    progressive.progressive = true;
    EXPECT_TRUE(factsWith(progressive).progressive);

    JpegSettings dpi;
    dpi.dotsPerInch = 300;
    const test::FileFacts d = factsWith(dpi);
    EXPECT_EQ(d.densityUnit, 1);
    EXPECT_EQ(d.xDensity, 300);
    EXPECT_EQ(d.yDensity, 300);
    EXPECT_EQ(d.markers, 1);  // still the JFIF header alone
}

// Settings out of range are refused before anything happens to the picture.
// An encode that follows a picture being filled: the bytes of the finished
// picture's encode, each run of rows awaited before it is read, from the
// top down to the last; a wait that says the rows will not come fails it.
TEST(JpegEncoder, AnEncodeThatFollowsTheRowsGivesTheFinishedPicturesBytes) {
    CDib picture;
    ASSERT_TRUE(picture.CreateBlank(53, 77, 24));
    for (int64_t i = 0; i < picture.GetPixelBytes(); ++i) picture.GetPixels()[i] = uint8_t(i * 7 % 251);
    for (const bool optimise : {false, true}) {
        JpegSettings settings;
        settings.quality = 83;
        settings.optimiseHuffman = optimise;
        settings.dotsPerInch = 300;
        const EncodedJpeg whole = encodeJpeg(picture, settings);
        ASSERT_EQ(whole.status, EncodeStatus::kDone);
        std::vector<int32_t> awaited;
        const EncodedJpeg following =
            encodeJpegFollowing(picture.GetPixels(), 53, 77, settings, [&](int32_t rows) {
                awaited.push_back(rows);
                return true;
            });
        ASSERT_EQ(following.status, EncodeStatus::kDone);
        EXPECT_TRUE(following.bytes == whole.bytes);
        ASSERT_FALSE(awaited.empty());
        EXPECT_TRUE(std::is_sorted(awaited.begin(), awaited.end()));
        EXPECT_EQ(awaited.back(), 77);
        const EncodedJpeg stopped =
            encodeJpegFollowing(picture.GetPixels(), 53, 77, settings, [](int32_t rows) { return rows < 40; });
        EXPECT_EQ(stopped.status, EncodeStatus::kFailed);
        EXPECT_TRUE(stopped.bytes.empty());
    }
}

TEST(JpegEncoder, SettingsOutOfRangeAreRefusedUntouched) {
    const struct {
        const char* name;
        int quality, dotsPerInch;
    } cases[] = {{"quality 0", 0, 0}, {"quality 101", 101, 0}, {"negative density", 75, -1},
                 {"density beyond 16 bits", 75, 65536}};
    for (const auto& c : cases) {
        CDib picture;
        fillBusy(picture, 8, 8, 8);
        JpegSettings settings;
        settings.quality = c.quality;
        settings.dotsPerInch = c.dotsPerInch;
        const EncodedJpeg encoded = encodeJpeg(picture, settings);
        EXPECT_EQ(encoded.status, EncodeStatus::kBadSettings) << c.name;
        EXPECT_TRUE(encoded.bytes.empty()) << c.name;
        EXPECT_EQ(picture.GetBitCount(), 8) << c.name;
    }
    // The edges of the ranges are settings like any other.
    for (int quality : {1, 100}) {
        CDib picture;
        fillBusy(picture, 8, 8, 24);
        JpegSettings settings;
        settings.quality = quality;
        settings.dotsPerInch = 65535;
        EXPECT_EQ(encodeJpeg(picture, settings).status, EncodeStatus::kDone) << quality;
    }
}

TEST(JpegEncoder, PicturesThatCannotBeEncodedSayWhy) {
    test::MessageRecorder recorder;
    CDib empty;
    CDib refused;
    test::readJpegFile(refused, "/no/such/file.jpg");
    CDib noWidth;
    ASSERT_TRUE(noWidth.CreateBlank(0, 4, 24));
    CDib noHeight;
    ASSERT_TRUE(noHeight.CreateBlank(4, 0, 24));
    CDib tooWide;  // beyond what a JPEG file can hold
    ASSERT_TRUE(tooWide.CreateBlank(65536, 1, 24));
    // 400 MB of 8-bit rows (zero pages, never touched) whose 24-bit form
    // would exceed the pixel-block cap: the normalisation cannot be had.
    CDib tooDeep;
    ASSERT_TRUE(tooDeep.CreateBlank(20000, 20000, 8));
    recorder.messages.clear();

    const struct {
        const char* name;
        CDib* dib;
        EncodeStatus status;
    } cases[] = {
        {"empty record", &empty, EncodeStatus::kNotEncodable},
        {"refused read", &refused, EncodeStatus::kNotEncodable},
        {"zero width", &noWidth, EncodeStatus::kNotEncodable},
        {"zero height", &noHeight, EncodeStatus::kNotEncodable},
        {"too wide", &tooWide, EncodeStatus::kFailed},
        {"24 bits beyond the cap", &tooDeep, EncodeStatus::kOutOfMemory},
    };
    for (const auto& c : cases) {
        const EncodedJpeg encoded = encodeJpeg(*c.dib);
        EXPECT_EQ(encoded.status, c.status) << c.name;
        EXPECT_TRUE(encoded.bytes.empty()) << c.name;
    }
    EXPECT_TRUE(recorder.messages.empty());  // the caller decides what to tell
}

}  // namespace
}  // namespace ombrel
