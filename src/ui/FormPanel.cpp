/*
 * Turns the panel's boxes into a FormFit and builds the preset list. readPanelFields passes each
 * number box through readBox, then checks the two KB bounds against each other, and fills the
 * settings only when both stages pass, so a reading with a problem carries default settings.
 * presetItems and presetForTypedSize use the same preset table, where a name identifies a choice
 * and the empty name means the size as typed.
 */
#include "ui/FormPanel.h"

#include <cctype>
#include <limits>

#include "res/SizePresets.h"
#include "resample/ResampleMethod.h"
#include "resample/SmoothResize.h"
#include "text/MessageText.h"
#include "workflow/FormSize.h"

namespace ombrel {
namespace {

// A whole number above 0 of at most int32's range, digits only.
std::optional<int32_t> wholeNumberAboveZero(const std::string& text) {
    // A sign of plus is a number's own, as the dimension boxes take it.
    const std::string digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
    // Ten digits are enough for int32's largest value, 2147483647, and the limit keeps the sum
    // below far from int64's range. Leading zeros count towards the ten.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    int64_t value = 0;
    for (const char c : digits) {
        // The cast matters for bytes of non-ASCII text: where char is signed they are negative,
        // and isdigit is undefined for such values.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Catches what the length limit lets through, such as 0 or 9999999999.
    if (value < 1 || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(value);
}

// At most one of the two is set. Neither is set for an empty box, which is how "not asked for"
// differs from "wrong".
struct BoxReading {
    std::optional<int32_t> value;  // nothing for an empty box
    std::optional<Message> problem;
};

// The plain number is tried first, and parseKbNumber only gets text that failed it. Its result is
// checked again here because it is an int64 and the box's value an int32. The message carries the
// trimmed text, so the user sees what was refused.
BoxReading readBox(const std::string& typed, MessageId whenInvalid, bool kb) {
    const std::string text = trimmedBoxText(typed);
    if (text.empty()) return {};
    if (const std::optional<int32_t> value = wholeNumberAboveZero(text)) return {value, std::nullopt};
    // A KB box takes a size as forms write it ("50 KB", "50k"), as --kb does.
    if (kb)
        if (const std::optional<int64_t> written = parseKbNumber(text); written && *written > 0 && *written <= INT32_MAX)
            return {static_cast<int32_t>(*written), std::nullopt};
    Message problem{whenInvalid};
    problem.text = text;
    return {std::nullopt, problem};
}

}  // namespace

// Leading and trailing blanks are the box's, not the number's.
std::string trimmedBoxText(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // A first non-blank was found, so find_last_not_of finds one too and the length is at least 1.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

PanelReading readPanelFields(const PanelFields& fields) {
    PanelReading reading;
    const BoxReading least = readBox(fields.kbMin, MessageId::kKbMinInvalid, true);
    const BoxReading most = readBox(fields.kbMax, MessageId::kKbMaxInvalid, true);
    const BoxReading dpi = readBox(fields.dpi, MessageId::kDpiInvalid, false);
    // The first bad box in this order ends the reading, so one message is given at a time, and the
    // range check below sees only boxes that are empty or sound.
    for (const BoxReading* box : {&least, &most, &dpi})
        if (box->problem) {
            reading.problem = box->problem;
            return reading;
        }
    const std::optional<int64_t> leastKb = least.value, mostKb = most.value;
    const KbBounds bounds = rangeOfKbBounds(leastKb, mostKb);
    if (bounds.refused) {
        Message problem{MessageId::kKbRangeReversed};
        problem.number = leastKb.value_or(0);
        problem.number2 = mostKb.value_or(0);
        reading.problem = problem;
        return reading;
    }
    reading.fit.fit = fields.crop ? FitMode::kCrop : FitMode::kStretch;
    reading.fit.method = fields.bilinear ? kResampleBilinear : kResampleSmooth;
    if (bounds.range) {
        reading.fit.range = bounds.range->bytes;
        reading.notice = oneReadingNotice(*bounds.range, kbText(leastKb, mostKb) + " KB");
    }
    // A typed 0 was refused above, so 0 here comes only from an empty box and leaves the density
    // alone.
    reading.fit.dotsPerInch = dpi.value.value_or(0);
    return reading;
}

std::vector<PresetItem> presetItems(Language language) {
    std::vector<PresetItem> items;
    // This empty name is the one presetForTypedSize returns when no preset fits; the two must stay
    // alike.
    items.push_back({"", renderMessage({MessageId::kPresetCustom}, language), ""});
    for (size_t i = 0; i < res::kSizePresets.count; ++i) {
        const res::SizePreset& preset = res::kSizePresets.entries[i];
        const Message label = res::presetLabel(preset, renderMessage({preset.title}, language));
        items.push_back({preset.name, renderMessage(label, language), renderMessage(res::presetTip(preset), language)});
    }
    return items;
}

std::string presetForTypedSize(const std::string& chosen, int32_t width, int32_t height) {
    const res::SizePreset* preset = res::sizePresetNamed(chosen);
    // Width and height must both match in their own places, so a preset's size typed the other way
    // round drops the choice. The null test comes first because the lookup may find nothing.
    return preset && preset->width == width && preset->height == height ? chosen : std::string();
}

}  // namespace ombrel
