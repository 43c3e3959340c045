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

// Checks the arithmetic and the text forms of a KB range, mostly through tables of cases. The rule
// underneath is that a minimum counts 1024 bytes to the KB and a maximum 1000, so a file inside
// the range satisfies both meanings of KB. When that leaves nothing between the bounds, both are
// counted at 1000 and eitherReading turns false, which is what oneReadingNotice reports. The
// parsers turn text into bounds or byte ranges, rangeOfKbBounds does the same for optional
// numbers, and kbText writes text that parseKbText reads back.
TEST(RangeOfKb, TakesTheRangeThatFitsEitherReadingOfAKb) {
    struct Case {
        int64_t minKb, maxKb;
        int64_t least, most;
        bool eitherReading;
    };
    // 48 is the highest minimum that works under both readings with 50, as 48 x 1024 = 49,152. A
    // minimum of 0 is 0 in both, so 0-1 keeps them while 1-1 does not (1,024 > 1,000). The last
    // row is multiplied in 64 bits, since the product is far beyond an int.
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
    // In turn: a maximum of zero, bounds the wrong way round, a negative on either side, and a
    // maximum one above the largest taken in the test before.
    const std::pair<int64_t, int64_t> cases[] = {{0, 0}, {5, 4}, {-1, 5}, {0, -3}, {0, 2147483648}};
    for (const auto& [minKb, maxKb] : cases) EXPECT_FALSE(rangeOfKb(minKb, maxKb)) << minKb << "-" << maxKb;
}

TEST(ParseKbText, ReadsARangeAsFormsAndPeopleWriteIt) {
    struct Case {
        const char* text;
        int64_t least, most;
    };
    // The upper end when no maximum is written: the largest KB count at 1000 bytes each, so an
    // open range still has a finite most.
    constexpr int64_t kNoMost = kMostKb * 1000;
    // A number alone is a maximum, so 50 gives 0 to 50,000, while 60- with its trailing sign is a
    // minimum of 60 x 1024 = 61,440. Leading zeros do not matter: 007 is 7, or 7,168 bytes.
    const Case cases[] = {
        {"50", 0, 50000},
        {"20-50", 20480, 50000},
        {"0-1", 0, 1000},
        {"007-9", 7168, 9000},
        {"9-9", 9000, 9000},  // 9 x 1024 > 9 x 1000: one reading
        // Units, in any case, on either number or both.
        {"50k", 0, 50000},
        {"50KB", 0, 50000},
        {"50Kb", 0, 50000},
        {"20KB-50KB", 20480, 50000},
        {"20k-50", 20480, 50000},
        {"20-50kb", 20480, 50000},
        // The other signs that join a range.
        {"20~50", 20480, 50000},
        {"20\xEF\xBD\x9E" "50", 20480, 50000},  // full-width tilde
        {"20\xE2\x80\x93" "50", 20480, 50000},  // en dash
        {"20\xE2\x80\x94" "50", 20480, 50000},  // em dash
        // Spaces anywhere.
        {" 20 - 50 ", 20480, 50000},
        {"20 KB ~ 50 KB", 20480, 50000},
        {"\t50 k", 0, 50000},
        // A minimum only, as the window's empty maximum box.
        {"60-", 61440, kNoMost},
        {"60KB-", 61440, kNoMost},
        {"60 ~", 61440, kNoMost},
    };
    for (const Case& c : cases) {
        const std::optional<KbRange> range = parseKbText(c.text);
        ASSERT_TRUE(range) << c.text;
        EXPECT_EQ(range->bytes.least, c.least) << c.text;
        EXPECT_EQ(range->bytes.most, c.most) << c.text;
    }
}

TEST(ParseKbText, RefusesWhatIsNotARange) {
    // A sign in front is refused although one at the end is taken. 0 and 0- are refused as well,
    // and so is the run of nines, which is too long for 64 bits. The dash written in bytes differs
    // from the accepted en dash in its last byte, 92 against 93.
    for (const char* text : {"", "-", "-5", "1-2-3", "20~50-60", "20-~50", "a", "+5", "0", "0-", "9-3", "2147483648",
                             "2147483648-", "99999999999999999999", "1.5", "5kk", "5 kib", "5mb", "k", "kb-5",
                             "5k5", "20--50", "20\xE2\x80\x92" "50", "-5kb", "5bk"})
        EXPECT_FALSE(parseKbText(text)) << text;
}

