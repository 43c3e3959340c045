/*
 * Detects a console that this process alone is attached to, and swaps it for a message box.
 */
#include <windows.h>

#include "cli/ConsoleOutput.h"
#include "cli/ExplorerStart.h"
#include "text/MessageText.h"
#include "text/Utf16.h"

namespace ombrel::cli {

bool startedWithAConsoleOfItsOwn() {
    DWORD processes[2] = {};
    // Two slots are enough: with more processes attached the call returns their number, not 1, and
    // 0 on failure.
    return GetConsoleProcessList(processes, 2) == 1 && isTerminal(stdout) && isTerminal(stderr);
}

void tellToOpenWithTheWindow(Language language) {
    FreeConsole();
    const std::wstring text = utf16FromUtf8(renderMessage({MessageId::kCliStartedFromExplorer}, language));
    const std::wstring title = utf16FromUtf8(renderMessage({MessageId::kCliBoxTitle}, language));
    MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
}

}  // namespace ombrel::cli
