// A TIFF that another process cuts short while it is being read: the read
// either got the whole file first or refuses it as damaged, and the process
// never faults (a mapping of the file would raise SIGBUS on the first page
// past the new end).

#include <gtest/gtest.h>
#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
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

// Uncompressed strips: libtiff reads such pixels straight from where the
// file's bytes are, so a cut lands in the middle of the decode.
TiffPage largeRgbPage(const RgbaImage& image) {
    TiffPage page;
    page.width = image.width;
    page.height = image.height;
    page.samplesPerPixel = 3;
    page.rowsPerStrip = 8;
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        page.packedRows.insert(page.packedRows.end(), &image.rgba[i], &image.rgba[i + 3]);
    return page;
}

TEST(TiffCutWhileRead, IsReadWholeOrRefusedAsDamaged) {
#ifdef _WIN32
    GTEST_SKIP() << "a file another program holds open cannot be cut short on Windows";
#endif
    const RgbaImage image = gradientImage(1200, 900, false);
    const std::vector<uint8_t> bytes = encodeTiff(largeRgbPage(image));
    const std::vector<uint8_t> expected = expectedBgr(image);
    TempDir dir;
    const std::string path = dir.write("cut.tif", bytes);

    // The cuts are spread over the first quarter of the time one whole read
    // takes: the file is copied early in it and decoded thereafter, and a
    // mapping of the file would be read to its end for most of the read.
    const auto start = std::chrono::steady_clock::now();
    {
        CDib picture;
        ASSERT_TRUE(test::readTiffFile(picture, path).ok());
    }
    const auto readTime = std::chrono::steady_clock::now() - start;

    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        dir.write("cut.tif", bytes);
        const auto delay = readTime * round / (4 * kRounds);
        std::thread cutter([&] {
            std::this_thread::sleep_for(delay);
            std::filesystem::resize_file(path, bytes.size() / 3);
        });
        CDib picture;
        const ReadOutcome outcome = test::readTiffFile(picture, path);
        cutter.join();
        if (outcome.ok()) {
            EXPECT_EQ(recordBgr(picture), expected) << "round " << round;
        } else {
            EXPECT_EQ(outcome.status, ReadStatus::kDamaged) << "round " << round << ": " << statusName(outcome.status);
            EXPECT_FALSE(picture.IsValid()) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace ombrel
