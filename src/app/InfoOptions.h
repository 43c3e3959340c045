#pragma once
// --help and --version of the desktop program. They are answered before
// anything needs a display, so they work in a terminal without one and in
// the build, where the manual page is made from their output.

namespace ombrel {

// When the command line is exactly one of these options, prints its answer
// on standard output and returns true; otherwise does nothing (the window
// opens and Qt reads its own options, e.g. -platform).
bool answerInfoOption(int argc, char** argv);

}  // namespace ombrel
