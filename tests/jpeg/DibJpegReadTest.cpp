#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "support/Fifo.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using test::Rgb;

constexpr int kTolerance = 24;  // JPEG loss on flat, saturated areas

TEST(DibReadJpeg, ColourFileGivesBottomUpBgrRecordWithFixedHeaders) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    const std::string path = dir.write("q.jpg", test::quadrants(32, 16).encode());
    CDib dib;
    test::readJpegFile(dib, path);

    ASSERT_TRUE(dib.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(dib.GetWidth(), 32);
    EXPECT_EQ(dib.GetHeight(), 16);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetColors(), 0u);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_TRUE(near(test::pixelAt(dib, 4, 4), test::kTopLeft, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(dib, 27, 4), test::kTopRight, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(dib, 4, 11), test::kBottomLeft, kTolerance));
    EXPECT_TRUE(near(test::pixelAt(dib, 27, 11), test::kBottomRight, kTolerance));
    // The first row in memory is the bottom row, blue byte first.
    const uint8_t* first = dib.GetPixels();
    EXPECT_GT(first[0], 180);  // blue of the bottom-left quadrant
    EXPECT_LT(first[2], 80);   // its red

    const BitmapFileHeader& file = dib.GetFileHeader();
    EXPECT_EQ(file.bfType, 0x4D42);
    EXPECT_EQ(file.bfSize, 54u + 3u * 32u * 16u);
    EXPECT_EQ(file.bfReserved1, 0);
    EXPECT_EQ(file.bfReserved2, 0);
    EXPECT_EQ(file.bfOffBits, 54u);
    const BitmapInfoHeader& info = dib.GetInfoHeader();
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, 32);
    EXPECT_EQ(info.biHeight, 16);
    EXPECT_EQ(info.biPlanes, 1);
    EXPECT_EQ(info.biBitCount, 24);
    EXPECT_EQ(info.biCompression, 0u);
    EXPECT_EQ(info.biSizeImage, 0u);
    EXPECT_EQ(info.biXPelsPerMeter, 1024);
    EXPECT_EQ(info.biYPelsPerMeter, 768);
    EXPECT_EQ(info.biClrUsed, 0u);
    EXPECT_EQ(info.biClrImportant, 0u);
}

TEST(DibReadJpeg, FileSizeCountsRowsWithoutPadding) {
    test::TempDir dir;
    const std::string path = dir.write("small.jpg", test::quadrants(3, 2).encode());
    CDib dib;
    test::readJpegFile(dib, path);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetFileHeader().bfSize, 72u);  // not the 78 of padded rows
}

// Every row's padding (1, 2, 3 and 0 bytes for widths 1 to 4) is zero and
// each row sits at its stride: the top half red, the bottom half blue.
TEST(DibReadJpeg, NarrowWidthsKeepRowsAtTheirStrideWithZeroPadding) {
    test::TempDir dir;
    for (int width = 1; width <= 4; ++width) {
        test::JpegFixture f{width, 16, 3, false, {}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = y < 8 ? Rgb{220, 30, 30} : Rgb{30, 30, 220};
                f.samples.insert(f.samples.end(), {c.r, c.g, c.b});
            }
        const std::string path = dir.write("narrow.jpg", f.encode());
        CDib dib;
        test::readJpegFile(dib, path);
        ASSERT_TRUE(dib.IsValid()) << "width " << width;
        const uint32_t stride = CDib::RowBytes(width, 24);
        ASSERT_EQ(stride - 3 * width, static_cast<uint32_t>(width % 4));
        for (int y = 0; y < 16; ++y) {
            // Rows 3 and 12 are well inside each half; the edge rows blur.
            if (y == 3 || y == 12) {
                for (int x = 0; x < width; ++x)
                    EXPECT_TRUE(near(test::pixelAt(dib, x, y), y < 8 ? Rgb{220, 30, 30} : Rgb{30, 30, 220},
                                     kTolerance))
                        << "width " << width << " x " << x << " y " << y;
            }
            const uint8_t* row = dib.GetPixels() + int64_t{y} * stride;
            for (uint32_t i = 3 * width; i < stride; ++i) EXPECT_EQ(row[i], 0) << "width " << width;
        }
    }
}

