#pragma once
// The other ways Windows lets a user spell one path, for the cases where two
// spellings must be told to be one file.

#include <string>
#include <vector>

namespace ombrel::test {

// For an absolute path with a drive letter: the path upper-cased, its drive
// letter in the other case, with the "\\?\" of a long path, and under Wine
// the name of the same file on drive Z:, where Wine shows the Unix root
// ("Z:\home\...\drive_c\..."). None on POSIX, where each of them names
// another file.
std::vector<std::string> windowsSpellingsOf(const std::string& path);

}  // namespace ombrel::test
