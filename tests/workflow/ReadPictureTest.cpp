/*
 * Checks the way from a file's path to a filled CDib, or to an outcome that says why there is
 * none. The reader comes from the file's first bytes through readerForContent or is named by
 * extension, and readPicture then uses it on the path. The tests look at the status, the system
 * error and the CDib, and several also check that the recorder caught no message, since telling
 * the user is left to the caller. OMBREL_WITH_PNG decides which of two tests is compiled.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "support/Fifo.h"
#include "support/KindFiles.h"
#include "support/MessageRecorder.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "workflow/ReadPicture.h"

namespace ombrel {
namespace {

// The extension must be in capitals and have a row, because the pointer found is dereferenced
// unchecked.
const PictureReader& reader(const char* extension) { return *readerForExtension(extension); }

// googletest builds a new fixture for each test, so files and messages do not carry over from one
// to the next.
class ReadPictureTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::MessageRecorder recorder;
};

TEST_F(ReadPictureTest, ReadsEveryKindOfTheTable) {
    for (const char* extension : {"BMP", "JPG"}) {
        // The extension is a char pointer, so it is compared with a std::string to match the
        // letters and not the addresses.
        const std::string path = extension == std::string("BMP") ? test::writeBmpPicture(dir, "a.bmp", 7, 5)
                                                                 : test::writeJpegPicture(dir, "a.jpg", 7, 5);
        CDib picture;
        EXPECT_TRUE(readPicture(picture, path, reader(extension)).ok()) << extension;
        EXPECT_TRUE(picture.IsValid());
        EXPECT_EQ(picture.GetWidth(), 7);
        EXPECT_EQ(picture.GetHeight(), 5);
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// What the command line says after the file's name comes from these.
TEST_F(ReadPictureTest, OutcomeSaysWhyAFileGaveNoPicture) {
    // A folder with a picture's name: it is reported as kNotRegularFile with error 0, not as a
    // failed open.
    std::filesystem::create_directory(dir.file("folder.jpg"));
    const std::vector<uint8_t> jpeg = test::readFileBytes(test::writeJpegPicture(dir, "good.jpg", 40, 30));
    // The first half still begins as a JPEG, so the kind is accepted and the missing data makes it
    // kDamaged, not kNotThisKind.
    const std::string half = dir.write("half.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
    const std::string bmp = test::writeBmpPicture(dir, "good.bmp", 8, 8);
    const std::vector<uint8_t> bmpBytes = test::readFileBytes(bmp);
    // The ten bytes are cut from the end, where the pixels are. The header stays whole and
    // promises more than the file has.
    const std::string shortBmp =
        dir.write("short.bmp", std::vector<uint8_t>(bmpBytes.begin(), bmpBytes.begin() + bmpBytes.size() - 10));
    // The files are written while the table is being initialised, so they are all there before the
    // loop reads the first.
    const struct {
        std::string path;
        const char* extension;
        ReadStatus status;
        int error;
    } cases[] = {
        {dir.file("missing.jpg"), "JPG", ReadStatus::kCannotOpen, ENOENT},
        {dir.file("missing.bmp"), "BMP", ReadStatus::kCannotOpen, ENOENT},
        {dir.file("folder.jpg"), "JPG", ReadStatus::kNotRegularFile, 0},
        {dir.write("text.jpg", std::vector<uint8_t>(300, 'Z')), "JPG", ReadStatus::kNotThisKind, 0},
        {dir.write("text.bmp", std::vector<uint8_t>(300, 'Z')), "BMP", ReadStatus::kNotThisKind, 0},
        // A JPEG file named .bmp is not a BMP file.
        {dir.write("jpeg.bmp", jpeg), "BMP", ReadStatus::kNotThisKind, 0},
        {half, "JPG", ReadStatus::kDamaged, 0},
        {shortBmp, "BMP", ReadStatus::kDamaged, 0},
    };
    for (const auto& c : cases) {
        CDib picture;
        const ReadOutcome outcome = readPicture(picture, c.path, reader(c.extension));
        EXPECT_EQ(outcome.status, c.status) << c.path;
        EXPECT_EQ(outcome.error, c.error) << c.path;
        EXPECT_FALSE(picture.IsValid()) << c.path;
        // Two statuses count as unopenable: the system's refusal and a path that is no regular
        // file. A file that was opened and then refused by its reader does not.
        EXPECT_EQ(isUnopenable(outcome), c.status == ReadStatus::kCannotOpen || c.status == ReadStatus::kNotRegularFile);
    }
}

// A file that cannot be opened reaches no reader, and no one is told: the
// front end says it in its words (the window's for a JPEG are the reader's
// header text). Neither waits on a FIFO.
TEST_F(ReadPictureTest, UnopenableFileReachesNoReader) {
    const struct {
        const char* extension;
        std::vector<std::string> messages;
    } cases[] = {{"BMP", {}}, {"JPG", {}}};
    for (const auto& c : cases) {
        // Without this, a message from the BMP round would be counted against JPG too.
        recorder.messages.clear();
        CDib picture;
        EXPECT_EQ(readPicture(picture, dir.file("missing.file"), reader(c.extension)).status, ReadStatus::kCannotOpen);
        // Opening a FIFO for reading normally blocks until a writer comes. The read therefore runs
        // under returnsWithoutAWriter, and its kind of file has to be noticed without such a wait.
        const std::string fifo = dir.file(std::string("pipe.") + c.extension);
        test::makeFifo(fifo);
        EXPECT_TRUE(test::returnsWithoutAWriter(fifo, [&] {
            EXPECT_EQ(readPicture(picture, fifo, reader(c.extension)).status, ReadStatus::kNotRegularFile);
        }));
        EXPECT_FALSE(picture.IsValid());
        EXPECT_EQ(recorder.messages, c.messages) << c.extension;
    }
}

#if OMBREL_WITH_PNG
// The first bytes choose the reader, whatever the name says.
TEST_F(ReadPictureTest, ContentChoosesTheReaderWhateverTheName) {
    const std::vector<uint8_t> png = test::losslessFile(test::gradientImage(6, 4, false), PictureKind::kPng);
    const std::vector<uint8_t> jpeg = test::readFileBytes(test::writeJpegPicture(dir, "real.jpg", 6, 4));
    std::filesystem::create_directory(dir.file("folder.png"));
    // The two results answer different questions. text.png can be opened, so opened is kDone, but
    // its bytes match no kind and reader is null; missing.png has a null reader because it was not
    // opened at all. A null reader alone does not tell these apart.
    const struct {
        std::string path;
        const char* kind;  // nullptr: no reader
        ReadStatus opened;
    } cases[] = {
        {dir.write("png.jpg", png), "PNG", ReadStatus::kDone},
        {dir.write("jpeg.png", jpeg), "JPEG", ReadStatus::kDone},
        {dir.write("noextension", png), "PNG", ReadStatus::kDone},
        {test::writeBmpPicture(dir, "bmp.tiff", 3, 3), "BMP", ReadStatus::kDone},
        {dir.write("text.png", std::vector<uint8_t>(300, 'Z')), nullptr, ReadStatus::kDone},
        {dir.write("empty.png", {}), nullptr, ReadStatus::kDone},
        {dir.file("missing.png"), nullptr, ReadStatus::kCannotOpen},
        {dir.file("folder.png"), nullptr, ReadStatus::kNotRegularFile},
    };
    for (const auto& c : cases) {
        const ContentKind kind = readerForContent(c.path);
        EXPECT_EQ(kind.opened.status, c.opened) << c.path;
        // EXPECT_STREQ takes two null pointers as equal, which covers the rows without a reader.
        EXPECT_STREQ(kind.reader ? kind.reader->kindName : nullptr, c.kind) << c.path;
    }
}
#endif

TEST_F(ReadPictureTest, NewKindsAreReadThroughTheirRows) {
    for (const test::KindFile& file : test::newKindFiles(9, 7)) {
        const std::string path = dir.write(std::string("a.") + file.extension, file.bytes);
        const ContentKind kind = readerForContent(path);
        // Ends the test here if no reader was found, since the lines below dereference it.
        ASSERT_NE(kind.reader, nullptr) << file.kindName;
        EXPECT_STREQ(kind.reader->kindName, file.kindName);
        CDib picture;
        EXPECT_TRUE(readPicture(picture, path, *kind.reader).ok()) << file.kindName;
        EXPECT_EQ(picture.GetWidth(), 9) << file.kindName;
        EXPECT_EQ(picture.GetHeight(), 7) << file.kindName;
        // A file cut short is refused, never read with invented pixels.
        const std::string cut =
            dir.write(std::string("cut.") + file.extension,
                      std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + file.bytes.size() / 2));
        // The picture still holds the 9 × 7 image of the good read, so a refused read has to empty
        // it and not just leave it alone.
        EXPECT_FALSE(readPicture(picture, cut, *kind.reader).ok()) << file.kindName;
        EXPECT_FALSE(picture.IsValid()) << file.kindName;
    }
    EXPECT_TRUE(recorder.messages.empty());
}

// The readers say where they stopped, for the window's fixed texts, and
// tell no one themselves.
TEST_F(ReadPictureTest, ReadersSayWhereTheyStopped) {
    CDib picture;
    // The same 300 bytes stop the two readers at different points: the BMP reader at its
    // signature, the JPEG reader at its header.
    const ReadOutcome bmp = readPicture(picture, dir.write("text.bmp", std::vector<uint8_t>(300, 'Z')), reader("BMP"));
    const ReadOutcome jpeg = readPicture(picture, dir.write("text.jpg", std::vector<uint8_t>(300, 'Z')), reader("JPG"));
    EXPECT_EQ(bmp.refusedAt, RefusedAt::kSignature);
    EXPECT_EQ(jpeg.refusedAt, RefusedAt::kHeader);
    // These five bytes begin with BM but are shorter than the 14-byte BMP file header, so the
    // refusal comes after the signature and is kOther.
    const ReadOutcome cut =
        readPicture(picture, dir.write("cut.bmp", std::vector<uint8_t>{'B', 'M', 0, 0, 0}), reader("BMP"));
    EXPECT_EQ(cut.refusedAt, RefusedAt::kOther);
    EXPECT_TRUE(recorder.messages.empty());
}

#if !OMBREL_WITH_PNG
// A build without PNG knows a PNG by its first bytes, and says it does not
// read it.
TEST_F(ReadPictureTest, AKindNotInThisBuildIsToldSo) {
    // Sixteen bytes, the PNG signature and the start of the first chunk, are enough to be
    // recognised. No pixels are needed, as the outcome must be the same for a whole picture.
    const std::string path =
        dir.write("p.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    const ContentKind kind = readerForContent(path);
    ASSERT_NE(kind.reader, nullptr);
    EXPECT_STREQ(kind.reader->kindName, "PNG");
    CDib picture;
    // The kind keeps a row without its decoder, so the file is named as PNG and the status is
    // kNotInThisBuild, not kNotThisKind.
    EXPECT_EQ(readPicture(picture, path, *kind.reader).status, ReadStatus::kNotInThisBuild);
    EXPECT_FALSE(picture.IsValid());
    EXPECT_TRUE(recorder.messages.empty());
}
#endif

}  // namespace
}  // namespace ombrel
