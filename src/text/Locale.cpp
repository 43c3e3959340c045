#include "text/Locale.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include "text/DesktopLanguage.h"
#endif

namespace ombrel {

Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* name : {lcAll, lcMessages, lang}) {
        if (name == nullptr || *name == '\0') continue;
        return std::strncmp(name, "zh", 2) == 0 ? Language::kChinese : Language::kEnglish;
    }
    return Language::kEnglish;
}

Language languageOfEnvironment() {
    const char* lcAll = std::getenv("LC_ALL");
    const char* lcMessages = std::getenv("LC_MESSAGES");
    const char* lang = std::getenv("LANG");
#ifdef _WIN32
    // Windows keeps the user's language in the desktop's settings, not in
    // these variables: when none is set, the desktop's language decides.
    const auto unset = [](const char* name) { return name == nullptr || *name == '\0'; };
    if (unset(lcAll) && unset(lcMessages) && unset(lang))
        return desktopLanguage();
#endif
    return languageOfLocale(lcAll, lcMessages, lang);
}

}  // namespace ombrel
