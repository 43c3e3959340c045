#include "text/MessageText.h"

#include <cstring>

#include "res/MessageTables.h"

namespace ombrel {

std::string errnoReason(int error, Language language) {
    if (language == Language::kChinese)
        if (const char* reason = res::chineseErrnoReason(error)) return reason;
    return std::strerror(error);
}

std::string renderMessage(const Message& message, Language language) {
    const std::string pattern = res::messageTemplate(message.id, language);
    std::string out;
    out.reserve(pattern.size() + message.path.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const size_t close = pattern.find('}', i);
            if (close != std::string::npos) {
                const std::string name = pattern.substr(i + 1, close - i - 1);
                bool known = true;
                if (name == "path")
                    out += message.path;
                else if (name == "text")
                    out += message.text;
                else if (name == "detail")
                    out += message.detail;
                else if (name == "number")
                    out += std::to_string(message.number);
                else if (name == "number2")
                    out += std::to_string(message.number2);
                else if (name == "number3")
                    out += std::to_string(message.number3);
                else if (name == "reason")
                    out += errnoReason(message.error, language);
                else
                    known = false;
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace ombrel
