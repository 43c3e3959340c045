#pragma once
// Text to the standard streams as the user's terminal shows it. Every line
// the command line prints goes through writeText.

#include <cstdio>
#include <string>

namespace ombrel::cli {

// Whether the stream is a terminal a user reads: a tty, or on Windows a
// console (not any character device: NUL is one too).
bool isTerminal(std::FILE* stream);

// Writes UTF-8 text at once and flushes it. To a Windows console as UTF-16,
// by WriteConsoleW: the C runtime hands a console a UTF-8 text's bytes one
// at a time, and the console shows each byte of a Chinese character as a
// box of its own. To a pipe or a file the bytes as they are. False when not
// all of it was taken, errno saying why.
bool writeText(std::FILE* stream, const std::string& text);

// Writes the bytes at once and flushes them, errno saying why when they
// were not all taken.
bool writeBytes(std::FILE* stream, const std::string& bytes);

// What takes a terminal's cursor back to the start of its line and erases
// the line: "\r\x1b[K". A Windows console reads escape sequences once its
// virtual terminal processing is on, which this turns on for the rest of
// the run; where it cannot be, the line is overwritten with spaces.
std::string lineEraser(std::FILE* stream);

// The line erased with spaces, on a console `columns` wide: one fewer
// than the width, so that the cursor does not wrap to the next line.
std::string spacesEraser(int columns);

}  // namespace ombrel::cli
