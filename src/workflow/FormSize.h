#pragma once
// What a registration form asks of a file's size and shape, in the words
// forms use: a range in KB, and the standard photo sizes (presets). The
// command line and the window read them here, so that both take the same
// KB for the same text and say the same when a range can be read one way
// only. The search for a quality inside a byte range is the JPEG codec's
// (jpeg/JpegSizeFit.h).
//
// Forms state sizes in KB without saying whether a KB is 1000 or 1024 bytes,
// so a range of MIN to MAX KB is taken as MIN x 1024 to MAX x 1000 bytes,
// which fits either reading. When the two readings leave nothing between
// them (MIN x 1024 > MAX x 1000), the range is MIN x 1000 to MAX x 1000.

#include <cstdint>
#include <optional>
#include <string>

#include "jpeg/JpegSizeFit.h"
#include "text/Message.h"

namespace ombrel {

struct KbRange {
    ByteRange bytes;
    // False when MIN x 1024 > MAX x 1000 and a KB is taken as 1000 bytes
    // at both ends (the user is told: oneReadingNotice).
    bool eitherReading = true;
};

// The largest count of KB a range can name: a minimum alone goes up to it.
inline constexpr int64_t kMostKb = INT32_MAX;

// The byte range of MIN to MAX KB (MIN 0 for a maximum alone); nothing when
// MAX < 1, MIN < 0 or MIN > MAX, or a bound beyond kMostKb.
std::optional<KbRange> rangeOfKb(int64_t minKb, int64_t maxKb);

// The bounds a range's text names, as the user wrote them; a missing one
// is no limit.
struct KbBoundsText {
    std::optional<int64_t> minKb;
    std::optional<int64_t> maxKb;
};

// A range as forms and people write it (the command line's --kb): "MAX",
// "MIN-MAX", or "MIN-" for a minimum only, in whole KB. Either number may
// carry the unit "KB" or "K", in any case; the two are joined by "-", "~",
// "～", "–" or "—"; spaces anywhere are ignored: "20-50", "20KB-50KB",
// "20 ~ 50 kb", "20–50", "50k", "60-". Nothing for any other text, or when
// a bound is beyond kMostKb or a minimum alone is 0; the range itself may
// still be refused by rangeOfKbBounds (MIN above MAX, MAX 0).
std::optional<KbBoundsText> parseKbBounds(const std::string& text);

// One bound as the window's boxes take it: a whole number of KB, with or
// without the unit, spaces ignored ("50", "50 KB", "50k").
std::optional<int64_t> parseKbNumber(const std::string& text);

// The range of parseKbBounds's text; nothing when it names none.
std::optional<KbRange> parseKbText(const std::string& text);

// A form's two bounds, either missing (the window's two boxes, either left
// empty): no minimum is 0, no maximum kMostKb; nothing when neither is
// given. `refused` is set when the bounds give no range.
struct KbBounds {
    std::optional<KbRange> range;
    bool refused = false;
};
KbBounds rangeOfKbBounds(std::optional<int64_t> minKb, std::optional<int64_t> maxKb);

// The range as a user would write it, "MIN-MAX", "MAX" or "MIN-"; it reads
// back as the same range.
std::string kbText(std::optional<int64_t> minKb, std::optional<int64_t> maxKb);

// What the user is told of a range only one reading of a KB can hold, the
// range written as `asWritten`; nothing when both readings hold.
std::optional<Message> oneReadingNotice(const KbRange& range, const std::string& asWritten);

// A target of a form: a size in pixels and the density written with it.
struct FormTarget {
    int32_t width = 0;
    int32_t height = 0;
    int dotsPerInch = 0;
};
struct GivenParts {
    bool width = false;
    bool height = false;
    bool dotsPerInch = false;
};
// The target a preset (a standard photo's size and density) gives: the
// preset's, except the parts the user gave, which stay as given.
FormTarget applyPreset(const FormTarget& preset, const FormTarget& given, const GivenParts& which);

}  // namespace ombrel
