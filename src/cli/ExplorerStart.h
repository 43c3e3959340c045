#pragma once
// ombrel-cli started from Explorer rather than from a command prompt: a
// photo dropped on ombrel-cli.exe, or the program double-clicked. Explorer
// gives it a console window of its own, which closes as the program ends,
// taking any line printed with it; a dropped photo would be measured and
// nothing saved. The program says instead, in a message box that stays,
// that it is run from a command prompt and that ombrel.exe, the window, is
// the program to open a photo with (it takes one dropped on it).

#include <string>
#include <vector>

#include "text/Message.h"

namespace ombrel::cli {

// Whether the arguments (the program's name not among them) are what
// Explorer gives: names only, of files dropped, or none; no option.
bool argumentsAsExplorerGives(const std::vector<std::string>& arguments);

#ifdef _WIN32
// Whether the program writes to a console that no other program shares:
// one opened for it alone, as Explorer opens one. A shell (cmd.exe,
// PowerShell) shares its console with the programs it runs, and a program
// that starts this one without a console of its own and reads its lines
// gives it a pipe or a file to write them to.
bool startedWithAConsoleOfItsOwn();

// Closes the console window, which would stand empty behind the box, and
// shows the message box, until the user closes it.
void tellToOpenWithTheWindow(Language language);
#endif

}  // namespace ombrel::cli
