/*
 * Lists other spellings of a Windows path: upper case, the drive letter's case switched, the long
 * path prefix and, under Wine, the name on drive Z:. For "C:/a" the first three are "C:\A", "c:\a"
 * and "\\?\C:\a". Elsewhere the list is empty, so a loop over it does nothing.
 */
#include "support/WindowsSpellings.h"

#ifdef _WIN32

#include <windows.h>

#include <filesystem>

namespace ombrel::test {
namespace {

// Wine's own call, absent on Windows: the Unix name of a Windows path.
std::string wineDriveZSpellingOf(const std::string& path) {
    using UnixName = char* (*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // On Windows the lookup finds nothing, and the empty result tells the caller to add no such
    // spelling.
    if (unixName == nullptr) return {};
    char* name = unixName(std::filesystem::u8path(path).wstring().c_str());
    if (name == nullptr) return {};
    std::string spelled = std::string("Z:") + name;
    // The name is freed only after its text was copied into `spelled`.
    HeapFree(GetProcessHeap(), 0, name);
    for (char& c : spelled)
        if (c == '/') c = '\\';
    return spelled;
}

char otherCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

}  // namespace

std::vector<std::string> windowsSpellingsOf(const std::string& given) {
    std::string path = given;
    for (char& c : path)
        if (c == '/') c = '\\';  // "\\?\" takes no other separator
    std::vector<std::string> spellings;
    std::string upper = path;
    // Only ASCII letters change, so the bytes of other UTF-8 characters stay whole.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    spellings.push_back(upper);
    if (path.size() > 1 && path[1] == ':') {
        std::string drive = path;
        drive[0] = otherCase(drive[0]);
        spellings.push_back(drive);
    }
    spellings.push_back("\\\\?\\" + path);
    const std::string wine = wineDriveZSpellingOf(path);
    if (!wine.empty()) spellings.push_back(wine);
    return spellings;
}

}  // namespace ombrel::test

#else

namespace ombrel::test {

std::vector<std::string> windowsSpellingsOf(const std::string&) { return {}; }

}  // namespace ombrel::test

#endif
