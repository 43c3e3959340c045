/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows converter twice each way, first to
 * measure, then to fill a string of exactly that size.
 */
#include "text/Utf16.h"

#include <windows.h>

#include <climits>

namespace ombrel {

std::wstring utf16FromUtf8(const std::string& utf8) {
    // The API takes int lengths and fails on a length of 0.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int length = static_cast<int>(utf8.size());
    // The explicit length leaves the terminator uncounted: "é", 2 bytes, needs 1 unit.
    const int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string utf8FromUtf16(const std::wstring& utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) return {};
    const int length = static_cast<int>(utf16.size());
    // Without an error flag, an unpaired surrogate becomes U+FFFD, so such a name does not convert
    // back.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string utf8(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

}  // namespace ombrel
