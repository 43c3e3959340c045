/*
 * Encodes small gradient pictures to WebP in memory and checks what the reader makes of them. Good
 * files go through a temporary directory and are compared pixel by pixel with an expected picture,
 * while cut or altered ones go to shared helpers with the reader function as an argument. The four
 * good kinds cross lossy and lossless coding with and without alpha.
 */
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "ReaderTestSupport.h"
#include "support/FileReads.h"
#include "support/ReaderFixtures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace test;

// libwebp's own decode of the bytes, straight RGBA.
RgbaImage decodeWithLibwebp(const std::vector<uint8_t>& bytes) {
    RgbaImage image;
    // Null means the decode failed, and only after a success are width and height usable. The
    // buffer belongs to libwebp's allocator, so it is copied out and then released with WebPFree.
    uint8_t* rgba = WebPDecodeRGBA(bytes.data(), bytes.size(), &image.width, &image.height);
    if (!rgba) throw std::runtime_error("libwebp cannot decode the test file");
    // Widening the width first makes the whole product size_t arithmetic instead of int.
    image.rgba.assign(rgba, rgba + size_t(image.width) * image.height * 4);
    WebPFree(rgba);
    return image;
}

struct WebpCase {
    const char* name;
    bool lossless;
    bool alpha;
};

class WebpKinds : public ::testing::TestWithParam<WebpCase> {};

TEST_P(WebpKinds, ReadAsLibwebpDecodesThemOverWhite) {
    const WebpCase& c = GetParam();
    const RgbaImage source = gradientImage(21, 11, c.alpha);
    const std::vector<uint8_t> file = encodeWebp(source, c.lossless, c.alpha);
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = test::readWebpFile(picture, dir.write("in.webp", file));
    // The status is asserted first, since the picture is only worth inspecting after a successful
    // read.
    ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
    // Files with alpha must also come out as 24 bits: the transparency is blended away, not kept.
    ASSERT_EQ(picture.GetBitCount(), 24);
    EXPECT_EQ(picture.GetWidth(), 21);
    EXPECT_EQ(picture.GetHeight(), 11);
    EXPECT_EQ(layoutProblems(picture), "");
    // Lossless: the source's own pixels; lossy: what libwebp makes of them.
    EXPECT_EQ(recordBgr(picture), expectedBgr(c.lossless ? source : decodeWithLibwebp(file)));
}

INSTANTIATE_TEST_SUITE_P(LossyAndLossless, WebpKinds,
                         ::testing::Values(WebpCase{"lossy", false, false}, WebpCase{"lossy_alpha", false, true},
                                           WebpCase{"lossless", true, false},
                                           WebpCase{"lossless_alpha", true, true}),
                         [](const ::testing::TestParamInfo<WebpCase>& info) { return std::string(info.param.name); });

TEST(WebpReader, EveryCutOfAFileIsRefused) {
    // The flags are lossless, then alpha: this is a lossy opaque file, the next a lossless one
    // with alpha.
    expectEveryCutRefused(test::readWebpFile, encodeWebp(gradientImage(9, 5, false), false, false));
    expectEveryCutRefused(test::readWebpFile, encodeWebp(gradientImage(9, 5, true), true, true));
}

TEST(WebpReader, DamagedFilesAreRefused) {
    const std::vector<uint8_t> lossy = encodeWebp(gradientImage(30, 20, false), false, false);
    const std::vector<uint8_t> lossless = encodeWebp(gradientImage(30, 20, true), true, true);
    std::vector<RefusedFile> cases;
    {
        RefusedFile c{"a RIFF length beyond the file", lossy, ReadStatus::kDamaged};
        // Bytes 4 to 7 hold the RIFF size, low byte first. F0 FF in the low two makes it at least
        // 65520, far more than a 30 x 20 picture takes.
        c.bytes[4] = 0xF0;
        c.bytes[5] = 0xFF;
        cases.push_back(c);
    }
    {
        RefusedFile c{"a lossy frame whose start code is wrong", lossy, ReadStatus::kDamaged};
        // 12 bytes of RIFF header, 8 of chunk header and 3 of frame tag put the start code at
        // offset 23.
        c.bytes[23] ^= 0xFF;  // the 9d 01 2a start code after the frame tag
        cases.push_back(c);
    }
    {
        RefusedFile c{"a lossless stream whose signature byte is wrong", lossless, ReadStatus::kDamaged};
        // The lossless data begins at offset 20, right after the RIFF and chunk headers.
        c.bytes[20] = 0x00;  // 0x2f
        cases.push_back(c);
    }
    {
        RefusedFile c{"a RIFF file that is not WebP", lossy, ReadStatus::kNotThisKind};
        // The form type at bytes 8 to 11 decides the kind, so a mismatch must report another kind
        // of file, not a damaged one.
        std::memcpy(&c.bytes[8], "WAVE", 4);
        cases.push_back(c);
    }
    expectRefused(test::readWebpFile, cases);
}

}  // namespace
}  // namespace ombrel
