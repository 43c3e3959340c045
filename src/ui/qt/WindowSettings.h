#pragma once
// What the window remembers from one run to the next, in the platform's
// standard place for a program's settings (QSettings): the folder of the
// last file chosen, the target size and the interface language.

#include "text/Message.h"

class QSettings;

namespace ombrel {

class CompressDialogShell;

// The language to start in: the one the user last chose, else Chinese
// where the system's language is Chinese, English elsewhere.
Language startLanguage(const QSettings& settings);

// Gives the window what `settings` remember besides the language, which
// the window is built in (startLanguage); what they do not hold, or hold in
// a form no longer valid (a folder gone, a size below 1), keeps the
// window's own start value.
void restoreWindowSettings(CompressDialogShell& window, const QSettings& settings);

// Remembers the window's folder, sizes and language in `settings`.
void saveWindowSettings(const CompressDialogShell& window, QSettings& settings);

}  // namespace ombrel
