// ombrel.exe: the desktop program on Windows. One window, the main dialog,
// and the program ends when it closes. A file given on the command line (as
// "Open with" gives it) opens as the window appears, as if dropped on it;
// "ombrel -- FILE" for a name that starts with '-'. What the window
// remembers is kept in %APPDATA%\Ombrel\settings.ini.

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "text/Utf16.h"
#include "ui/RememberedSettings.h"
#include "ui/win32/CompressDialogWin32.h"
#include "ui/win32/IniSettingsStore.h"

namespace {

// A name made complete against the current folder, so that the path box
// and the dialogs' folder name it wholly.
std::wstring completePath(const std::wstring& name) {
    const DWORD length = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (length == 0) return name;
    std::vector<wchar_t> full(length, L'\0');
    if (GetFullPathNameW(name.c_str(), length, full.data(), nullptr) >= length) return name;
    return full.data();
}

std::optional<std::string> startFile() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return std::nullopt;
    std::optional<std::string> file;
    int first = 1;
    if (argc > first && std::wstring(argv[first]) == L"--") ++first;
    if (argc == first + 1) file = ombrel::utf8FromUtf16(completePath(argv[first]));
    LocalFree(argv);
    return file;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ombrel::IniSettingsStore settings(ombrel::IniSettingsStore::standardPath());
    ombrel::CompressDialogWin32::Start start;
    start.language = ombrel::startLanguage(settings);
    start.file = startFile();
    start.settings = &settings;
    ombrel::CompressDialogWin32 dialog(instance, start);
    dialog.DoModal();
    // Nothing to tell when it cannot be written: the next start is as the first.
    settings.save();
    return 0;
}
