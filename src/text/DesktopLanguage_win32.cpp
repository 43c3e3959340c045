/*
 * Maps the user's Windows display language to kChinese, whatever its region, or kEnglish.
 */
#include "text/DesktopLanguage.h"

#include <windows.h>

namespace ombrel {

Language desktopLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? Language::kChinese : Language::kEnglish;
}

}  // namespace ombrel
