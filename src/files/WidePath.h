#pragma once
// Paths are UTF-8 inside the program. Windows names files in UTF-16 and
// reads narrow names in the user's code page, which cannot spell most
// names, so every file call on Windows goes through the wide form.

#ifdef _WIN32

#include <string>

namespace ombrel {

// The UTF-16 form of a UTF-8 path; empty when `utf8` is not valid UTF-8
// (no file has such a name, and an empty name opens nothing).
std::wstring widePath(const std::string& utf8);

// The UTF-8 form of a UTF-16 text, as the system hands out names and
// command-line arguments.
std::string utf8FromWide(const std::wstring& wide);

}  // namespace ombrel

#endif
