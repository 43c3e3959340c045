#pragma once
// The language of the user's locale, for the command line and the messages
// written to a terminal.

#include "text/Message.h"

namespace ombrel {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as
// POSIX orders them, decides: Chinese for a locale name starting "zh",
// English for any other and when none is set. A null argument is unset.
Language languageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The same, of the process's environment.
Language languageOfEnvironment();

}  // namespace ombrel
