/*
 * Checks the sentences a user reads when reading, converting, encoding or writing a picture fails,
 * in English and Chinese. The tests build an outcome by hand, pass it to the matching describe
 * function and render the resulting Message, so no picture file is needed. Some also look at the
 * text member of the Message directly, because it holds a size that the rendered sentence of a
 * memory failure leaves out.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "image/Dib.h"
#include "support/BuiltKinds.h"
#include "text/MessageText.h"
#include "workflow/OutcomeMessages.h"

namespace ombrel {
namespace {

std::string english(const Message& message) { return renderMessage(message, Language::kEnglish); }
std::string chinese(const Message& message) { return renderMessage(message, Language::kChinese); }

// A library that is installed but did not load, in the loader's words.
ReadOutcome libraryNotLoaded(const char* words) {
    ReadOutcome outcome = ReadOutcome::unsupported(UnsupportedVariant::kLibraryNotLoaded);
    // The loader's words travel beside the variant, and describeRead puts them unchanged after its
    // own sentence in both languages.
    outcome.libraryWords = words;
    return outcome;
}

TEST(OutcomeMessages, ReadOutcomesSayWhy) {
    // The lookup gives a pointer and its keys are in capitals. These two are dereferenced
    // unchecked, so BMP and JPG must have a row.
    const PictureReader& bmp = *readerForExtension("BMP");
    const PictureReader& jpeg = *readerForExtension("JPG");
    // A row carries its reader because the kind's name goes into many of the texts. An error
    // number gives the system's wording, kUnsupported alone a general sentence, and a variant a
    // precise one. tooLarge takes width, height and bytes and its wording follows them: bytes
    // above the limit are shown in GiB, 900000 bytes are below it so the sides are named instead,
    // and sides of zero mean that the file itself is too large.
    const struct {
        ReadOutcome outcome;
        const PictureReader* reader;
        const char* english;
        const char* chinese;
    } cases[] = {
        {ReadOutcome::failed(ReadStatus::kCannotOpen, ENOENT), &jpeg, "No such file or directory", "没有那个文件或目录"},
        {ReadOutcome::failed(ReadStatus::kCannotOpen, EACCES), &bmp, "Permission denied", "权限不够"},
        {ReadOutcome::failed(ReadStatus::kNotRegularFile), &bmp, "not a regular file", "不是普通文件"},
        {ReadOutcome::failed(ReadStatus::kNotThisKind), &bmp, "not a BMP file", "不是 BMP 文件"},
        {ReadOutcome::failed(ReadStatus::kNotThisKind), &jpeg, "not a JPEG file", "不是 JPEG 文件"},
        {ReadOutcome::failed(ReadStatus::kDamaged), &jpeg, "damaged or incomplete data", "数据已损坏或不完整"},
        {ReadOutcome::failed(ReadStatus::kUnsupported), &bmp, "this kind of BMP file is not supported",
         "不支持这种 BMP 文件"},
        {ReadOutcome::unsupported(UnsupportedVariant::kCompressed), &bmp, "compressed BMP files are not supported",
         "不支持压缩的 BMP 文件"},
        {ReadOutcome::unsupported(UnsupportedVariant::kCmyk), &jpeg, "CMYK JPEG files are not supported",
         "不支持 CMYK JPEG 文件"},
        {ReadOutcome::unsupported(UnsupportedVariant::kDepth), &bmp, "BMP files of this depth are not supported",
         "不支持这种位深的 BMP 文件"},
        {ReadOutcome::unsupported(UnsupportedVariant::kOldHeader), &bmp, "OS/2 BMP files are not supported",
         "不支持 OS/2 BMP 文件"},
        {ReadOutcome::unsupported(UnsupportedVariant::kHeifLibraryMissing), readerForExtension("HEIC"),
         "HEIF support is not installed: install libheif1", "未安装 HEIF 支持：请安装 libheif1"},
        {ReadOutcome::unsupported(UnsupportedVariant::kTiffLibraryMissing), readerForExtension("TIF"),
         "TIFF support is not installed: install libtiff6", "未安装 TIFF 支持：请安装 libtiff6"},
        {ReadOutcome::unsupported(UnsupportedVariant::kWebpLibraryMissing), readerForExtension("WEBP"),
         "support for WebP is not installed: install libwebp7", "未安装 WebP 支持：请安装 libwebp7"},
        {ReadOutcome::unsupported(UnsupportedVariant::kPngLibraryMissing), readerForExtension("PNG"),
         "PNG support is not installed: install libpng16-16", "未安装 PNG 支持：请安装 libpng16-16"},
        {libraryNotLoaded("/opt/lib/libheif.so.1: invalid ELF header"), readerForExtension("HEIC"),
         "the library that reads it could not be loaded: /opt/lib/libheif.so.1: invalid ELF header",
         "无法加载读取该文件所需的库：/opt/lib/libheif.so.1: invalid ELF header"},
        // 16 800 000 000 bytes are 15.65 GiB, shown rounded up.
        {ReadOutcome::tooLarge(70000, 80000, 16800000000), &bmp,
         "too large: 70000 \u00d7 80000 needs 15.7 GiB; the limit is 1 GiB",
         "图片太大：70000 \u00d7 80000 需要 15.7 GiB，上限为 1 GiB"},
        // Sides beyond what a reader takes, whatever their block.
        {ReadOutcome::tooLarge(300000, 1, 900000), &bmp, "the picture is too large (300000 \u00d7 1 pixels)",
         "图片太大（300000 \u00d7 1 像素）"},
        // A file too large to be read at all, of a size not yet known.
        {ReadOutcome::tooLarge(0, 0, int64_t{3} << 30), &bmp, "too large: the file has 3 GiB; the limit is 1 GiB",
         "文件太大：3 GiB，上限为 1 GiB"},
        {ReadOutcome::failed(ReadStatus::kTooLarge), &bmp, "the picture is too large", "图片太大"},
        {ReadOutcome::failed(ReadStatus::kOutOfMemory), &jpeg, "Memory allocation failed", "内存分配失败"},
        {ReadOutcome::failed(ReadStatus::kNotInThisBuild), readerForExtension("PNG"),
         "PNG files are not supported in this build", "此版本不支持 PNG 文件"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(english(describeRead(c.outcome, *c.reader)), c.english);
        EXPECT_EQ(chinese(describeRead(c.outcome, *c.reader)), c.chinese);
    }
    // The window's text, and the size for the command line to say.
    const Message outOfMemory = describeRead(ReadOutcome::outOfMemory(4000, 3000), jpeg);
    // The size is not part of the rendered sentence. It waits in text, which stays empty when the
    // outcome was made without a size.
    EXPECT_EQ(chinese(outOfMemory), "内存分配失败");
    EXPECT_EQ(outOfMemory.text, "4000 \u00d7 3000");
    EXPECT_EQ(describeRead(ReadOutcome::failed(ReadStatus::kOutOfMemory), jpeg).text, "");
    // The extension decides which sentence is given: a name with an unknown one or none lists the
    // kinds read, while photo.PNG and scan.tif name their own kind, in capitals or not. The list
    // is joined on at run time, so these texts are std::string.
    const struct {
        const char* path;
        std::string english;
        std::string chinese;
    } unread[] = {
        {"notes.txt", "not a picture of a kind read; the kinds read are " + test::kindsReadList(),
         "不是可以读取的图片；可以读取的种类：" + test::kindsReadList()},
        {"noextension", "not a picture of a kind read; the kinds read are " + test::kindsReadList(),
         "不是可以读取的图片；可以读取的种类：" + test::kindsReadList()},
        // A name that says a kind read is taken at its word.
        {"dir.png/photo.PNG", "not a PNG file", "不是 PNG 文件"},
        {"scan.tif", "not a TIFF file", "不是 TIFF 文件"},
    };
    for (const auto& c : unread) {
        EXPECT_EQ(english(describeUnreadKind(c.path)), c.english) << c.path;
        EXPECT_EQ(chinese(describeUnreadKind(c.path)), c.chinese) << c.path;
    }
}

TEST(OutcomeMessages, ConvertEncodeAndWriteOutcomesSayWhy) {
    // The empty CDib and the 1 × 1 target only fill the parameters: the sentences of these three
    // outcomes do not mention them.
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kNotConvertible, CDib(), 1, 1)), "the picture has no pixels to convert");
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kOutOfMemory, CDib(), 1, 1)), "Memory allocation failed");
    // A picture lost on the way is told in the same words as a plain memory failure.
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kPictureLost, CDib(), 1, 1)), "Memory allocation failed");
    // A target above the cap, measured at the depth the conversion gives:
    // 24 bits for a 16-bit picture, its own for a palette one.
    CDib colour, palette;
    ASSERT_TRUE(colour.CreateBlank(6, 4, 16));
    ASSERT_TRUE(palette.CreateBlank(6, 4, 8));
    // 30000 × 30000 × 3 bytes are 2,700,000,000, or 2.51 GiB, rounded up to 2.6. Measured at the
    // picture's own 16 bits it would be 1.7.
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kTooLarge, colour, 30000, 30000)),
              "The size 30000 \u00d7 30000 is too large: it needs 2.6 GiB; the limit is 1 GiB.");
    // A palette picture keeps one byte a pixel: 1,600,000,000 bytes are 1.49 GiB, rounded up to
    // 1.5. At 24 bits it would be 4.5.
    EXPECT_EQ(chinese(describeConvert(ConvertOutcome::kTooLarge, palette, 40000, 40000)),
              "尺寸 40000 \u00d7 40000 太大：需要 1.5 GiB，上限为 1 GiB。");

    EXPECT_EQ(english(describeEncode(EncodeStatus::kOutOfMemory, 300, 400)), "Memory allocation failed");
    // A picture that cannot be encoded and an encoder that failed share one text, so only the
    // status tells them apart.
    EXPECT_EQ(english(describeEncode(EncodeStatus::kNotEncodable, 300, 400)), "Error storing JPEG file");
    EXPECT_EQ(english(describeEncode(EncodeStatus::kFailed, 300, 400)), "Error storing JPEG file");
    // Memory failures carry the size that memory could not be had for.
    EXPECT_EQ(describeEncode(EncodeStatus::kOutOfMemory, 300, 400).text, "300 \u00d7 400");
    EXPECT_EQ(describeConvert(ConvertOutcome::kOutOfMemory, CDib(), 18000, 12000).text, "18000 \u00d7 12000");

    // A status with a reason of its own uses it even when an error number is set, as
    // kFolderNotWritable does with EACCES. kFileNotWritable and kFailed give the system's text for
    // the number instead, and an error of 0 adds nothing, so the sentence ends after "cannot be
    // written".
    const struct {
        ReplaceStatus status;
        int error;
        const char* english;
    } writes[] = {
        {ReplaceStatus::kFolderNotWritable, EACCES,
         "cannot be written: its folder is not writable, so it cannot be replaced safely"},
        {ReplaceStatus::kNotRegularFile, 0, "cannot be written: not a regular file"},
        {ReplaceStatus::kFileNotWritable, EACCES, "cannot be written: Permission denied"},
        {ReplaceStatus::kFailed, ENOSPC, "cannot be written: No space left on device"},
        {ReplaceStatus::kFailed, 0, "cannot be written"},
    };
    for (const auto& w : writes) {
        ReplaceOutcome outcome;
        outcome.status = w.status;
        outcome.error = w.error;
        EXPECT_EQ(english(describeWrite(outcome)), w.english);
    }
    // Only error is set here, so the expected text also depends on the status that a new
    // ReplaceOutcome starts with.
    ReplaceOutcome full;
    full.error = ENOSPC;
    EXPECT_EQ(chinese(describeWrite(full)), "无法写入：设备上没有空间");
}

}  // namespace
}  // namespace ombrel
