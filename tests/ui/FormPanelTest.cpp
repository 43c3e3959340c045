// The fit-a-form panel's rules: the boxes as typed to the form settings or
// a message naming the box and its text, the preset list in each language,
// and a typed size unlike the preset's making the choice the typed size.

#include <gtest/gtest.h>

#include "resample/ResampleMethod.h"
#include "resample/SmoothResize.h"
#include "text/MessageText.h"
#include "ui/FormPanel.h"

namespace ombrel {
namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. The fields are the minimum, maximum and DPI texts, then the crop and bilinear
// flags, then a last text left empty throughout these tests.
struct ProblemCase {
    const char* name;
    PanelFields fields;
    const char* english;
};

class PanelProblem : public ::testing::TestWithParam<ProblemCase> {};

// A problem also leaves the settings at their defaults, even where each box is a valid number by
// itself, as with 50 and 20.
TEST_P(PanelProblem, NamesTheBoxAndWhatItHolds) {
    const PanelReading reading = readPanelFields(GetParam().fields);
    ASSERT_TRUE(reading.problem);
    EXPECT_EQ(renderMessage(*reading.problem, Language::kEnglish), GetParam().english);
    EXPECT_TRUE(reading.fit.IsDefault());
}

// Spaces around a text are dropped before it is quoted, so ' abc ' is told as 'abc'. A 0 is
// refused rather than taken as an empty box, and 99999999999 is beyond the 2147483647 a 32-bit int
// holds.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PanelProblem,
    ::testing::Values(
        ProblemCase{"another_unit_in_maximum", {"", "20MB", "", false, false, ""},
                    "KB maximum: '20MB' is not a whole number above 0 (or leave it empty)!"},
        ProblemCase{"letters_in_minimum", {" abc ", "50", "", false, false, ""},
                    "KB minimum: 'abc' is not a whole number above 0 (or leave it empty)!"},
        ProblemCase{"zero_maximum", {"", "0", "", false, false, ""},
                    "KB maximum: '0' is not a whole number above 0 (or leave it empty)!"},
        ProblemCase{"negative_dpi", {"", "", "-3", false, false, ""},
                    "DPI: '-3' is not a whole number above 0 (or leave it empty)!"},
        ProblemCase{"dpi_beyond_int", {"", "", "99999999999", false, false, ""},
                    "DPI: '99999999999' is not a whole number above 0 (or leave it empty)!"},
        ProblemCase{"minimum_above_maximum", {"50", "20", "", false, false, ""},
                    "The smallest file size, 50 KB, is above the largest, 20 KB!"}),
    [](const ::testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

// The unit may be typed or left out. A minimum counts 1024 bytes to the KB and a maximum 1000, so
// a file within 20480 to 50000 bytes fits under either meaning of KB.
TEST(PanelReading, AKbBoxTakesASizeAsFormsWriteIt) {
    const PanelReading reading = readPanelFields({"20 KB", "50k", "", false, false, ""});
    ASSERT_FALSE(reading.problem);
    EXPECT_EQ(reading.fit.range->least, 20 * 1024);
    EXPECT_EQ(reading.fit.range->most, 50 * 1000);
}

TEST(PanelReading, EmptyBoxesSetNothing) {
    const PanelReading reading = readPanelFields({" ", "", "", false, false, ""});
    EXPECT_FALSE(reading.problem);
    EXPECT_FALSE(reading.notice);
    EXPECT_TRUE(reading.fit.IsDefault());
}

TEST(PanelReading, TakesTheRangeTheDensityAndTheCrop) {
    const PanelReading reading = readPanelFields({"20", " 50 ", "+300", true, false, ""});
    ASSERT_FALSE(reading.problem);
    ASSERT_TRUE(reading.fit.range);
    EXPECT_EQ(reading.fit.range->least, 20 * 1024);
    EXPECT_EQ(reading.fit.range->most, 50 * 1000);
    EXPECT_EQ(reading.fit.dotsPerInch, 300);
    EXPECT_EQ(reading.fit.fit, FitMode::kCrop);
    EXPECT_EQ(reading.fit.method, kResampleSmooth);
    EXPECT_EQ(readPanelFields({"", "", "", false, true, ""}).fit.method, kResampleBilinear);
    EXPECT_FALSE(reading.notice);
}

// Read the usual way, 50 to 50 would be 51200 to 50000 bytes, an empty range. The minimum is
// therefore taken at 1000 bytes to the KB, and the notice tells of it without being a problem.
TEST(PanelReading, ARangeOfOneReadingComesWithItsNotice) {
    const PanelReading reading = readPanelFields({"50", "50", "", false, false, ""});
    ASSERT_TRUE(reading.notice);
    EXPECT_EQ(reading.notice->text, "50-50 KB");
    EXPECT_EQ(reading.fit.range->least, 50000);
}

TEST(PresetList, SpeaksTheWindowsLanguageWithTheSizes) {
    const std::vector<PresetItem> chinese = presetItems(Language::kChinese);
    const std::vector<PresetItem> english = presetItems(Language::kEnglish);
    ASSERT_EQ(chinese.size(), 4u);
    ASSERT_EQ(english.size(), 4u);
    const char* chineseLabels[] = {"自定义", "一寸 295×413", "二寸 413×579", "小二寸 390×567"};
    const char* englishLabels[] = {"Custom", "1 inch 295×413", "2 inch 413×579", "small 2 inch 390×567"};
    const char* names[] = {"", "1inch", "2inch", "small2inch"};
    // The name is the same in both languages, only the label changes; the empty name marks the
    // custom entry.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(chinese[i].label, chineseLabels[i]);
        EXPECT_EQ(english[i].label, englishLabels[i]);
        EXPECT_EQ(chinese[i].name, names[i]);
        EXPECT_EQ(english[i].name, names[i]);
    }
    // The pixels follow from the tip: 25 mm at 300 dpi is 25 / 25.4 * 300 = 295.3, so 295, and 35
    // mm gives 413.
    EXPECT_EQ(chinese[1].tip, "25×35 mm，300 dpi");
    EXPECT_EQ(english[1].tip, "25×35 mm, 300 dpi");
    EXPECT_EQ(english[0].tip, "");
}

// One differing side is enough to drop the preset. It doesn't work the other way: with no preset
// chosen, typing 295 by 413 stays custom, and an unknown name becomes custom too.
TEST(PresetList, ATypedSizeUnlikeThePresetsMakesTheChoiceCustom) {
    EXPECT_EQ(presetForTypedSize("1inch", 295, 413), "1inch");
    EXPECT_EQ(presetForTypedSize("1inch", 300, 413), "");
    EXPECT_EQ(presetForTypedSize("1inch", 295, 400), "");
    EXPECT_EQ(presetForTypedSize("2inch", 413, 579), "2inch");
    EXPECT_EQ(presetForTypedSize("", 295, 413), "");
    EXPECT_EQ(presetForTypedSize("no such", 295, 413), "");
}

}  // namespace
}  // namespace ombrel
