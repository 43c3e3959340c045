#pragma once
// One table of texts per language, for the messages of text/Message.h.
// Plain data: the rendering is text/MessageText.h.

#include <cstddef>

#include "text/Message.h"

namespace ombrel::res {

struct MessageEntry {
    MessageId id;
    const char* text;  // UTF-8, with the placeholders of the message
};

struct MessageTable {
    const MessageEntry* entries;
    size_t count;
};

// The window's texts, exactly as it has always shown them.
extern const MessageTable kChineseMessages;
extern const MessageTable kEnglishMessages;

// The text of `id` in `language`; "" when the table has none.
const char* messageTemplate(MessageId id, Language language);

// The Chinese words for the errno values a user meets most; nullptr for
// the others.
const char* chineseErrnoReason(int error);

}  // namespace ombrel::res
