// Chinese texts take the full-width question mark and colon. A "?" or ": "
// among Chinese words reads as a slip of the keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "text/MessageTables.h"

namespace ombrel {
namespace {

// The pieces of a diagnostic line that keep the ASCII colon in every
// language, as every Unix tool writes them and as scripts split them: the
// program's name before the message, and a file's name before its reason
// (the command line's help shows that line with the word for the file).
const char* const kDiagnosticLineParts[] = {"ombrel-cli: 文件: ", "ombrel-cli: ", "ombrel: ", "{path}: "};

std::string withoutDiagnosticLineParts(std::string text) {
    for (const char* part : kDiagnosticLineParts) {
        const std::string piece = part;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
            text.erase(at, piece.size());
    }
    return text;
}

// What is wrong with a Chinese text's punctuation; empty when nothing is.
std::string asciiPunctuationIn(const std::string& text) {
    const std::string checked = withoutDiagnosticLineParts(text);
    if (checked.find('?') != std::string::npos) return "an ASCII '?' in: " + text;
    if (checked.find(": ") != std::string::npos) return "an ASCII ': ' in: " + text;
    return {};
}

TEST(ChinesePunctuation, TheCheckFindsWhatItLooksFor) {
    const struct {
        const char* text;
        bool refused;
    } cases[] = {
        {"关闭前要保存吗？", false},
        {"无法写入：{reason}", false},
        {"ombrel-cli: {path}: {text}", false},
        {"ombrel: {text}", false},
        {"错误每个文件一行：\"ombrel-cli: 文件: 原因\"", false},
        {"操作顺序:浏览->转换->保存", false},  // no space: the window's own hint
        {"关闭前要保存吗?", true},
        {"无法写入: {reason}", true},
        {"{text}: 原因", true},
        {"ombrel-cli: {number}: 个", true},
    };
    for (const auto& c : cases) EXPECT_EQ(!asciiPunctuationIn(c.text).empty(), c.refused) << c.text;
}

TEST(ChinesePunctuation, EveryChineseMessageUsesFullWidthMarks) {
    for (size_t i = 0; i < kChineseMessages.count; ++i)
        EXPECT_EQ(asciiPunctuationIn(kChineseMessages.entries[i].text), "")
            << "message " << static_cast<int>(kChineseMessages.entries[i].id);
    for (size_t i = 0; i < kChineseErrnoReasons.count; ++i)
        EXPECT_EQ(asciiPunctuationIn(kChineseErrnoReasons.entries[i].text), "")
            << "errno " << kChineseErrnoReasons.entries[i].error;
}

TEST(ChinesePunctuation, EveryChineseDialogTextUsesFullWidthMarks) {
    for (const int id : {res::kMainDialog, res::kWindowAdditions, res::kAboutDialog}) {
        const res::DialogTemplate* dialog = res::findDialogTemplate(id);
        ASSERT_NE(dialog, nullptr) << id;
        EXPECT_EQ(asciiPunctuationIn(dialog->caption), "") << id;
        for (const res::ControlTemplate& control : *dialog)
            EXPECT_EQ(asciiPunctuationIn(control.text), "") << id << ", control " << control.id;
    }
}

}  // namespace
}  // namespace ombrel
