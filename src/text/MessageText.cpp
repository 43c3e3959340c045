/*
 * Renders a message by finding its pattern in the language's table and replacing the placeholders
 * in one pass from left to right. Numbers go in plain, grouped by thousands or as a byte size, and
 * an errno value becomes its reason in words. Nothing here keeps state between calls; the tables
 * are only read.
 */
#include "text/MessageText.h"

#include <cstring>
#include <iterator>

#include "text/MessageTables.h"

namespace ombrel {
namespace {

// The text of `id` in `language`; "" when the table has none.
const char* messageTemplate(MessageId id, Language language) {
    const MessageTable& table = language == Language::kChinese ? kChineseMessages : kEnglishMessages;
    // A linear search, so the table needs no order; of two entries with one id the first wins.
    for (size_t i = 0; i < table.count; ++i)
        if (table.entries[i].id == id) return table.entries[i].text;
    return "";
}

}  // namespace

// An errno value that the Chinese table lacks falls through to strerror, so a Chinese message may
// then carry the C library's wording.
std::string errnoReason(int error, Language language) {
    if (language == Language::kChinese)
        for (size_t i = 0; i < kChineseErrnoReasons.count; ++i)
            if (kChineseErrnoReasons.entries[i].error == error) return kChineseErrnoReasons.entries[i].text;
    return std::strerror(error);
}

std::string byteSizeText(int64_t bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    // Negative sizes are shown as "0 B".
    if (bytes < 1024) return std::to_string(bytes < 0 ? 0 : bytes) + " B";
    size_t unit = 0;
    int64_t whole = bytes;  // bytes in the unit, truncated
    // Stops at the last unit, so the index never leaves kUnits.
    while (unit + 1 < std::size(kUnits) && whole >= 1024) {
        whole /= 1024;
        ++unit;
    }
    // Tenths of the unit, rounded up, in integers: no double can hold every
    // 64-bit size exactly. rest x 10 stays below 10 x 2^60, within 64 bits
    // unsigned.
    const uint64_t unitBytes = uint64_t{1} << (10 * unit);
    const uint64_t rest = static_cast<uint64_t>(bytes) - static_cast<uint64_t>(whole) * unitBytes;
    // Adding unitBytes - 1 makes the division round up: 1537 bytes are 1 KiB and 513 over, 6153 /
    // 1024 = 6 tenths, so "1.6 KiB".
    int64_t tenths = whole * 10 + static_cast<int64_t>((rest * 10 + unitBytes - 1) / unitBytes);
    // Rounding up can reach a full 1024 after the loop has ended: 1048575 bytes give 10230 + 10 =
    // 10240 tenths of a KiB, written "1 MiB".
    if (tenths >= 10240 && unit + 1 < std::size(kUnits)) {
        tenths = 10;  // 1023.95 MiB and up round to 1 GiB
        ++unit;
    }
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text + " " + kUnits[unit];
}

std::string groupedNumber(int64_t number) {
    const std::string digits = std::to_string(number);
    // The sign is skipped in the text rather than by negating the number, which would overflow for
    // the lowest int64_t.
    const size_t first = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, first);
    for (size_t i = first; i < digits.size(); ++i) {
        // A comma goes where a multiple of three digits remains, but not before the first digit:
        // -1234567 becomes "-1,234,567" and 123456 becomes "123,456".
        if (i > first && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Values are appended to the output and not scanned again, so a path that holds "{text}" stays as
// it is.
std::string renderMessage(const Message& message, Language language) {
    const std::string pattern = messageTemplate(message.id, language);
    std::string out;
    out.reserve(pattern.size() + message.path.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            // Without a closing brace the '{' is copied as ordinary text.
            const size_t close = pattern.find('}', i);
            if (close != std::string::npos) {
                const std::string name = pattern.substr(i + 1, close - i - 1);
                bool known = true;
                if (name == "bytes" || name == "bytes2")
                    out += byteSizeText(name == "bytes" ? message.number : message.number2);
                else if (name == "count")
                    out += groupedNumber(message.number);
                else if (name == "count2")
                    out += groupedNumber(message.number2);
                else if (name == "count3")
                    out += groupedNumber(message.number3);
                else if (name == "path")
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
                    // The loop's own increment then steps past the '}'.
                    i = close;
                    continue;
                }
            }
        }
        // After an unknown name only its '{' is copied and the scan goes on inside it, so in
        // "{a{path}" the path is still filled in.
        out += pattern[i];
    }
    return out;
}

}  // namespace ombrel
