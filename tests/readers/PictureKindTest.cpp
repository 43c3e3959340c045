/*
 * Checks that a picture's kind is told from its leading bytes alone. One test sniffs whole files,
 * from the encoders this build has and a stored HEIC; one sniffs hand-written signatures and near
 * misses; one cuts a signature short. The first two go through kindOf, while the last calls the
 * sniffer directly to choose the byte count itself.
 */
#include <gtest/gtest.h>
#if OMBREL_WITH_PNG
#include <png.h>
#endif
#if OMBREL_WITH_TIFF
#include <tiffio.h>
#endif

#include <algorithm>
#include <string>
#include <vector>

#include "readers/PictureKind.h"
#include "support/ReaderFixtures.h"
#include "support/StoredPictures.h"

namespace ombrel {
namespace {

using namespace test;

PictureKind kindOf(const std::vector<uint8_t>& bytes) {
    // Capped at kPictureSniffBytes, so nothing later in a file can decide its kind. An empty
    // vector passes a length of 0, perhaps with a null pointer.
    return sniffPictureKind(bytes.data(), std::min(bytes.size(), kPictureSniffBytes));
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// An ISO base media 'ftyp' box: major brand, then compatible brands.
std::vector<uint8_t> ftyp(const std::string& major, const std::vector<std::string>& compatible) {
    std::string box = "....ftyp" + major + std::string(4, '\0');
    for (const std::string& b : compatible) box += b;
    box[0] = box[1] = box[2] = 0;
    // The length is big-endian and only its low byte is set, so the box must stay under 256 bytes.
    // Two compatible brands give 16 + 2 * 4 = 24.
    box[3] = static_cast<char>(box.size());
    // Added after the length was taken, so these eight bytes lie outside the box.
    return bytesOf(box + "....meta");
}

TEST(PictureKind, FilesMadeByEachLibraryAreKnownByTheirContent) {
    // Those of the libraries this build has (the options OMBREL_WITH_*).
    const RgbaImage image = gradientImage(4, 3, false);
#if OMBREL_WITH_PNG
    EXPECT_EQ(kindOf(encodePng(samplePng(3, 2, PNG_COLOR_TYPE_RGB, 8))), PictureKind::kPng);
#endif
#if OMBREL_WITH_WEBP
    EXPECT_EQ(kindOf(encodeWebp(image, true, false)), PictureKind::kWebp);
    EXPECT_EQ(kindOf(encodeWebp(image, false, false)), PictureKind::kWebp);
#endif
#if OMBREL_WITH_TIFF
    TiffPage tiff;
    tiff.width = 2;
    tiff.height = 1;
    tiff.packedRows = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(kindOf(encodeTiff(tiff)), PictureKind::kTiff);
#endif
    // Outside any #if, as the sniff needs no HEIF library and the picture is a stored one.
    EXPECT_EQ(kindOf(storedPicture("gradient-16x8.heic")), PictureKind::kHeif);
}

// Literals holding NULs are given with their length, since a std::string made from a bare literal
// ends at the first NUL.
TEST(PictureKind, SignaturesAndNearMisses) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        PictureKind kind;
    } const cases[] = {
        {"BMP", bytesOf(std::string("BM\x36\0\0\0", 6)), PictureKind::kBmp},
        {"JPEG", {0xFF, 0xD8, 0xFF, 0xE0}, PictureKind::kJpeg},
        {"JPEG start without a marker", {0xFF, 0xD8, 0x00}, PictureKind::kUnknown},
        {"PNG", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, PictureKind::kPng},
        {"PNG signature mangled by a text transfer", {0x89, 'P', 'N', 'G', 0x0A, 0x1A, 0x0A}, PictureKind::kUnknown},
        {"WebP", bytesOf(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), PictureKind::kWebp},
        {"a WAVE file (RIFF too)", bytesOf(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)), PictureKind::kUnknown},
        {"TIFF, Intel order", bytesOf(std::string("II*\0\x08\0\0\0", 8)), PictureKind::kTiff},
        {"TIFF, Motorola order", bytesOf(std::string("MM\0*\0\0\0\x08", 8)), PictureKind::kTiff},
        {"BigTIFF", bytesOf(std::string("II+\0\x08\0\0\0", 8)), PictureKind::kTiff},
        {"II without the number", bytesOf("II\x2a"), PictureKind::kUnknown},
        {"HEIC", ftyp("heic", {"mif1", "heic"}), PictureKind::kHeif},
        {"HEIF with only the generic brand", ftyp("mif1", {"mif1"}), PictureKind::kHeif},
        {"AVIF", ftyp("avif", {"mif1", "miaf"}), PictureKind::kHeif},
        {"an MP4 video", ftyp("isom", {"isom", "iso2", "mp41"}), PictureKind::kUnknown},
        {"an MP4 listing a HEIF brand past its box", [] {
             // The box is 16 + 4 = 20 bytes and "....meta" ends at 28, so "heic" starts there, on
             // a four-byte step from the brands. A scan that ignored the box's length could take
             // it for one.
             std::vector<uint8_t> b = ftyp("isom", {"mp41"});
             const std::vector<uint8_t> more = bytesOf("heic");
             b.insert(b.end(), more.begin(), more.end());
             return b;
         }(),
         PictureKind::kUnknown},
        {"a HEIC listing its brand after others", ftyp("mp42", {"isom", "mp42", "heic"}), PictureKind::kHeif},
        {"text", bytesOf("hello world, this is not a picture"), PictureKind::kUnknown},
        {"nothing", {}, PictureKind::kUnknown},
    };
    for (const Case& c : cases) EXPECT_EQ(kindOf(c.bytes), c.kind) << c.what;
}

TEST(PictureKind, TooFewBytesForASignatureAreUnknown) {
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // One byte short of the eight-byte signature.
    EXPECT_EQ(sniffPictureKind(png.data(), 7), PictureKind::kUnknown);
    const std::vector<uint8_t> heic = ftyp("heic", {});
    EXPECT_EQ(sniffPictureKind(heic.data(), 11), PictureKind::kUnknown);
    // Length, "ftyp" and the major brand make 12 bytes. That is enough, although the box claims
    // 16.
    EXPECT_EQ(sniffPictureKind(heic.data(), 12), PictureKind::kHeif);
}

}  // namespace
}  // namespace ombrel
