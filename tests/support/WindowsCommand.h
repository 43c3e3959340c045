#pragma once
// Starting a program the way a Windows user's shell would, for the tests
// there: its arguments on a wide command line, a folder of its
// own, chosen locale variables, its output and errors into files.

#ifdef _WIN32

#include <string>
#include <vector>

namespace ombrel::test {

// The handles (HANDLE; windows.h is not included here, whose macros, such
// as `near`, would spoil the shared fixtures) a started program inherits as
// its standard streams; null for none.
struct StandardHandles {
    void* in = nullptr;
    void* out = nullptr;
    void* err = nullptr;
};

// Starts `program` as runWindowsCommand does, with the inheritable handles
// given as its standard streams, or, without them, with the streams of the
// console it gets (`flags` CREATE_NEW_CONSOLE: a console of its own, as
// Explorer starts it). The process, for waitForExit; null (and a test
// failure) when it could not be started.
void* startWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                          const std::string& folder, const StandardHandles* handles, unsigned long flags);

// Waits for the process to end, closes it and returns its exit status (-1
// for none).
int waitForExit(void* process);

// Runs `program` in `folder` with the locale settings `locale` ("LANG=x
// LC_ALL=y", or empty) and no others, reading the file `in` (none when
// empty), its output and errors into the files `out` and `err`. The exit
// status, or -1 (and a test failure) when it could not be started.
int runWindowsCommand(const std::string& program, const std::vector<std::string>& args, const std::string& locale,
                      const std::string& folder, const std::string& in, const std::string& out,
                      const std::string& err);

}  // namespace ombrel::test

#endif
