#include "text/Locale.h"

#include <cstdlib>
#include <cstring>

namespace ombrel {

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* name : {lcAll, lcMessages, lang}) {
        if (name == nullptr || *name == '\0') continue;
        return std::strncmp(name, "zh", 2) == 0 ? Language::kChinese : Language::kEnglish;
    }
    return Language::kEnglish;
}

Language languageOfEnvironment() {
    return languageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace ombrel