TEST(DibReadJpeg, GreyFileGivesEqualBlueGreenRed) {
    test::TempDir dir;
    const std::string path = dir.write("grey.jpg", test::greyRamp(64, 8).encode());
    CDib dib;
    test::readJpegFile(dib, path);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetBitCount(), 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 64; ++x) {
            const Rgb p = test::pixelAt(dib, x, y);
            ASSERT_EQ(p.r, p.g);
            ASSERT_EQ(p.g, p.b);
        }
    EXPECT_LT(test::pixelAt(dib, 0, 0).r, 16);
    EXPECT_GT(test::pixelAt(dib, 63, 0).r, 239);
}

// Files whose header cannot be read say so, for the window's header
// message, and tell no one themselves; the record is left invalid. A file
// that is not there is never handed to the reader.
TEST(DibReadJpeg, UnreadableHeaderShowsHeaderMessage) {
    test::TempDir dir;
    const std::vector<uint8_t> jpeg = test::quadrants(8, 8).encode();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool create;
    } const cases[] = {
        {"missing.jpg", {}, false},
        {"empty.jpg", {}, true},
        {"text.jpg", {'h', 'e', 'l', 'l', 'o', '\n'}, true},
        {"bitmap.jpg", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, true},
        {"header-cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 100), true},
    };
    for (const auto& c : cases) {
        const std::string path = c.create ? dir.write(c.name, c.bytes) : dir.file(c.name);
        test::MessageRecorder recorder;
        CDib dib;
        const ReadOutcome outcome = test::readJpegFile(dib, path);
        EXPECT_FALSE(dib.IsValid()) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
        EXPECT_EQ(outcome.refusedAt, c.create ? RefusedAt::kHeader : RefusedAt::kOther) << c.name;
        // The codec does not tell a header cut short from no JPEG at all.
        EXPECT_EQ(outcome.status, c.create ? ReadStatus::kDamaged : ReadStatus::kCannotOpen) << c.name;
        EXPECT_EQ(outcome.error, c.create ? 0 : ENOENT) << c.name;
    }
}

TEST(DibReadJpeg, ADirectoryIsNoRegularFile) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    CDib dib;
    EXPECT_EQ(test::readJpegFile(dib, dir.path().u8string()).status, ReadStatus::kNotRegularFile);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
}

