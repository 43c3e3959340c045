#pragma once
// The tables the messages are rendered from, one per language: what a table
// is, and the tables the program is given. text/ renders (text/MessageText.h);
// the texts themselves live in res/, which defines the tables declared here,
// so that no user-visible text sits in a source of the core and text/, the
// lowest layer, includes nothing above it.

#include <cstddef>

#include "text/Message.h"

namespace ombrel {

struct MessageEntry {
    MessageId id;
    const char* text;  // UTF-8, with the placeholders of the message
};

struct MessageTable {
    const MessageEntry* entries;
    size_t count;
};

struct ErrnoReasonEntry {
    int error;  // an errno value
    const char* text;  // UTF-8
};

struct ErrnoReasonTable {
    const ErrnoReasonEntry* entries;
    size_t count;
};

// Defined in res/. The window's texts, exactly as it has always shown them.
extern const MessageTable kChineseMessages;
extern const MessageTable kEnglishMessages;
// The Chinese words for the errno values a user meets most.
extern const ErrnoReasonTable kChineseErrnoReasons;

}  // namespace ombrel
