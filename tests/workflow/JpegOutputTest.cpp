/*
 * Checks saving a picture as a JPEG file, measuring how large that file would be, and the texts
 * that state a size. The reference for both file operations is encodeJpeg run in memory on a copy,
 * so the tests compare bytes and lengths and do not judge the JPEG data itself. Failures are read
 * from the returned outcome, which keeps the encoding status apart from the write error.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "support/FileReads.h"
#include "support/MessageRecorder.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "text/MessageText.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

// The picture stays const and the encoder gets its own copy, so the same picture can be saved
// afterwards and compared with these bytes.
std::vector<uint8_t> encodedBytesOf(const CDib& picture) {
    CDib copy;
    copy.CopyFrom(&picture);
    return encodeJpeg(copy).bytes;
}

TEST(SizeText, CountsThousandsPlusOne) {
    // The number is whole thousands plus one: 999 gives 0 + 1, 1000 gives 1 + 1 and 57344 gives 57
    // + 1 = 58. The last row, 6442450944 bytes, does not fit in 32 bits.
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "1 kb"}, {999, "1 kb"}, {1000, "2 kb"}, {1999, "2 kb"}, {2000, "3 kb"}, {57344, "58 kb"},
                 {int64_t{3} << 31, "6442451 kb"}};
    for (const auto& c : cases) {
        EXPECT_EQ(renderMessage(sizeText(c.bytes), Language::kChinese), c.text) << c.bytes;
        EXPECT_EQ(renderMessage(sizeText(c.bytes), Language::kEnglish), c.text) << c.bytes;
    }
}

// A form's file in exact bytes, with the KiB of the other reading, or the
// bytes before its padding.
TEST(FormSizeText, GivesTheExactBytesBothReadingsAndThePadding) {
    // KiB are the bytes divided by 1024, to one decimal: 49065 gives 47.9, and 999 rounds to 1.0.
    // A padding above zero switches to the other wording, where the bytes before it are 40960 -
    // 38912 = 2048.
    const struct {
        int64_t bytes, padding;
        int quality;
        const char* english;
        const char* chinese;
    } cases[] = {
        {49065, 0, 98, "49,065 bytes (47.9 KiB), quality 98", "49,065 字节（47.9 KiB），质量 98"},
        {30000, 0, 87, "30,000 bytes (29.3 KiB), quality 87", "30,000 字节（29.3 KiB），质量 87"},
        {51148, 0, 90, "51,148 bytes (49.9 KiB), quality 90", "51,148 字节（49.9 KiB），质量 90"},
        {999, 0, 1, "999 bytes (1.0 KiB), quality 1", "999 字节（1.0 KiB），质量 1"},
        {40960, 38912, 100, "40,960 bytes, padded from 2,048, quality 100", "40,960 字节，由 2,048 字节填充而成，质量 100"},
        {int64_t{1234567890}, 0, 5, "1,234,567,890 bytes (1205632.7 KiB), quality 5",
         "1,234,567,890 字节（1205632.7 KiB），质量 5"},
    };
    for (const auto& c : cases) {
        const Message text = formSizeText(c.bytes, c.padding, c.quality);
        EXPECT_EQ(renderMessage(text, Language::kEnglish), c.english);
        EXPECT_EQ(renderMessage(text, Language::kChinese), c.chinese);
    }
}

TEST(SaveJpeg, WritesTheEncodedBytesAndSaysHowMany) {
    test::TempDir dir;
    // Thirteen pixels take 39, 26 or 13 bytes at these depths, none a multiple of four, so each
    // depth has padded BMP rows.
    for (const uint8_t bits : {24, 16, 8}) {
        CDib picture;
        test::readBmpFile(picture, test::writeBmpPicture(dir, "in.bmp", 13, 7, bits));
        ASSERT_TRUE(picture.IsValid());
        const std::vector<uint8_t> expected = encodedBytesOf(picture);
        // An older file is in the way each time, so the save has to replace its content and not
        // add to it.
        const std::string path = dir.write("out.jpg", {'o', 'l', 'd'});
        const JpegFileOutcome outcome = saveJpeg(picture, path);
        ASSERT_TRUE(outcome.ok()) << int(bits);
        EXPECT_EQ(test::readFileBytes(path), expected);
        EXPECT_EQ(outcome.bytes(), static_cast<int64_t>(expected.size()));
    }
}

TEST(SaveJpeg, FailureLeavesWhatWasThere) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    const std::string existing = dir.write("out.jpg", {'o', 'l', 'd'});
    CDib refused;
    // A hundred Q bytes are no BMP, so refused holds no picture and the save stops at encoding,
    // before the existing file is touched.
    test::readBmpFile(refused, dir.write("bad.bmp", std::vector<uint8_t>(100, 'Q')));
    const JpegFileOutcome notEncoded = saveJpeg(refused, existing);
    EXPECT_FALSE(notEncoded.ok());
    EXPECT_EQ(notEncoded.encoded, EncodeStatus::kNotEncodable);
    EXPECT_EQ(test::readFileBytes(existing), (std::vector<uint8_t>{'o', 'l', 'd'}));

    CDib picture;
    test::readBmpFile(picture, test::writeBmpPicture(dir, "in.bmp", 4, 4));
    // Here encoding succeeds and the missing folder stops the write, so encoded is kDone and the
    // ENOENT stands in written.
    const JpegFileOutcome notWritten = saveJpeg(picture, dir.file("no/such/folder/out.jpg"));
    EXPECT_FALSE(notWritten.ok());
    EXPECT_EQ(notWritten.encoded, EncodeStatus::kDone);
    EXPECT_EQ(notWritten.written.error, ENOENT);
    // Telling the user is the front end's part: nothing here spoke.
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(MeasureInScratchFile, MeasuresTheBytesASaveWritesAndRemovesTheFile) {
    test::TempDir dir;
    CDib picture;
    test::readBmpFile(picture, test::writeBmpPicture(dir, "in.bmp", 33, 21));
    const std::vector<uint8_t> expected = encodedBytesOf(picture);
    std::vector<std::string> removed;
    // Notes the path before deleting, so the test can still tell which name was used once the file
    // is gone.
    const FileRemover remove = [&removed](const std::string& path) {
        removed.push_back(path);
        return std::filesystem::remove(path);
    };

    const std::string preferred = dir.file("1.JGP");
    ScratchMeasure measured = measureInScratchFile(picture, remove, preferred);
    EXPECT_TRUE(measured.ok);
    EXPECT_EQ(measured.bytes, static_cast<int64_t>(expected.size()));
    EXPECT_EQ(removed, std::vector<std::string>{preferred});
    EXPECT_FALSE(std::filesystem::exists(preferred));

    // A file of the user's under that name is neither used nor removed.
    dir.write("1.JGP", {'u', 's', 'e', 'r'});
    // Emptied so that removed[0] below is the name used by this second run.
    removed.clear();
    measured = measureInScratchFile(picture, remove, preferred);
    EXPECT_TRUE(measured.ok);
    EXPECT_EQ(measured.bytes, static_cast<int64_t>(expected.size()));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_NE(removed[0], preferred);
    EXPECT_EQ(test::readFileBytes(preferred), (std::vector<uint8_t>{'u', 's', 'e', 'r'}));
}

TEST(MeasureInScratchFile, PictureThatCannotBeEncodedIsNoMeasureAndLeavesNoFile) {
    test::TempDir dir;
    test::MessageRecorder recorder;
    CDib refused;
    test::readBmpFile(refused, dir.write("bad.bmp", std::vector<uint8_t>(100, 'Q')));
    int removals = 0;
    const ScratchMeasure measured = measureInScratchFile(
        refused, [&removals](const std::string& path) { ++removals; return std::filesystem::remove(path); },
        dir.file("1.JGP"));
    EXPECT_FALSE(measured.ok);
    // The remover runs once although there is no measure: cleaning up does not depend on the
    // encoding having worked.
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("1.JGP")));
}

}  // namespace
}  // namespace ombrel
