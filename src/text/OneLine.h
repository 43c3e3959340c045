#pragma once
// A text meant for one line of a terminal or a log, made safe to print
// there: a file name may hold a newline, a tab or an escape sequence, which
// would split the line or drive the terminal.

#include <string>

namespace ombrel {

// The text with each control character (U+0000 to U+001F, U+007F, and the
// C1 controls U+0080 to U+009F) written as an escape: \n, \r, \t, else \xHH
// for a byte or \uHHHH for a C1 control. Everything else, invalid UTF-8
// and backslashes included (a Windows path keeps its look), is as given.
std::string oneLine(const std::string& text);

}  // namespace ombrel
