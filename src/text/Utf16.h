#pragma once
// Texts and paths are UTF-8 inside the program. Windows takes and hands out
// text in UTF-16 (its wide calls) and reads narrow text in the user's code
// page, which cannot spell most names: every text and every path goes
// through these at the Windows API.

#ifdef _WIN32

#include <string>

namespace ombrel {

// The UTF-16 form of UTF-8 text; empty when `utf8` is not valid UTF-8 (no
// file has such a name, and an empty name opens nothing).
std::wstring utf16FromUtf8(const std::string& utf8);

// The UTF-8 form of UTF-16 text, as the system hands out names, command-line
// arguments and the texts of controls.
std::string utf8FromUtf16(const std::wstring& utf16);

}  // namespace ombrel

#endif
