#pragma once
// What a dimension box accepts as an integer: optional blanks, an optional
// sign, decimal digits, optional blanks, and a value that fits 32 bits.
// Anything else (an empty box, a lone sign, letters, a decimal point) is
// not an integer.

#include <QString>
#include <cstdint>
#include <optional>

namespace ombrel {

std::optional<int32_t> parseDialogInteger(const QString& text);

}  // namespace ombrel
