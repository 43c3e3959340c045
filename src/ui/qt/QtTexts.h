#pragma once
// Qt's own texts (the buttons and labels of its file dialogs and message
// boxes) in the window's language: Qt's Chinese translation for Chinese,
// Qt's built-in English otherwise, and our words where Qt's translation has
// none. Without the translation files installed they stay English.

#include "text/Message.h"

namespace ombrel {

void useQtTextsOf(Language language);

}  // namespace ombrel
