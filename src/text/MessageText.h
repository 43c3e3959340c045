#pragma once
// Turns a message into the text a user reads, in one language (UTF-8).

#include <string>

#include "text/Message.h"

namespace ombrel {

// The message's text with its placeholders filled in. Besides the fields'
// own placeholders, {bytes} and {bytes2} show number and number2 as sizes
// (byteSizeText), and {count}, {count2}, {count3} number, number2 and
// number3 with their thousands grouped (groupedNumber).
std::string renderMessage(const Message& message, Language language);

// A size in bytes in the largest binary unit it reaches, with at most one
// decimal, rounded up so that a size is never shown smaller than it is:
// 2 700 000 000 bytes is "2.6 GiB", 2^30 bytes "1 GiB", 512 bytes "512 B".
std::string byteSizeText(int64_t bytes);

// A whole number with a comma between each group of three digits:
// "49,065", "-1,000", "999".
std::string groupedNumber(int64_t number);

// What an errno value means, in the language: the system's own words in
// English, a table of the common ones in Chinese (the system's Chinese
// texts are usually not installed), the English words for the rest.
std::string errnoReason(int error, Language language);

}  // namespace ombrel