TEST(ParseKbBounds, KeepsTheBoundsAsWritten) {
    const std::optional<KbBoundsText> both = parseKbBounds("20KB-50KB");
    ASSERT_TRUE(both);
    // These are still KB counts, not bytes: parseKbText would turn the same 20 into 20,480. A
    // bound that was not written stays unset instead of becoming 0 or the largest value.
    EXPECT_EQ(both->minKb, 20);
    EXPECT_EQ(both->maxKb, 50);
    const std::optional<KbBoundsText> least = parseKbBounds("60-");
    ASSERT_TRUE(least);
    EXPECT_EQ(least->minKb, 60);
    EXPECT_FALSE(least->maxKb);
    const std::optional<KbBoundsText> most = parseKbBounds("50k");
    ASSERT_TRUE(most);
    EXPECT_FALSE(most->minKb);
    EXPECT_EQ(most->maxKb, 50);
}

TEST(ParseKbNumber, TakesOneBoundWithOrWithoutItsUnit) {
    EXPECT_EQ(parseKbNumber("50"), 50);
    EXPECT_EQ(parseKbNumber(" 50 KB "), 50);
    EXPECT_EQ(parseKbNumber("50k"), 50);
    // Text that parseKbText takes as a range, such as 20-50, is refused here, because this reads a
    // single bound.
    for (const char* text : {"", "kb", "20-50", "5.5", "-5", "5 mb"}) EXPECT_FALSE(parseKbNumber(text)) << text;
}

TEST(RangeOfKbBounds, AMissingBoundIsNoLimitAndNoBoundsNoRange) {
    // Neither a range nor a refusal means that no limit was asked for. A caller has to look at
    // refused as well, since the upside-down pair below also comes without a range.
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
    // The trailing sign on a lone minimum matters: 300 without it would read back as a maximum.
    EXPECT_EQ(kbText(20, 50), "20-50");
    EXPECT_EQ(kbText(std::nullopt, 50), "50");
    EXPECT_EQ(kbText(300, std::nullopt), "300-");
    // What it writes reads back as the same range.
    EXPECT_EQ(parseKbText(kbText(49, 50))->bytes.least, rangeOfKbBounds(49, 50).range->bytes.least);
    EXPECT_EQ(parseKbText(kbText(300, std::nullopt))->bytes.most, rangeOfKbBounds(300, std::nullopt).range->bytes.most);
}

TEST(OneReadingNotice, IsToldOnlyWhenOneReadingAloneHolds) {
    // 48 x 1024 = 49,152 still fits under 50,000, so there is nothing to tell. With 50-50 the
    // minimum would be 51,200, and the notice opens with the text passed in, unchanged.
    EXPECT_FALSE(oneReadingNotice(*rangeOfKb(48, 50), "48-50"));
    const std::optional<Message> notice = oneReadingNotice(*rangeOfKb(50, 50), "--kb 50-50");
    ASSERT_TRUE(notice);
    EXPECT_EQ(renderMessage(*notice, Language::kEnglish),
              "--kb 50-50: no file is both at least 51,200 bytes and at most 50,000 bytes, so a KB is taken as 1000 "
              "bytes: 50,000 to 50,000 bytes");
    EXPECT_EQ(renderMessage(*oneReadingNotice(*rangeOfKb(49, 50), "49-50 KB"), Language::kChinese),
              "49-50 KB：没有文件能同时不小于 50,176 字节且不大于 50,000 字节，因此 1 KB 按 1000 字节计：49,000 到 "
              "50,000 字节");
}

TEST(ApplyPreset, GivesThePresetsPartsThatWereNotGiven) {
    const FormTarget preset{295, 413, 300};
    const FormTarget given{100, 140, 72};
    struct Case {
        GivenParts which;
        FormTarget expected;
    };
    // The flags stand for width, height and density, and each is applied by itself. In the last
    // row a given width of 100 goes with the preset's height of 413, with no scaling to keep the
    // shape.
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
