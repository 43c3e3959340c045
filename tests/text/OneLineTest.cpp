/*
 * Checks that control characters come out as visible escapes while other text, even invalid UTF-8,
 * passes unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/OneLine.h"

namespace ombrel {
namespace {

TEST(OneLine, EscapesControlCharactersAndKeepsTheRest) {
    // The row with a null byte gives its length, 8, or the string would end at "nul". "2J" is a
    // literal of its own so that the 2 does not join the hex escape.
    const struct {
        std::string given;
        std::string shown;
    } cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"a\nb.jpg", "a\\nb.jpg"},
        {"a\r\tb", "a\\r\\tb"},
        {std::string("nul\0.jpg", 8), "nul\\x00.jpg"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "2J", "csi\\u009b2J"},  // U+009B
        {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},       // U+00A0 is no control
        {"照片.jpg", "照片.jpg"},
        {"C:\\work\\cam\\IMG.JPG", "C:\\work\\cam\\IMG.JPG"},
        {"bad\xff\xc2", "bad\xff\xc2"},         // invalid UTF-8 passes as it is
    };
    for (const auto& c : cases) EXPECT_EQ(oneLine(c.given), c.shown) << c.shown;
}

}  // namespace
}  // namespace ombrel
