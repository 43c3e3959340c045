#include "workflow/FormSize.h"

#include <cerrno>
#include <cstdlib>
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

std::optional<KbRange> parseKbText(const std::string& text) {
    // Each part no larger than its bytes can count, whatever rangeOfKb then says of it.
    constexpr int64_t kMostParsed = INT64_MAX / 2048;
    const size_t dash = text.find('-');
    if (dash != std::string::npos && text.find('-', dash + 1) != std::string::npos) return std::nullopt;
    const std::optional<int64_t> most =
        wholeNumber(dash == std::string::npos ? text : text.substr(dash + 1), kMostParsed);
    const std::optional<int64_t> least =
        dash == std::string::npos ? std::optional<int64_t>(0) : wholeNumber(text.substr(0, dash), kMostParsed);
    if (!most || !least) return std::nullopt;
    return rangeOfKb(*least, *most);
}

KbBounds rangeOfKbBounds(std::optional<int64_t> minKb, std::optional<int64_t> maxKb) {
    KbBounds bounds;
    if (!minKb && !maxKb) return bounds;
    bounds.range = rangeOfKb(minKb.value_or(0), maxKb.value_or(kMostKb));
    bounds.refused = !bounds.range;
    return bounds;
}

std::string kbText(std::optional<int64_t> minKb, std::optional<int64_t> maxKb) {
    const std::string most = std::to_string(maxKb.value_or(kMostKb));
    return minKb ? std::to_string(*minKb) + "-" + most : most;
}

std::optional<Message> oneReadingNotice(const KbRange& range, const std::string& asWritten) {
    if (range.eitherReading) return std::nullopt;
    Message notice{MessageId::kKbRangeOneReading};
    notice.text = asWritten;
    notice.number = range.bytes.least;
    notice.number2 = range.bytes.most;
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
