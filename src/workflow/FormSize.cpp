#include "workflow/FormSize.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace ombrel {
namespace {

// A whole decimal number from 0 to `most`, digits only.
std::optional<int64_t> wholeNumber(const std::string& text, int64_t most) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed > most) return std::nullopt;
    return parsed;
}

// Each number no larger than its bytes can count, whatever rangeOfKb then
// says of it.
constexpr int64_t kMostParsed = INT64_MAX / 2048;

// What joins the two bounds of a range: the hyphen a keyboard types, the
// tilde of East Asian forms (also full width), and the dashes word
// processors turn a hyphen into.
constexpr const char* kRangeSigns[] = {"-", "~", "\xEF\xBD\x9E", "\xE2\x80\x93", "\xE2\x80\x94"};

// The text without its spaces, in lower case (ASCII only: the rest is
// taken as it is, and refused where it is no sign of a range).
std::string compacted(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t') continue;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// A whole number of KB, digits then "kb", "k" or nothing, of compacted text.
std::optional<int64_t> kbNumber(std::string text) {
    for (const char* unit : {"kb", "k"}) {
        const size_t length = std::char_traits<char>::length(unit);
        if (text.size() > length && text.compare(text.size() - length, length, unit) == 0) {
            text.resize(text.size() - length);
            break;
        }
    }
    return wholeNumber(text, kMostParsed);
}

}  // namespace

std::optional<KbRange> rangeOfKb(int64_t minKb, int64_t maxKb) {
    if (maxKb < 1 || minKb < 0 || minKb > maxKb || maxKb > kMostKb) return std::nullopt;
    KbRange range;
    range.bytes = {minKb * 1024, maxKb * 1000};
    if (range.bytes.least > range.bytes.most) {
        range.bytes.least = minKb * 1000;
        range.eitherReading = false;
    }
    return range;
}

std::optional<KbBoundsText> parseKbBounds(const std::string& text) {
    const std::string compact = compacted(text);
    size_t at = std::string::npos, length = 0;
    for (const char* sign : kRangeSigns) {
        const size_t found = compact.find(sign);
        if (found == std::string::npos) continue;
        if (at != std::string::npos) return std::nullopt;  // two signs: no range
        at = found;
        length = std::char_traits<char>::length(sign);
        if (compact.find(sign, found + length) != std::string::npos) return std::nullopt;
    }
    KbBoundsText bounds;
    if (at == std::string::npos) {
        bounds.maxKb = kbNumber(compact);
        if (!bounds.maxKb) return std::nullopt;
        return bounds;
    }
    bounds.minKb = kbNumber(compact.substr(0, at));
    const std::string most = compact.substr(at + length);
    if (!bounds.minKb || *bounds.minKb > kMostKb) return std::nullopt;
    if (most.empty()) {
        // A minimum alone of 0 would bound nothing.
        if (*bounds.minKb == 0) return std::nullopt;
        return bounds;
    }
    bounds.maxKb = kbNumber(most);
    if (!bounds.maxKb) return std::nullopt;
    return bounds;
}

std::optional<int64_t> parseKbNumber(const std::string& text) { return kbNumber(compacted(text)); }

std::optional<KbRange> parseKbText(const std::string& text) {
    const std::optional<KbBoundsText> bounds = parseKbBounds(text);
    if (!bounds) return std::nullopt;
    return rangeOfKbBounds(bounds->minKb, bounds->maxKb).range;
}

KbBounds rangeOfKbBounds(std::optional<int64_t> minKb, std::optional<int64_t> maxKb) {
    KbBounds bounds;
    if (!minKb && !maxKb) return bounds;
    bounds.range = rangeOfKb(minKb.value_or(0), maxKb.value_or(kMostKb));
    bounds.refused = !bounds.range;
    return bounds;
}

std::string kbText(std::optional<int64_t> minKb, std::optional<int64_t> maxKb) {
    const std::string most = maxKb ? std::to_string(*maxKb) : std::string();
    return minKb ? std::to_string(*minKb) + "-" + most : most;
}

std::optional<Message> oneReadingNotice(const KbRange& range, const std::string& asWritten) {
    if (range.eitherReading) return std::nullopt;
    Message notice{MessageId::kKbRangeOneReading};
    notice.text = asWritten;
    notice.number = range.bytes.least;
    notice.number2 = range.bytes.most;
    notice.number3 = range.bytes.least / 1000 * 1024;  // MIN x 1000 is the least used
    return notice;
}

FormTarget applyPreset(const FormTarget& preset, const FormTarget& given, const GivenParts& which) {
    FormTarget target = preset;
    if (which.width) target.width = given.width;
    if (which.height) target.height = given.height;
    if (which.dotsPerInch) target.dotsPerInch = given.dotsPerInch;
    return target;
}

}  // namespace ombrel
