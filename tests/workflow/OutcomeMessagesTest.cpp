#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "text/MessageText.h"
#include "workflow/OutcomeMessages.h"

namespace ombrel {
namespace {

std::string english(const Message& message) { return renderMessage(message, Language::kEnglish); }
std::string chinese(const Message& message) { return renderMessage(message, Language::kChinese); }

TEST(OutcomeMessages, ReadOutcomesSayWhy) {
    const PictureReader& bmp = *readerForExtension("BMP");
    const PictureReader& jpeg = *readerForExtension("JPG");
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
        {ReadOutcome::failed(ReadStatus::kDamaged), &jpeg, "the picture could not be read", "无法读取图片"},
        {ReadOutcome::failed(ReadStatus::kUnsupported), &bmp, "the picture could not be read", "无法读取图片"},
        {ReadOutcome::tooLarge(70000, 80000, 16800000000), &bmp, "the picture is too large (70000 x 80000 pixels)",
         "图片太大（70000 x 80000 像素）"},
        {ReadOutcome::failed(ReadStatus::kOutOfMemory), &jpeg, "Memory allocation failed", "内存分配失败"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(english(describeRead(c.outcome, *c.reader)), c.english);
        EXPECT_EQ(chinese(describeRead(c.outcome, *c.reader)), c.chinese);
    }
    const struct {
        const char* path;
        const char* english;
        const char* chinese;
    } unread[] = {
        {"notes.txt", "not a picture of a kind read; the kinds read are BMP, JPEG, PNG, WebP, HEIF, TIFF",
         "不是可以读取的图片；可以读取的种类：BMP, JPEG, PNG, WebP, HEIF, TIFF"},
        {"noextension", "not a picture of a kind read; the kinds read are BMP, JPEG, PNG, WebP, HEIF, TIFF",
         "不是可以读取的图片；可以读取的种类：BMP, JPEG, PNG, WebP, HEIF, TIFF"},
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
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kNotConvertible)), "the picture has no pixels to convert");
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kOutOfMemory)), "Memory allocation failed");
    EXPECT_EQ(english(describeConvert(ConvertOutcome::kPictureLost)), "Memory allocation failed");

    EXPECT_EQ(english(describeEncode(EncodeStatus::kOutOfMemory)), "Memory allocation failed");
    EXPECT_EQ(english(describeEncode(EncodeStatus::kNotEncodable)), "Error storing JPEG file");
    EXPECT_EQ(english(describeEncode(EncodeStatus::kFailed)), "Error storing JPEG file");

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
    ReplaceOutcome full;
    full.error = ENOSPC;
    EXPECT_EQ(chinese(describeWrite(full)), "无法写入：设备上没有空间");
}

}  // namespace
}  // namespace ombrel
