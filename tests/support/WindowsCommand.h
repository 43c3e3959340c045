#pragma once
// Starting a program the way a Windows user's shell would, for the tests
// there: its arguments on a wide command line, a folder of its
// own, chosen locale variables, its output and errors into files.

#ifdef _WIN32

#include <string>
#include <vector>

namespace ombrel::test {

// Runs `program` in `folder` with the locale settings `locale` ("LANG=x
// LC_ALL=y", or empty) and no others, reading the file `in` (none when
// empty), its output and errors into the files `out` and `err`. The exit
// status, or -1 (and a test failure) when it could not be started.
int runWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                      const std::string& folder, const std::string& in, const std::string& out,
                      const std::string& err);

}  // namespace ombrel::test

#endif
