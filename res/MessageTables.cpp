/*
 * Finds a message's text by scanning the chosen language's table from the start until the id
 * matches.
 */
#include "res/MessageTables.h"

namespace ombrel::res {

const char* messageTemplate(MessageId id, Language language) {
    // Two-way choice: a language other than kChinese gets the English table.
    const MessageTable& table = language == Language::kChinese ? kChineseMessages : kEnglishMessages;
    // The scan stops at the first match, so rows may stand in any order, and a second row with the
    // same id would never be reached.
    for (size_t i = 0; i < table.count; ++i)
        if (table.entries[i].id == id) return table.entries[i].text;
    return "";
}

}  // namespace ombrel::res
