// The standard streams on Windows: a console takes text as UTF-16, a pipe
// or a file UTF-8 bytes.

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "cli/ConsoleOutput.h"
#include "text/Utf16.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif

namespace ombrel::cli {
namespace {

constexpr const char* kEscapeEraser = "\r\x1b[K";

// The console behind the stream, or null for a pipe, a file or NUL.
HANDLE consoleOf(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// The console's mode belongs to the console, which outlives us (cmd.exe
// goes on in it): it is set back at the end.
HANDLE changedConsole = nullptr;
DWORD consoleModeBefore = 0;

void restoreConsoleMode() { SetConsoleMode(changedConsole, consoleModeBefore); }

// Whether the console reads escape sequences: an erasure of the rest of the
// line, which moves no cursor where it is read. A console that accepts the
// mode without reading them (Wine's) shows it as a box and "[K": those
// cells are blanked again and the cursor put back.
bool readsEscapes(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO before{}, after{};
    DWORD written = 0;
    if (!GetConsoleScreenBufferInfo(console, &before) || !WriteConsoleW(console, L"\x1b[K", 3, &written, nullptr) ||
        !GetConsoleScreenBufferInfo(console, &after))
        return false;
    if (after.dwCursorPosition.X == before.dwCursorPosition.X && after.dwCursorPosition.Y == before.dwCursorPosition.Y)
        return true;
    FillConsoleOutputCharacterW(console, L' ', written, before.dwCursorPosition, &written);
    SetConsoleCursorPosition(console, before.dwCursorPosition);
    return false;
}

}  // namespace

bool isTerminal(std::FILE* stream) { return consoleOf(stream) != nullptr; }

bool writeText(std::FILE* stream, const std::string& text) {
    const HANDLE console = consoleOf(stream);
    const std::wstring wide = console ? utf16FromUtf8(text) : std::wstring();
    // Not UTF-8 (never a text of ours): the bytes, as they are.
    if (!console || (wide.empty() && !text.empty())) return writeBytes(stream, text);
    std::fflush(stream);  // anything the stream holds goes first
    for (size_t at = 0; at < wide.size();) {
        // A character of two UTF-16 units is never split between two writes.
        size_t count = std::min<size_t>(wide.size() - at, 16384);
        if (at + count < wide.size() && IS_HIGH_SURROGATE(wide[at + count - 1])) --count;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(count), &written, nullptr) || written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}

std::string lineEraser(std::FILE* stream) {
    const HANDLE console = consoleOf(stream);
    DWORD mode = 0;
    if (!console || !GetConsoleMode(console, &mode)) return kEscapeEraser;
    const bool turnedOn = !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
                          SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) || turnedOn) {
        if (readsEscapes(console)) {
            if (turnedOn && !changedConsole) {
                changedConsole = console;
                consoleModeBefore = mode;
                std::atexit(restoreConsoleMode);
            }
            return kEscapeEraser;
        }
        if (turnedOn) SetConsoleMode(console, mode);
    }
    // Windows before 10, and its console in legacy mode: the line is
    // overwritten with spaces.
    CONSOLE_SCREEN_BUFFER_INFO screen{};
    return spacesEraser(GetConsoleScreenBufferInfo(console, &screen) ? screen.dwSize.X : 80);
}

}  // namespace ombrel::cli
