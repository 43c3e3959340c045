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
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

}  // namespace

int runWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                      const std::string& folder, const std::string& in, const std::string& out,
                      const std::string& err) {
    std::wstring environment;
    for (const wchar_t* entry = GetEnvironmentStringsW(); *entry; entry += wcslen(entry) + 1) {
        const std::wstring e = entry;
        if (e.rfind(L"LANG=", 0) != 0 && e.rfind(L"LC_ALL=", 0) != 0 && e.rfind(L"LC_MESSAGES=", 0) != 0)
            environment += e + L'\0';
    }
    for (size_t start = 0; start < locale.size();) {
        const size_t end = std::min(locale.find(' ', start), locale.size());
        if (end > start) environment += std::filesystem::u8path(locale.substr(start, end - start)).wstring() + L'\0';
        start = end + 1;
    }
    environment += L'\0';
    std::wstring commandLine = quoted(program);
    for (const std::string& arg : args) commandLine += L" " + quoted(arg);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const auto create = [&](const std::string& path) {
        return CreateFileW(std::filesystem::u8path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                           CREATE_ALWAYS, 0, nullptr);
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.empty() ? INVALID_HANDLE_VALUE
                                   : CreateFileW(std::filesystem::u8path(in).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                 &inherited, OPEN_EXISTING, 0, nullptr);
    startup.hStdOutput = create(out);
    startup.hStdError = create(err);
    PROCESS_INFORMATION process{};
    // Wine, busy with many tests at once, now and then cannot start a
    // process on the first try; that says nothing about the command.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                 environment.data(), std::filesystem::u8path(folder).c_str(), &startup, &process);
    }
    const DWORD startError = GetLastError();
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) {
        ADD_FAILURE() << "the command could not be started: error " << startError;
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace ombrel::test

#endif
