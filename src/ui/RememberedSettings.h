#pragma once
// What the window remembers from one run to the next: the folder of the
// last file chosen, the target size, the fit-a-form panel (preset, KB
// range, DPI, stretch or crop) and the interface language.

#include "text/Message.h"
#include "ui/KeyValueStore.h"

namespace ombrel {

class WindowLogic;

// The language to start in: the one the user last chose, else Chinese
// where the system's language is Chinese, English elsewhere.
Language startLanguage(const KeyValueStore& store);

// Gives the window what `store` remembers besides the language, which the
// window is built in (startLanguage); what it does not hold, or holds in a
// form no longer valid (a folder gone, a size below 1), keeps the window's
// own start value. The preset stays chosen only while its size is typed.
void restoreSettings(WindowLogic& window, const KeyValueStore& store);

// Remembers the window's folder, sizes, panel and language in `store`.
void saveSettings(WindowLogic& window, KeyValueStore& store);

}  // namespace ombrel
