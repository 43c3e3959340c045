// The save step every saved file goes through (workflow/JpegOutput.h): the
// picture encoded with the fixed settings and written by the safe replace.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/Dib.h"
#include "support/BmpBuilder.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

using test::Rgb;

constexpr int kTolerance = 24;

// A 24-bit record of four coloured quadrants, set pixel by pixel.
void fillQuadrants(CDib& dib, int width, int height) {
    ASSERT_TRUE(dib.CreateBlank(width, height, 24));
    const uint32_t stride = CDib::RowBytes(width, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2, top = y < height / 2;
            const Rgb c = top ? (left ? test::kTopLeft : test::kTopRight) : (left ? test::kBottomLeft : test::kBottomRight);
            uint8_t* p = dib.GetPixels() + int64_t{height - 1 - y} * stride + 3 * x;
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
        }
}


TEST(SaveJpegFile, RoundTripKeepsSizeOrientationAndColourOrder) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    CDib picture;
    fillQuadrants(picture, 32, 16);
    // "photo" in the system's narrow code page (GBK): paths are bytes. On
    // Windows paths are UTF-8, which is how the same name is spelt there.
#ifdef _WIN32
    const std::string name = "\xE7\x85\xA7\xE7\x89\x87.jpg";
#else
    const std::string name = "\xD5\xD5\xC6\xAC.jpg";
#endif
    const std::string path = dir.file(name);
    EXPECT_TRUE(saveJpeg(picture, path).ok());
    EXPECT_TRUE(recorder.messages.empty());

    CDib back;
    test::readJpegFile(back, path);
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetWidth(), 32);
    EXPECT_EQ(back.GetHeight(), 16);
    EXPECT_TRUE(near(test::pixelAt(back, 4, 4), test::kTopLeft, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(back, 27, 4), test::kTopRight, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(back, 4, 11), test::kBottomLeft, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(back, 27, 11), test::kBottomRight, kTolerance));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{name});
}

TEST(SaveJpegFile, NarrowWidthsRoundTrip) {
    test::TempDir dir;
    for (int width = 1; width <= 4; ++width) {
        CDib picture;
        ASSERT_TRUE(picture.CreateBlank(width, 8, 24));
        const uint32_t stride = CDib::RowBytes(width, 24);
        for (int r = 0; r < 8; ++r)
            for (int x = 0; x < width; ++x) {
                uint8_t* p = picture.GetPixels() + r * stride + 3 * x;
                p[0] = 40, p[1] = 120, p[2] = 200;
            }
        const std::string path = dir.file("narrow.jpg");
        ASSERT_TRUE(saveJpeg(picture, path).ok()) << "width " << width;
        CDib back;
        test::readJpegFile(back, path);
        ASSERT_TRUE(back.IsValid()) << "width " << width;
        EXPECT_EQ(back.GetWidth(), width);
        EXPECT_EQ(back.GetHeight(), 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_TRUE(near(test::pixelAt(back, x, y), Rgb{200, 120, 40}, kTolerance)) << "width " << width;
    }
}

// libjpeg's own tables at its default quality, to compare with.
void defaultTables(UINT16 (&luma)[DCTSIZE2], UINT16 (&chroma)[DCTSIZE2]) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.in_color_space = JCS_RGB;
    c.input_components = 3;
    jpeg_set_defaults(&c);
    std::memcpy(luma, c.quant_tbl_ptrs[0]->quantval, sizeof luma);
    std::memcpy(chroma, c.quant_tbl_ptrs[1]->quantval, sizeof chroma);
    jpeg_destroy_compress(&c);
}

// The settings that decide the size Convert shows: three YCbCr channels,
// 4:2:0, quality 75, baseline Huffman, a JFIF header and nothing else.
TEST(SaveJpegFile, WritesThreeChannel420Quality75JfifOnly) {
    test::TempDir dir;
    CDib picture;
    fillQuadrants(picture, 40, 24);
    const std::string path = dir.file("settings.jpg");
    ASSERT_TRUE(saveJpeg(picture, path).ok());

    const test::FileFacts facts = test::factsOf(path);
    EXPECT_EQ(facts.components, 3);
    EXPECT_EQ(facts.colorSpace, JCS_YCbCr);
    EXPECT_EQ(facts.sampling[0][0], 2);
    EXPECT_EQ(facts.sampling[0][1], 2);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(facts.sampling[i][0], 1);
        EXPECT_EQ(facts.sampling[i][1], 1);
    }
    EXPECT_TRUE(facts.jfif);
    EXPECT_EQ(facts.jfifMajor, 1);
    EXPECT_EQ(facts.jfifMinor, 1);
    EXPECT_FALSE(facts.adobe);
    EXPECT_FALSE(facts.progressive);
    EXPECT_FALSE(facts.arithmetic);
    EXPECT_EQ(facts.markers, 1);  // the JFIF APP0 alone

    UINT16 luma[DCTSIZE2], chroma[DCTSIZE2];
    defaultTables(luma, chroma);
    EXPECT_EQ(std::memcmp(facts.luma, luma, sizeof luma), 0);
    EXPECT_EQ(std::memcmp(facts.chroma, chroma, sizeof chroma), 0);
    EXPECT_EQ(luma[0], 8);  // the quality-75 scaling of libjpeg's base table
}

