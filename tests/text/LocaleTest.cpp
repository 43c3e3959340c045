/*
 * Checks which of three locale variables picks the language, and that only Chinese ones lead away
 * from English. The values are passed as arguments, so the test neither reads nor changes the
 * environment it runs in.
 */
#include <gtest/gtest.h>

#include "text/Locale.h"

namespace ombrel {
namespace {

TEST(LanguageOfLocale, FirstSetOfLcAllLcMessagesAndLangDecides) {
    // The order is what most rows test: with "", "en_US" and "zh_CN" the empty first value is
    // passed over, "en_US" decides for English, and the last is not consulted.
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::kEnglish},
        {nullptr, nullptr, "zh_CN.UTF-8", Language::kChinese},
        {nullptr, nullptr, "zh_TW", Language::kChinese},
        {nullptr, nullptr, "zh", Language::kChinese},
        {nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
        {nullptr, nullptr, "C", Language::kEnglish},
        {nullptr, nullptr, "de_DE", Language::kEnglish},
        {nullptr, "en_GB", "zh_CN.UTF-8", Language::kEnglish},
        {nullptr, "zh_CN", "en_US", Language::kChinese},
        {"en_US", "zh_CN", "zh_CN", Language::kEnglish},
        {"zh_HK.UTF-8", "en_US", "en_US", Language::kChinese},
        // An empty variable counts as unset.
        {"", "", "zh_CN.GBK", Language::kChinese},
        {"", "en_US", "zh_CN", Language::kEnglish},
        // Only the language part counts: "z" or "xzh" is not Chinese.
        {nullptr, nullptr, "z", Language::kEnglish},
        {nullptr, nullptr, "xzh_CN", Language::kEnglish},
    };
    for (const auto& c : cases) {
        // An unset variable is shown as "-", since a null pointer must not be streamed as text.
        EXPECT_EQ(languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace ombrel
