// A TIFF file's page in strips is read where the file lies, a strip at a
// time, not copied whole first: the bytes read are the page's, a device
// failure is told as such, and a file whose size changes under the read is
// refused as its copy would be. Whole reads and row reads alike; bytes in
// memory and tiled pages give the same picture.

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/ByteSource.h"
#include "image/Dib.h"
#include "image/RowSource.h"
#include "readers/FormatReaders.h"
#include "ReaderTestSupport.h"
#include "support/ReaderFixtures.h"

namespace ombrel {
namespace {

using namespace test;

// A file's bytes as a file gives them (never in memory), counting what is
// read; a read of the byte at `failAt` fails with EIO, and the size shows
// changed once `changedAfter` bytes were read.
class FileLikeBytes final : public ByteSource {
public:
    explicit FileLikeBytes(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }
    bool readAt(int64_t offset, void* buffer, size_t count) const override {
        if (offset <= failAt && failAt < offset + static_cast<int64_t>(count)) {
            errno = EIO;
            return false;
        }
        errno = 0;
        if (offset < 0 || offset > size() || count > bytes_.size() - static_cast<size_t>(offset)) return false;
        std::memcpy(buffer, bytes_.data() + offset, count);
        bytesRead += static_cast<int64_t>(count);
        return true;
    }
    bool changed() const override { return bytesRead > changedAfter; }

    int64_t failAt = -1;
    int64_t changedAfter = INT64_MAX;
    mutable int64_t bytesRead = 0;

private:
    const std::vector<uint8_t>& bytes_;
};

// LZW strips of a few rows each; or (when `tiled`) uncompressed tiles.
std::vector<uint8_t> rgbFile(bool tiled) {
    const RgbaImage image = gradientImage(200, 120, false);
    TiffPage page;
    page.width = image.width;
    page.height = image.height;
    page.compression = COMPRESSION_LZW;
    page.rowsPerStrip = 8;
    if (tiled) {
        page.tileSize = 16;
        page.compression = COMPRESSION_NONE;
    }
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        page.packedRows.insert(page.packedRows.end(), &image.rgba[i], &image.rgba[i + 3]);
    return encodeTiff(page);
}

// The record's pixels read whole from `source`; empty when refused.
std::vector<uint8_t> wholeRead(const ByteSource& source) {
    CDib picture;
    if (!readTiff(picture, source).ok()) return {};
    return std::vector<uint8_t>(picture.GetPixels(), picture.GetPixels() + picture.GetPixelBytes());
}

// The picture's rows read from a row source, bottom row first as the
// record holds them; empty when a row or the end is refused, `failure`
// then saying why.
std::vector<uint8_t> rowsOf(const ByteSource& bytes, ReadOutcome& failure) {
    CDib described;
    std::unique_ptr<RowSource> rows;
    failure = openTiffRows(described, bytes, rows);
    if (!failure.ok() || !rows) return {};
    const size_t rowBytes = CDib::RowBytes(described.GetWidth(), described.GetBitCount());
    std::vector<uint8_t> picture(rowBytes * static_cast<size_t>(described.GetHeight()));
    for (int32_t y = described.GetHeight() - 1; y >= 0; --y) {
        if (!rows->readRow(picture.data() + rowBytes * static_cast<size_t>(y))) {
            failure = rows->failure();
            return {};
        }
    }
    if (!rows->finish()) {
        failure = rows->failure();
        return {};
    }
    return picture;
}

TEST(TiffReadInPlace, AFilesStripsAreReadWhereTheyLieNotCopiedWhole) {
    std::vector<uint8_t> bytes = rgbFile(/*tiled=*/false);
    const size_t pageBytes = bytes.size();
    bytes.resize(pageBytes + (size_t{1} << 20), 0x5A);  // a megabyte no page points to

    const std::vector<uint8_t> expected = wholeRead(MemoryBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(expected.empty());

    FileLikeBytes file(bytes);
    EXPECT_TRUE(wholeRead(file) == expected);
    EXPECT_LT(file.bytesRead, static_cast<int64_t>(2 * pageBytes));

    FileLikeBytes rowFile(bytes);
    ReadOutcome failure;
    EXPECT_TRUE(rowsOf(rowFile, failure) == expected) << statusName(failure.status);
    EXPECT_LT(rowFile.bytesRead, static_cast<int64_t>(2 * pageBytes));
}

// A tiled page is read from a copy of the file (through its own buffer
// libtiff refuses such uncompressed tiles): the same picture as from the
// bytes in memory.
TEST(TiffReadInPlace, AFilesTiledPageGivesThePictureOfItsBytesInMemory) {
    const std::vector<uint8_t> bytes = rgbFile(/*tiled=*/true);
    const std::vector<uint8_t> expected = wholeRead(MemoryBytes(bytes.data(), bytes.size()));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(wholeRead(FileLikeBytes(bytes)) == expected);
}

// A read the device fails among the strips is told as the device's error,
// not as damage; a file whose size changed under the read is refused as
// damaged, though every read gave bytes (a cut file may give zeros for its
// tail).
TEST(TiffReadInPlace, ADeviceFailureOrAChangedFileAmongTheStripsIsRefused) {
    const std::vector<uint8_t> bytes = rgbFile(/*tiled=*/false);
    FileLikeBytes probe(bytes);
    ASSERT_FALSE(wholeRead(probe).empty());
    const int64_t directoryBytes = [&] {
        FileLikeBytes header(bytes);
        CDib described;
        std::unique_ptr<RowSource> rows;
        EXPECT_TRUE(openTiffRows(described, header, rows).ok());
        return header.bytesRead;  // the directory and what it points to
    }();
    ASSERT_LT(directoryBytes, probe.bytesRead);
    const int64_t directoryAt = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | int64_t{bytes[7]} << 24;
    ASSERT_EQ(bytes[0], 'I');  // little-endian
    ASSERT_GT(directoryAt, static_cast<int64_t>(bytes.size()) / 2);

    struct Case {
        const char* what;
        bool failDevice;  // else the size changes
        ReadStatus expected;
        int error;
    };
    const Case cases[] = {
        {"the device fails", true, ReadStatus::kCannotOpen, EIO},
        {"the file changes", false, ReadStatus::kDamaged, 0},
    };
    for (const Case& c : cases) {
        for (const bool byRows : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byRows ? ", by rows" : ", whole"));
            FileLikeBytes file(bytes);
            // Halfway through the strips, which lie before the directory.
            if (c.failDevice)
                file.failAt = directoryAt / 2;
            else
                file.changedAfter = directoryBytes + (probe.bytesRead - directoryBytes) / 2;
            ReadOutcome outcome;
            if (byRows) {
                EXPECT_TRUE(rowsOf(file, outcome).empty());
            } else {
                CDib read;
                outcome = readTiff(read, file);
                EXPECT_FALSE(read.IsValid());
            }
            EXPECT_EQ(outcome.status, c.expected) << statusName(outcome.status);
            EXPECT_EQ(outcome.error, c.error);
        }
    }
}

}  // namespace
}  // namespace ombrel
