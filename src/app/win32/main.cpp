// ombrel.exe: the desktop program on Windows. No settings; one window, the
// main dialog, and the program ends when it closes. A file given on the
// command line (as "Open with" gives it) opens as the window appears, as if
// chosen with Browse; "ombrel -- FILE" for a name that starts with '-'.

#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string>

#include "text/Utf16.h"
#include "ui/win32/CompressDialogWin32.h"

namespace {

std::optional<std::string> startFile() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return std::nullopt;
    std::optional<std::string> file;
    int first = 1;
    if (argc > first && std::wstring(argv[first]) == L"--") ++first;
    if (argc == first + 1) file = ombrel::utf8FromUtf16(argv[first]);
    LocalFree(argv);
    return file;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ombrel::CompressDialogWin32 dialog(instance, startFile());
    dialog.DoModal();
    return 0;
}
