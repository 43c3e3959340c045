// What every reader does before its library sees a byte: regular files
// only, errno for a file that cannot be opened, another kind refused.

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "image/ByteSource.h"
#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "ReaderTestSupport.h"
#include "support/BmpBuilder.h"
#include "support/FileReads.h"
#include "support/JpegFixtures.h"
#include "support/KindFiles.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "workflow/ReaderTable.h"
#include "workflow/ReadFile.h"

namespace ombrel {
namespace {

using namespace test;

// One reader under test; each EveryReader test runs once for every entry of builtReaders.
struct NamedReader {
    const char* name;
    Reader read;
};

class EveryReader : public ::testing::TestWithParam<NamedReader> {};

// The outcome must carry the errno of the failed open, and the record must stay empty.
TEST_P(EveryReader, AMissingFileCannotBeOpenedWithItsErrno) {
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = GetParam().read(picture, dir.file("missing"));
    EXPECT_EQ(outcome.status, ReadStatus::kCannotOpen);
    EXPECT_EQ(outcome.error, ENOENT);
    EXPECT_FALSE(picture.IsValid());
}

TEST_P(EveryReader, AFileWithoutReadPermissionCannotBeOpened) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows grants reading by access lists, not mode bits";
#else
    // Mode bits do not stop root, so the open would succeed and the expectation fail.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
#endif
    TempDir dir;
    const std::string path = dir.write("locked", {1, 2, 3});
    // Locked only after writing. Had the open succeeded, the three bytes could not have given
    // kCannotOpen.
    chmod(path.c_str(), 0);
    CDib picture;
    const ReadOutcome outcome = GetParam().read(picture, path);
    EXPECT_EQ(outcome.status, ReadStatus::kCannotOpen);
    EXPECT_EQ(outcome.error, EACCES);
}

// A plain blocking open of a FIFO waits for a writer, so a reader that opened one that way would
// hang this test, not fail it.
TEST_P(EveryReader, FoldersAndFifosAreNotRead) {
    TempDir dir;
#ifdef _WIN32
    const std::string fifo = "NUL";  // no FIFOs in the Windows file system: a device
#else
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    for (const std::string& path : {dir.path().u8string(), fifo}) {
        CDib picture;
        // A FIFO without a writer: the read must not wait for one.
        EXPECT_EQ(GetParam().read(picture, path).status, ReadStatus::kNotRegularFile) << path;
        EXPECT_FALSE(picture.IsValid());
    }
}

TEST_P(EveryReader, AnotherKindOfFileIsNotOfItsKind) {
    BmpBuilder bmp;
    bmp.width = 2;
    bmp.height = 2;
    // Two 24-bit pixels are 6 bytes, which BMP pads to rows of 8.
    bmp.pixels = paddedRows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
    TempDir dir;
    // A BMP belongs to none of the readers in builtReaders; a BMP reader added there would fail
    // here. The empty file has no signature at all.
    for (const std::vector<uint8_t>& bytes : {bmp.build(), std::vector<uint8_t>{}}) {
        CDib picture;
        EXPECT_EQ(readBytes(GetParam().read, picture, dir, bytes).status, ReadStatus::kNotThisKind);
        EXPECT_FALSE(picture.IsValid());
    }
}

TEST_P(EveryReader, ARefusedReadEmptiesARecordThatHeldAPicture) {
    CDib picture;
    // The record starts with a real picture, so a reader that returned early without clearing it
    // would be caught.
    ASSERT_TRUE(picture.CreateBlank(5, 5, 24));
    TempDir dir;
    EXPECT_FALSE(readBytes(GetParam().read, picture, dir, {0, 1, 2, 3}).ok());
    EXPECT_FALSE(picture.IsValid());
    EXPECT_EQ(picture.GetPixels(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 0);
}

// The readers of the codecs this build has (the options OMBREL_WITH_*).
std::vector<NamedReader> builtReaders() {
    std::vector<NamedReader> readers;
    // These are plain ifs, not #if, so each option must be defined as a value and each reader
    // declared even in builds without its codec.
    if (OMBREL_WITH_PNG) readers.push_back({"png", test::readPngFile});
    if (OMBREL_WITH_WEBP) readers.push_back({"webp", test::readWebpFile});
    if (OMBREL_WITH_HEIF) readers.push_back({"heif", test::readHeifFile});
    if (OMBREL_WITH_TIFF) readers.push_back({"tiff", test::readTiffFile});
    return readers;
}

// With no codec built the list is empty, and GoogleTest would otherwise report the suite as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryReader);
INSTANTIATE_TEST_SUITE_P(Readers, EveryReader, ::testing::ValuesIn(builtReaders()),
                         [](const ::testing::TestParamInfo<NamedReader>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Every reader gives the same picture and outcome from bytes in memory as
// from the file they were written to, and a cut copy is refused the same
// way from both.
TEST(ReaderBytes, MemoryReadsAsTheFileDoes) {
    TempDir dir;
    std::vector<test::KindFile> files = test::newKindFiles(9, 7);
    // Written to disk and read back only to get its bytes; the loop writes its own copies.
    files.push_back({"BMP", "bmp", test::readFileBytes(test::writeBmpPicture(dir, "in.bmp", 9, 7)), true});
    files.push_back({"JPEG", "jpg", test::busy(9, 7, 3, 1).encode(), false});
    for (const test::KindFile& file : files) {
        // Chosen from the whole file, so the cut copy goes to the same reader.
        const PictureReader* reader = readerForSignature(file.bytes.data(), file.bytes.size());
        ASSERT_NE(reader, nullptr) << file.kindName;
        // The full length must read and the half must be refused, with the same status from both
        // sources.
        for (const size_t length : {file.bytes.size(), file.bytes.size() / 2}) {
            const std::vector<uint8_t> bytes(file.bytes.begin(), file.bytes.begin() + std::ptrdiff_t(length));
            CDib fromFile, fromMemory;
            const ReadOutcome read = readPictureFile(fromFile, dir.write("picture", bytes), reader->read);
            // `bytes` must outlive this call, which is handed a pointer into it.
            const ReadOutcome inMemory = reader->read(fromMemory, MemoryBytes(bytes.data(), bytes.size()));
            EXPECT_EQ(read.status, inMemory.status) << file.kindName << ", " << length << " bytes";
            EXPECT_EQ(read.ok(), length == file.bytes.size()) << file.kindName << ", " << length << " bytes";
            ASSERT_EQ(fromFile.IsValid(), fromMemory.IsValid()) << file.kindName;
            // Validity was just found equal, so both records are empty here and there are no
            // pixels to compare.
            if (!fromFile.IsValid()) continue;
            // Must stop the test on a mismatch, as the memcmp below uses this one size for both
            // blocks. It compares whole blocks, so any row padding has to match too.
            ASSERT_EQ(fromFile.GetPixelBytes(), fromMemory.GetPixelBytes()) << file.kindName;
            EXPECT_EQ(std::memcmp(fromFile.GetPixels(), fromMemory.GetPixels(), size_t(fromFile.GetPixelBytes())), 0)
                << file.kindName;
        }
    }
}

}  // namespace
}  // namespace ombrel
