#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <cstring>
#include <string>

#include "text/MessageText.h"

namespace ombrel {
namespace {

std::string chinese(MessageId id) { return renderMessage({id}, Language::kChinese); }

TEST(MessageText, EveryMessageHasATextInEveryLanguage) {
    for (int i = 0; i < static_cast<int>(MessageId::kCount); ++i) {
        const Message message{static_cast<MessageId>(i)};
        EXPECT_NE(renderMessage(message, Language::kChinese), "") << i;
        EXPECT_NE(renderMessage(message, Language::kEnglish), "") << i;
    }
}

// The window's texts, byte for byte as it has always shown them.
TEST(MessageText, ChineseTextsAreTheWindowsOwn) {
    const struct {
        MessageId id;
        const char* text;
    } cases[] = {
        {MessageId::kMemoryFailure, "内存分配失败"},
        {MessageId::kNotBitmap, "This is not a bitmap file!"},
        {MessageId::kJpegInitFailed, "初始化失败!"},
        {MessageId::kJpegHeaderFailed, "读取文件头失败!"},
        {MessageId::kJpegStoreFailed, "Error storing JPEG file"},
        {MessageId::kSupportedFilesLabel, "所支持的文件"},
        {MessageId::kBmpFilesLabel, "位图文件"},
        {MessageId::kJpegFilesLabel, "JPEG文件"},
        {MessageId::kSaveTitle, "图片另存为"},
        {MessageId::kTargetTooSmall, "图像高度和宽度必须是大于0的整数!"},
        {MessageId::kNothingToSave, "请先打开一幅图片!"},
        {MessageId::kIntegerPrompt, "请输入一个整数。"},
        {MessageId::kOkButton, "确定"},
    };
    for (const auto& c : cases) EXPECT_EQ(chinese(c.id), c.text) << static_cast<int>(c.id);
}

// Every line of the command line's, and every reason it gives after a
// file's name, in one style: a clause that starts in lower case (a name
// in capitals, like HEIF, may start it) and ends without a full stop. The
// window's texts, sentences of a box, are said as reasons by ids of their
// own there; its usage hint and --help are of another kind.
TEST(MessageText, TheCommandLinesLinesKeepOneStyle) {
    auto inRange = [](MessageId id, MessageId first, MessageId end) { return id >= first && id < end; };
    // The system's own words for an errno value are said as it says them;
    // the box shown when a photo is dropped on the program is a box's.
    const MessageId notLines[] = {MessageId::kTargetTooLarge,  MessageId::kErrnoReason,   MessageId::kCliUsageHint,
                                  MessageId::kCliUsage,        MessageId::kCliUsagePresets, MessageId::kCliPresetLine,
                                  MessageId::kCliUsageWindows, MessageId::kCliStartedFromExplorer};
    int checked = 0;
    for (int i = 0; i < static_cast<int>(MessageId::kCount); ++i) {
        const auto id = static_cast<MessageId>(i);
        if (!inRange(id, MessageId::kBatchWouldReplaceInput, MessageId::kOnlyJpegWritten) &&
            !inRange(id, MessageId::kCliFileProblem, MessageId::kWebTitle))
            continue;
        if (std::find(std::begin(notLines), std::end(notLines), id) != std::end(notLines)) continue;
        ++checked;
        for (const Language language : {Language::kEnglish, Language::kChinese}) {
            std::string text = renderMessage({id}, language);
            const std::string program = "ombrel-cli: ";
            if (text.rfind(program, 0) == 0) text.erase(0, program.size());
            // A frame of placeholders only ("ombrel-cli: {path}: {text}").
            const size_t first = text.find_first_not_of(" :/0123456789'-");
            if (first == std::string::npos) continue;
            const bool capitalised = std::isupper(static_cast<unsigned char>(text[first])) && first + 1 < text.size() &&
                                     std::islower(static_cast<unsigned char>(text[first + 1]));
            EXPECT_FALSE(capitalised) << i << ": " << text;
            for (const std::string stop : {".", "!", "\u3002", "\uff01"})
                EXPECT_FALSE(text.size() >= stop.size() && text.compare(text.size() - stop.size(), stop.size(), stop) == 0)
                    << i << ": " << text;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(MessageText, ArgumentsFillTheirPlaceholders) {
    Message open{MessageId::kCannotOpenFile, "/home/u/照片 {path}.bmp"};
    // A path that holds a placeholder's name is taken as it stands.
    EXPECT_EQ(renderMessage(open, Language::kChinese), "无法打开文件：/home/u/照片 {path}.bmp");
    EXPECT_EQ(renderMessage(open, Language::kEnglish), "Cannot open file: /home/u/照片 {path}.bmp");

    Message size{MessageId::kSizeText};
    for (const auto& [number, text] : {std::pair<int64_t, const char*>{1, "1 kb"}, {58, "58 kb"},
                                       {int64_t{9223372036854775}, "9223372036854775 kb"}}) {
        size.number = number;
        EXPECT_EQ(renderMessage(size, Language::kChinese), text);
        EXPECT_EQ(renderMessage(size, Language::kEnglish), text);
    }
}

TEST(GroupedNumber, PutsACommaBetweenGroupsOfThree) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {49065, "49,065"}, {123456, "123,456"}, {1234567, "1,234,567"},
        {-1000, "-1,000"}, {-999, "-999"}, {INT64_MAX, "9,223,372,036,854,775,807"},
        {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(groupedNumber(number), text) << number;
}

// Sizes in the largest binary unit they reach, never shown smaller than
// they are.
TEST(ByteSizeText, LargestUnitOneDecimalRoundedUp) {
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KiB"},
        {1025, "1.1 KiB"},
        {int64_t{1} << 30, "1 GiB"},
        {(int64_t{1} << 30) + 1, "1.1 GiB"},
        {2700000000, "2.6 GiB"},
        {(int64_t{1} << 30) - 1, "1 GiB"},   // 1023.99... MiB rounds up to the next unit
        {int64_t{768} << 20, "768 MiB"},
        {INT64_MAX, "8 EiB"},
    };
    for (const auto& c : cases) EXPECT_EQ(byteSizeText(c.bytes), c.text) << c.bytes;

    Message sized{MessageId::kPictureBlockTooLarge};
    sized.text = "a";
    sized.number = 2700000000;
    sized.number2 = int64_t{1} << 30;
    EXPECT_EQ(renderMessage(sized, Language::kEnglish), "too large: a needs 2.6 GiB; the limit is 1 GiB");
}

TEST(ErrnoReason, CommonReasonsHaveChineseWordsOthersTheSystemsOwn) {
    const struct {
        int error;
        const char* chinese;
    } cases[] = {
        {ENOENT, "没有那个文件或目录"}, {EACCES, "权限不够"},     {EISDIR, "是一个目录"},
        {ENOTDIR, "不是目录"},          {ENOSPC, "设备上没有空间"}, {EROFS, "只读文件系统"},
        {ENAMETOOLONG, "文件名过长"},   {ELOOP, "符号链接的层数过多"}, {EIO, "输入/输出错误"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errnoReason(c.error, Language::kChinese), c.chinese) << c.error;
        EXPECT_EQ(errnoReason(c.error, Language::kEnglish), std::strerror(c.error)) << c.error;
    }
    EXPECT_EQ(errnoReason(ENOENT, Language::kEnglish), "No such file or directory");
    EXPECT_EQ(errnoReason(EXDEV, Language::kChinese), std::strerror(EXDEV));
}

}  // namespace
}  // namespace ombrel
