#pragma once
// The language of the Windows desktop's settings, where Windows keeps the
// user's language rather than in the locale's variables. Windows only.

#include "text/Message.h"

namespace ombrel {

Language desktopLanguage();

}  // namespace ombrel
