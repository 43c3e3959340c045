#pragma once
// Whether two names lead to one file, however they are spelt: an output must
// never replace an input, nor two outputs share one file. The one rule for
// the command line's single file and for the batch.

#include <string>

namespace ombrel {

// A text that every name of the file which a write to `path` would reach
// shares, and no name of another file: links followed as the write follows
// them (files/SafeFileReplace.h, writeTargetOf). An existing file is known
// by its identity (files/FileIdentity.h), so hard links, links, "." and
// "..", and on Windows another case, drive-letter case, "\\?\" or another
// drive mapping the same folder all give its key. A name not made yet is
// known by the identity of its nearest existing folder and the folded
// names below it (two names that differ in case only are one on Windows,
// two on POSIX).
std::string sameFileKey(const std::string& path);

// sameFileKey(first) == sameFileKey(second).
bool nameTheSameFile(const std::string& first, const std::string& second);

}  // namespace ombrel