// A readable header over damaged image data: the record is invalid and no
// message is shown. Image data that is complete passes even when the file
// around it is a little off.
TEST(DibReadJpeg, DamagedImageDataFailsSilentlyButCompleteDataPasses) {
    test::TempDir dir;
    const std::vector<uint8_t> baseline = test::noise(64, 64).encode();
    const std::vector<uint8_t> progressive = test::noise(64, 64, true).encode();
    const size_t scan = test::scanDataStart(baseline);
    ASSERT_GT(scan, 0u);

    auto cut = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + n); };
    std::vector<uint8_t> markerInScan = baseline;
    markerInScan[scan + (baseline.size() - scan) / 2] = 0xFF;
    markerInScan[scan + (baseline.size() - scan) / 2 + 1] = 0xD3;  // RST3 where none belongs
    std::vector<uint8_t> strayBytesBeforeEnd = cut(baseline, baseline.size() - 2);
    strayBytesBeforeEnd.insert(strayBytesBeforeEnd.end(), {0x12, 0x34, 0x56, 0xFF, 0xD9});

    enum Outcome { kInvalid, kValid, kSameAsWholeBaseline };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Outcome outcome;
    } const cases[] = {
        {"baseline cut in half", cut(baseline, scan + (baseline.size() - scan) / 2), kInvalid},
        {"baseline cut after its header", cut(baseline, scan), kInvalid},
        {"baseline without its last 100 bytes", cut(baseline, baseline.size() - 100), kInvalid},
        {"progressive cut in half", cut(progressive, progressive.size() / 2), kInvalid},
        {"progressive without its last 100 bytes", cut(progressive, progressive.size() - 100), kInvalid},
        {"marker inside the scan", markerInScan, kInvalid},
        {"baseline without its end marker", cut(baseline, baseline.size() - 2), kSameAsWholeBaseline},
        {"stray bytes before the end marker", strayBytesBeforeEnd, kSameAsWholeBaseline},
        {"whole progressive", progressive, kValid},
    };
    CDib whole;
    test::readJpegFile(whole, dir.write("whole.jpg", baseline));
    ASSERT_TRUE(whole.IsValid());
    for (const auto& c : cases) {
        test::MessageRecorder recorder;
        CDib dib;
        const ReadOutcome outcome = test::readJpegFile(dib, dir.write("case.jpg", c.bytes));
        EXPECT_EQ(dib.IsValid(), c.outcome != kInvalid) << c.name;
        EXPECT_EQ(outcome.status, c.outcome == kInvalid ? ReadStatus::kDamaged : ReadStatus::kDone) << c.name;
        EXPECT_EQ(outcome.refusedAt, RefusedAt::kOther) << c.name;
        EXPECT_TRUE(recorder.messages.empty()) << c.name;
        if (c.outcome == kSameAsWholeBaseline && dib.IsValid()) {
            ASSERT_EQ(dib.GetPixelBytes(), whole.GetPixelBytes());
            EXPECT_EQ(std::memcmp(dib.GetPixels(), whole.GetPixels(), size_t(whole.GetPixelBytes())), 0) << c.name;
        }
    }
}

