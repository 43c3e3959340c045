/*
 * Starts a Windows program with a command line, environment and standard streams built by hand,
 * then waits for its exit status. runWindowsCommand opens the files, passes their handles to
 * startWindowsCommand and hands the resulting process to waitForExit. That last call closes the
 * process handle, so a started process goes to it once and is not used afterwards.
 */
#include "support/WindowsCommand.h"

#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <filesystem>

namespace ombrel::test {
namespace {

// One argument as CommandLineToArgvW reads it back: in quotes, with the
// backslashes before a quote doubled and the quote escaped.
std::wstring quoted(const std::string& text) {
    const std::wstring wide = std::filesystem::u8path(text).wstring();
    std::wstring q = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : wide) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character is known: before a quote, one becomes
        // three (a doubled one and the quote's escape); before anything else the count stays.
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

}  // namespace

void* startWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                          const std::string& folder, const StandardHandles* handles, unsigned long flags) {
    std::wstring environment;
    // The block is a run of null-terminated entries ended by an empty one, hence the step of
    // length plus one.
    for (const wchar_t* entry = GetEnvironmentStringsW(); *entry; entry += wcslen(entry) + 1) {
        const std::wstring e = entry;
        // The caller's own locale variables are left out, so that only those in `locale` reach the
        // program.
        if (e.rfind(L"LANG=", 0) != 0 && e.rfind(L"LC_ALL=", 0) != 0 && e.rfind(L"LC_MESSAGES=", 0) != 0)
            environment += e + L'\0';
    }
    // "LANG=x LC_ALL=y" gives the pieces 0 to 6 and 7 to 15; start then becomes 16, past the size,
    // and the loop ends. A doubled space gives an empty piece, which is skipped.
    for (size_t start = 0; start < locale.size();) {
        const size_t end = std::min(locale.find(' ', start), locale.size());
        if (end > start) environment += std::filesystem::u8path(locale.substr(start, end - start)).wstring() + L'\0';
        start = end + 1;
    }
    // An empty entry ends the environment block.
    environment += L'\0';
    std::wstring commandLine = quoted(program);
    for (const std::string& arg : args) commandLine += L" " + quoted(arg);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (handles) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        const auto given = [](void* handle) { return handle ? static_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE; };
        startup.hStdInput = given(handles->in);
        startup.hStdOutput = given(handles->out);
        startup.hStdError = given(handles->err);
    }
    PROCESS_INFORMATION process{};
    // Wine, busy with many tests at once, now and then cannot start a
    // process on the first try; that says nothing about the command.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        // CreateProcessW may write into the command line, so it gets the string's own buffer.
        // Handles are inherited only when some were given.
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, handles != nullptr,
                                 CREATE_UNICODE_ENVIRONMENT | flags, environment.data(),
                                 std::filesystem::u8path(folder).c_str(), &startup, &process);
    }
    if (!started) {
        ADD_FAILURE() << "the command could not be started: error " << GetLastError();
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

int waitForExit(void* process) {
    if (!process) return -1;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

int runWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                      const std::string& folder, const std::string& in, const std::string& out,
                      const std::string& err) {
    // Without the inherit flag the child could not use these handles as its streams.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const auto create = [&](const std::string& path) {
        return CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           CREATE_ALWAYS, 0, nullptr);
    };
    const HANDLE input = in.empty() ? INVALID_HANDLE_VALUE
                                    : CreateFileW(std::filesystem::u8path(in).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                  &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE output = create(out), errors = create(err);
    const auto given = [](HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; };
    StandardHandles handles{given(input), given(output), given(errors)};
    void* const process = startWindowsCommand(program, args, locale, folder, &handles, 0);
    // The child holds its own inherited copies by now, so these are closed whether or not it
    // started.
    for (HANDLE h : {input, output, errors})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return waitForExit(process);
}

}  // namespace ombrel::test

#endif
