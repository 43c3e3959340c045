#pragma once
// Turns a message into the text a user reads, in one language (UTF-8).

#include <string>

#include "text/Message.h"

namespace ombrel {

// The message's text with its placeholders filled in.
std::string renderMessage(const Message& message, Language language);

// What an errno value means, in the language: the system's own words in
// English, a table of the common ones in Chinese (the system's Chinese
// texts are usually not installed), the English words for the rest.
std::string errnoReason(int error, Language language);

}  // namespace ombrel
