/*
 * Turns the text of a box into a 32-bit integer or into nothing: blanks go from both ends, one
 * sign is taken, and the digits are summed in 64 bits.
 */
#include "ui/qt/IntegerText.h"

namespace ombrel {

std::optional<int32_t> parseDialogInteger(const QString& text) {
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype i = 0, end = text.size();
    while (i < end && isBlank(text[i])) ++i;
    while (end > i && isBlank(text[end - 1])) --end;

    bool negative = false;
    if (i < end && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    if (i == end) return std::nullopt;

    int64_t value = 0;
    for (; i < end; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        // The limit is 2147483648, one past the maximum, so that -2147483648 still gets through;
        // leaving here also keeps a long row of digits from overflowing the sum.
        if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace ombrel