// Every depth is brought to 24 bits in the record itself before it is
// encoded, and the colour it stands for reaches the file.
TEST(SaveJpegFile, NormalisesEveryDepthTo24BitsFirst) {
    struct Case {
        uint8_t bits;
        uint8_t pixelByte[4];  // repeated over each row
        int bytesPerRepeat;
        Rgb expected;
    } const cases[] = {
        {1, {0xFF}, 1, {50, 100, 200}},              // entry 1 everywhere
        {4, {0x55}, 1, {50, 100, 200}},              // entry 5
        {8, {0x07}, 1, {50, 100, 200}},              // entry 7
        {16, {0x00, 0xF8}, 2, {248, 0, 0}},          // 5-6-5 red alone
        {32, {200, 100, 50, 9}, 4, {50, 100, 200}},  // blue, green, red, unused
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        test::MessageRecorder recorder;
        CDib picture;
        ASSERT_TRUE(picture.CreateBlank(16, 16, c.bits));
        if (RgbQuad* table = picture.GetColorTable())
            for (uint32_t i = 0; i < picture.GetColors(); ++i) table[i] = RgbQuad{200, 100, 50, 0};
        const uint32_t stride = CDib::RowBytes(16, c.bits);
        const uint32_t used = (16u * c.bits + 7) / 8;
        for (int r = 0; r < 16; ++r)
            for (uint32_t i = 0; i < used; ++i) picture.GetPixels()[r * stride + i] = c.pixelByte[i % c.bytesPerRepeat];

        const std::string path = dir.file("depth.jpg");
        EXPECT_TRUE(saveJpeg(picture, path).ok()) << int(c.bits);
        EXPECT_TRUE(recorder.messages.empty()) << int(c.bits);
        EXPECT_EQ(picture.GetBitCount(), 24) << int(c.bits);
        EXPECT_EQ(picture.GetInfoHeader().biBitCount, 24) << int(c.bits);
        EXPECT_TRUE(picture.IsValid());

        CDib back;
        test::readJpegFile(back, path);
        ASSERT_TRUE(back.IsValid()) << int(c.bits);
        EXPECT_TRUE(near(test::pixelAt(back, 8, 8), c.expected, kTolerance)) << int(c.bits) << " bits";
    }
}

// Records the codec must not be handed, and destinations it cannot create:
// each a failure, told to the caller and to nobody else (the front end says
// it its own way), no file left behind, the record as it was.
TEST(SaveJpegFile, FailuresAreReportedAndLeaveNoFile) {
    test::TempDir dir;
    CDib empty;
    CDib refused;
    {
        test::MessageRecorder quiet;
        test::readJpegFile(refused, dir.file("absent.jpg"));
    }
    CDib noWidth;
    ASSERT_TRUE(noWidth.CreateBlank(0, 4, 24));
    CDib tooWide;  // beyond what a JPEG file can hold
    ASSERT_TRUE(tooWide.CreateBlank(65536, 1, 24));
    CDib good;
    fillQuadrants(good, 8, 8);

    struct Case {
        const char* name;
        CDib* dib;
        std::string path;
    } const cases[] = {
        {"empty record", &empty, dir.file("a.jpg")},
        {"refused read", &refused, dir.file("b.jpg")},
        {"zero width", &noWidth, dir.file("c.jpg")},
        {"too wide", &tooWide, dir.file("d.jpg")},
        {"missing folder", &good, dir.file("no-such-folder/e.jpg")},
        {"a folder", &good, dir.path().string()},
    };
    for (const auto& c : cases) {
        test::MessageRecorder recorder;
        const bool wasValid = c.dib->IsValid();
        EXPECT_FALSE(saveJpeg(*c.dib, c.path).ok()) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
        EXPECT_EQ(c.dib->IsValid(), wasValid) << c.name;
        EXPECT_TRUE(test::filesIn(dir.path()).empty()) << c.name;
    }
    // The failures leave the record fit for the next write.
    test::MessageRecorder recorder;
    EXPECT_TRUE(saveJpeg(good, dir.file("f.jpg")).ok());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"f.jpg"});
}

// A BMP header of 130 bytes claiming 83886080 x 3 pixels at 4 bits: the
// reader refuses it, and writing the refused record (as Save does) must not
// first expand the claimed rows to 24 bits, 755 MB of them.
TEST(SaveJpegFile, RefusedRecordIsNotNormalisedBeforeTheFailure) {
    test::TempDir dir;
    test::BmpBuilder claim;
    claim.width = 83886080;
    claim.height = 3;
    claim.bitCount = 4;
    claim.palette.assign(16, RgbQuad{});
    claim.pixels.assign(12, 0);
    CDib refused;
    test::MessageRecorder recorder;
    test::readBmpFile(refused, dir.write("claim.bmp", claim.build()));
    ASSERT_FALSE(refused.IsValid());

    EXPECT_EQ(saveJpeg(refused, dir.file("out.jpg")).encoded, EncodeStatus::kNotEncodable);
    EXPECT_EQ(refused.GetBitCount(), 4);
    EXPECT_EQ(refused.GetPixelBytes(), 0);
    EXPECT_FALSE(refused.IsValid());
}

TEST(SaveJpegFile, ExistingFileSurvivesAFailedWriteAndIsReplacedByAGoodOne) {
    test::TempDir dir;
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    const std::string path = dir.write("photo.jpg", old);

    CDib tooWide;
    ASSERT_TRUE(tooWide.CreateBlank(65536, 1, 24));
    EXPECT_FALSE(saveJpeg(tooWide, path).ok());
    EXPECT_EQ(test::readFileBytes(path), old);
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"});

    CDib good;
    fillQuadrants(good, 8, 8);
    EXPECT_TRUE(saveJpeg(good, path).ok());
    EXPECT_TRUE(saveJpeg(good, path).ok());  // each write starts afresh
    CDib back;
    test::readJpegFile(back, path);
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
}

}  // namespace
}  // namespace ombrel
