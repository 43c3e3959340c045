#pragma once
// What a Windows console program needs to speak UTF-8 like the POSIX one:
// its arguments as UTF-8 (Windows hands them out in UTF-16, and narrow in
// the user's code page, which cannot spell most names), and its streams
// passing bytes as they are (the lines themselves go to a console as
// UTF-16, cli/ConsoleOutput.h).

#ifdef _WIN32

#include <string>
#include <vector>

namespace ombrel::cli {

// The command line's arguments, the program's name first, in UTF-8.
std::vector<std::string> utf8Arguments();

// The standard streams pass bytes as they are: a picture read from standard
// input keeps every byte (no "\r\n" to "\n", no end at ^Z), UTF-8 lines go out
// without "\n" becoming "\r\n", and a console shows what is written to it
// as bytes (the notice of an interrupt, written by its handler) in UTF-8
// until the program ends.
void setUpStandardStreams();

}  // namespace ombrel::cli

#endif
