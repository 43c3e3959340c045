#pragma once
// What the desktop program's command line asks for once Qt has taken its
// own options (-platform, ...) out of it: at most one file to open as the
// window appears, "ombrel FILE" or "ombrel -- FILE" (a name that starts
// with '-'). Desktop entries pass the file this way (%f).

#include <optional>
#include <string>

#include "text/Message.h"

namespace ombrel {

struct StartArguments {
    // The file, made complete against the current directory; its bytes
    // otherwise as given.
    std::optional<std::string> file;
    // What is wrong with the command line (an unknown option, a second
    // file); the program says so and ends.
    std::optional<Message> problem;
};

StartArguments readStartArguments(int argc, char** argv);

}  // namespace ombrel
