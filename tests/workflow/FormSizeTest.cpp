// A form's size rules: the KB range and its two readings, the text of a
// range and the window's two bounds, the notice when one reading only can
// hold, and what a preset gives.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/MessageText.h"
#include "workflow/FormSize.h"

namespace ombrel {
namespace {

TEST(RangeOfKb, TakesTheRangeThatFitsEitherReadingOfAKb) {
    struct Case {
        int64_t minKb, maxKb;
        int64_t least, most;
        bool eitherReading;
    };
    const Case cases[] = {
        {0, 50, 0, 50000, true},
        {20, 50, 20480, 50000, true},
        {48, 50, 49152, 50000, true},
        // 49 x 1024 = 50176 > 50000: both readings cannot hold.
        {49, 50, 49000, 50000, false},
        {50, 50, 50000, 50000, false},
        {1, 1, 1000, 1000, false},
        {0, 1, 0, 1000, true},
        {0, 2147483647, 0, int64_t{2147483647} * 1000, true},
    };
    for (const Case& c : cases) {
        const std::optional<KbRange> range = rangeOfKb(c.minKb, c.maxKb);
        ASSERT_TRUE(range) << c.minKb << "-" << c.maxKb;
        EXPECT_EQ(range->bytes.least, c.least) << c.minKb << "-" << c.maxKb;
        EXPECT_EQ(range->bytes.most, c.most) << c.minKb << "-" << c.maxKb;
        EXPECT_EQ(range->eitherReading, c.eitherReading) << c.minKb << "-" << c.maxKb;
    }
}

TEST(RangeOfKb, RefusesAnEmptyOrImpossibleRange) {
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {5, 4}, {-1, 5}, {0, -3}, {0, 2147483648}};
    for (const auto& [minKb, maxKb] : cases) EXPECT_FALSE(rangeOfKb(minKb, maxKb)) << minKb << "-" << maxKb;
}

TEST(ParseKbText, ReadsAMaximumOrAMinimumAndAMaximum) {
    struct Case {
        const char* text;
        int64_t least, most;
    };
    const Case cases[] = {
        {"50", 0, 50000},
        {"20-50", 20480, 50000},
        {"0-1", 0, 1000},
        {"007-9", 7168, 9000},
        {"9-9", 9000, 9000},  // 9 x 1024 > 9 x 1000: one reading
    };
    for (const Case& c : cases) {
        const std::optional<KbRange> range = parseKbText(c.text);
        ASSERT_TRUE(range) << c.text;
        EXPECT_EQ(range->bytes.least, c.least) << c.text;
        EXPECT_EQ(range->bytes.most, c.most) << c.text;
    }
}

TEST(ParseKbText, RefusesWhatIsNotARange) {
    for (const char* text : {"", "-", "5-", "-5", "1-2-3", "a", "5k", " 5", "+5", "0", "9-3", "2147483648",
                             "99999999999999999999", "1.5"})
        EXPECT_FALSE(parseKbText(text)) << text;
}

TEST(RangeOfKbBounds, AMissingBoundIsNoLimitAndNoBoundsNoRange) {
    EXPECT_FALSE(rangeOfKbBounds(std::nullopt, std::nullopt).range);
    EXPECT_FALSE(rangeOfKbBounds(std::nullopt, std::nullopt).refused);

    const KbBounds most = rangeOfKbBounds(std::nullopt, 60);
    ASSERT_TRUE(most.range);
    EXPECT_EQ(most.range->bytes.least, 0);
    EXPECT_EQ(most.range->bytes.most, 60000);

    const KbBounds least = rangeOfKbBounds(300, std::nullopt);
    ASSERT_TRUE(least.range);
    EXPECT_EQ(least.range->bytes.least, 300 * 1024);
    EXPECT_EQ(least.range->bytes.most, kMostKb * 1000);

    const KbBounds upsideDown = rangeOfKbBounds(50, 20);
    EXPECT_TRUE(upsideDown.refused);
    EXPECT_FALSE(upsideDown.range);
}

TEST(KbText, WritesTheBoundsAsTheCommandLineTakesThem) {
    EXPECT_EQ(kbText(20, 50), "20-50");
    EXPECT_EQ(kbText(std::nullopt, 50), "50");
    EXPECT_EQ(kbText(300, std::nullopt), "300-2147483647");
    // What it writes reads back as the same range.
    EXPECT_EQ(parseKbText(kbText(49, 50))->bytes.least, rangeOfKbBounds(49, 50).range->bytes.least);
}

TEST(OneReadingNotice, IsToldOnlyWhenOneReadingAloneHolds) {
    EXPECT_FALSE(oneReadingNotice(*rangeOfKb(48, 50), "48-50"));
    const std::optional<Message> notice = oneReadingNotice(*rangeOfKb(50, 50), "--kb 50-50");
    ASSERT_TRUE(notice);
    EXPECT_EQ(renderMessage(*notice, Language::kEnglish),
              "--kb 50-50: no size is both at least MIN x 1024 and at most MAX x 1000 bytes; "
              "using 50000 to 50000 bytes (1000 bytes a KB)");
}

TEST(ApplyPreset, GivesThePresetsPartsThatWereNotGiven) {
    const FormTarget preset{295, 413, 300};
    const FormTarget given{100, 140, 72};
    struct Case {
        GivenParts which;
        FormTarget expected;
    };
    const Case cases[] = {
        {{false, false, false}, {295, 413, 300}},
        {{true, true, false}, {100, 140, 300}},
        {{false, false, true}, {295, 413, 72}},
        {{true, false, false}, {100, 413, 300}},
    };
    for (const Case& c : cases) {
        const FormTarget target = applyPreset(preset, given, c.which);
        EXPECT_EQ(target.width, c.expected.width);
        EXPECT_EQ(target.height, c.expected.height);
        EXPECT_EQ(target.dotsPerInch, c.expected.dotsPerInch);
    }
}

}  // namespace
}  // namespace ombrel