// The arithmetic decoder takes missing data for zeros without a warning:
// every cut of such a file is refused, whatever it lacks (even only its end
// marker, which the Huffman case above accepts).
TEST(DibReadJpeg, ArithmeticCodedFileCutAnywhereIsRefused) {
    test::TempDir dir;
    for (const bool progressive : {false, true}) {
        test::JpegFixture fixture = test::noise(32, 24, progressive);
        fixture.arithmetic = true;
        const std::vector<uint8_t> whole = fixture.encode();
        ASSERT_FALSE(whole.empty());
        CDib complete;
        test::readJpegFile(complete, dir.write("whole.jpg", whole));
        ASSERT_TRUE(complete.IsValid()) << "progressive " << progressive;
        ASSERT_TRUE(test::factsOf(dir.file("whole.jpg")).arithmetic);

        // From the first byte of the first scan's data: a cut before it
        // leaves no readable header.
        const size_t scan = test::scanDataStart(whole);
        ASSERT_GT(scan, 0u);
        test::MessageRecorder recorder;
        for (size_t length = scan; length < whole.size(); ++length) {
            CDib dib;
            test::readJpegFile(dib, dir.write("cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + length)));
            EXPECT_FALSE(dib.IsValid()) << "progressive " << progressive << ", " << length << " of " << whole.size();
        }
        EXPECT_TRUE(recorder.messages.empty());
    }
}

// Each scan of a progressive file is a pass over every coefficient: a file
// of more scans than any encoder writes is refused like damaged data.
TEST(DibReadJpeg, FilesOfMoreThanFiveHundredScansAreRefused) {
    test::TempDir dir;
    for (const int scans : {10, 500, 501, 694}) {
        test::JpegFixture fixture = test::busy(16, 16, 1, 5);
        fixture.progressive = true;
        fixture.scans = scans;
        const std::vector<uint8_t> bytes = fixture.encode();
        ASSERT_FALSE(bytes.empty()) << scans;
        test::MessageRecorder recorder;
        CDib dib;
        test::readJpegFile(dib, dir.write("scans.jpg", bytes));
        EXPECT_EQ(dib.IsValid(), scans <= 500) << scans << " scans";
        EXPECT_TRUE(recorder.messages.empty()) << scans << " scans";
    }
}

TEST(DibReadJpeg, AFifoIsNeverOpened) {
    test::TempDir dir;
    const std::string path = dir.file("pipe.jpg");
    test::makeFifo(path);
    test::MessageRecorder recorder;
    CDib dib;
    EXPECT_TRUE(test::returnsWithoutAWriter(path, [&] {
        EXPECT_EQ(test::readJpegFile(dib, path).status, ReadStatus::kNotRegularFile);
    }));
    EXPECT_FALSE(dib.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
}

// Sizes a small file can claim: the block (3W + 4) x H is reckoned in 64
// bits (43690 x 32768 would wrap to 64 KiB in 32) and capped like every
// pixel block; beyond the cap the read fails without a message. Each file
// holds a complete first row of blocks, which a decoder handed too small a
// buffer would write far outside it.
TEST(DibReadJpeg, ClaimedSizeBeyondTheCapIsAnAllocationFailure) {
    test::TempDir dir;
    const struct {
        int width, height;
    } sizes[] = {{43690, 32768}, {65500, 65500}, {65500, 16384}};
    for (const auto& size : sizes) {
        const test::JpegFixture flat{size.width, 16, 3, false, std::vector<uint8_t>(size_t(size.width) * 16 * 3, 128)};
        std::vector<uint8_t> file = flat.encode();
        test::setFrameSize(file, size.width, size.height);
        test::MessageRecorder recorder;
        CDib dib;
        const ReadOutcome outcome = test::readJpegFile(dib, dir.write("claim.jpg", file));
        EXPECT_FALSE(dib.IsValid()) << size.width << " x " << size.height;
        EXPECT_EQ(outcome.status, ReadStatus::kTooLarge) << size.width << " x " << size.height;
        EXPECT_EQ(outcome.width, size.width);
        EXPECT_EQ(outcome.height, size.height);
        EXPECT_EQ(outcome.blockBytes, (3 * int64_t{size.width} + 4) * size.height);
        EXPECT_TRUE(recorder.messages.empty()) << size.width << " x " << size.height;
        EXPECT_EQ(dib.GetPixelBytes(), 0);
    }
}

TEST(DibReadJpeg, FourChannelFileFailsSilently) {
    test::TempDir dir;
    test::JpegFixture cmyk{8, 8, 4, false, std::vector<uint8_t>(8 * 8 * 4, 100)};
    const std::string path = dir.write("cmyk.jpg", cmyk.encode());
    test::MessageRecorder recorder;
    CDib dib;
    const ReadOutcome outcome = test::readJpegFile(dib, path);
    EXPECT_FALSE(dib.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(outcome.status, ReadStatus::kUnsupported);
    EXPECT_EQ(outcome.variant, UnsupportedVariant::kCmyk);
    EXPECT_EQ(outcome.refusedAt, RefusedAt::kOther);
}

// A record that already holds a picture takes the new one whole, or, when
// the read fails, is marked invalid without losing track of any buffer
// (the sanitizer build checks for leaks).
TEST(DibReadJpeg, ReadingIntoAFilledRecordReplacesItWhole) {
    test::TempDir dir;
    const std::string good = dir.write("q.jpg", test::quadrants(32, 16).encode());
    const std::vector<uint8_t> baseline = test::noise(32, 32).encode();
    const std::string bad = dir.write("cut.jpg", std::vector<uint8_t>(baseline.begin(), baseline.begin() + baseline.size() / 2));

    CDib dib;
    ASSERT_TRUE(dib.CreateBlank(5, 3, 8));
    test::readJpegFile(dib, good);
    ASSERT_TRUE(dib.IsValid());
    EXPECT_EQ(dib.GetWidth(), 32);
    EXPECT_EQ(dib.GetBitCount(), 24);
    EXPECT_EQ(dib.GetColors(), 0u);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
    EXPECT_TRUE(near(test::pixelAt(dib, 27, 11), test::kBottomRight, kTolerance));

    test::MessageRecorder recorder;
    test::readJpegFile(dib, bad);
    EXPECT_FALSE(dib.IsValid());
    test::readJpegFile(dib, good);
    EXPECT_TRUE(dib.IsValid());
}

}  // namespace
}  // namespace ombrel
