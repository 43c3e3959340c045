// What the window adds around the dialog, over the scripted platform: the
// panel's Convert and presets, the size line in the language switched to,
// the crop box in the preview and the view window, files opened without
// the dialog, the close question and the remembered settings.

#include <gtest/gtest.h>

#include <map>

#include "DialogFixture.h"
#include "text/MessageText.h"
#include "workflow/JpegOutput.h"
#include "ui/RememberedSettings.h"
#include "ui/WindowLogic.h"

namespace ombrel {
namespace {

// Tests here act on the dialog owned by `window`, not on the fixture's own `dlg`. The inherited
// browse and save drive `dlg`, so open() stands in for browse. `dialog` refers into `window` and
// must stay declared after it.
class WindowLogicTest : public test::DialogTest {
protected:
    WindowLogic window{platform};
    CCompressDlg& dialog = window.dialog();

    void open(const std::string& path) {
        // The answer has to be queued first, because OnBrowse asks the platform for a file while
        // it runs.
        platform.queueChoice(path);
        dialog.OnBrowse();
    }
    // Reads the newest refresh, so something must have refreshed the window before; back() on an
    // empty list is undefined.
    std::string sizeLine() const { return platform.refreshes.back().sizeText; }
    std::string formSizeLine() const { return platform.refreshes.back().formSizeLine; }
};

TEST_F(WindowLogicTest, TheSizeLineIsWrittenAgainInTheLanguageSwitchedTo) {
    open(test::writeBmpPicture(dir, "photo.bmp", 60, 80));
    platform.panel.kbMax = "50";
    window.OnConvert();
    // The quality is part of the expected form line, so the test stops here if fitting to the 50
    // KB limit left none.
    ASSERT_GT(dialog.GetFittedQuality(), 0);
    // Bytes and quality are taken once, before any switch. Both languages must show these same
    // numbers, so a switch rewrites the text without changing the result.
    const int64_t bytes = *dialog.GetDisplayBytes();
    const std::string exact = groupedNumber(bytes), kib = kibText(bytes);
    const std::string quality = std::to_string(dialog.GetFittedQuality());
    EXPECT_EQ(sizeLine(), exact + " 字节");
    EXPECT_EQ(formSizeLine(), exact + " 字节（" + kib + " KiB），质量 " + quality);
    window.SetLanguage(Language::kEnglish);
    EXPECT_EQ(sizeLine(), exact + " bytes");
    EXPECT_EQ(formSizeLine(), exact + " bytes (" + kib + " KiB), quality " + quality);
    EXPECT_EQ(platform.presetList[1].label, "1 inch 295×413");
    window.SetLanguage(Language::kChinese);
    EXPECT_EQ(sizeLine(), exact + " 字节");
    EXPECT_EQ(formSizeLine(), exact + " 字节（" + kib + " KiB），质量 " + quality);
    EXPECT_EQ(platform.presetList[1].label, "一寸 295×413");
    EXPECT_EQ(platform.languagesSet, (std::vector<Language>{Language::kEnglish, Language::kChinese}));
}

TEST_F(WindowLogicTest, AProblemInThePanelIsToldAndNothingConverted) {
    open(test::writeBmpPicture(dir, "photo.bmp", 60, 80));
    platform.panel.kbMax = "20MB";
    window.OnConvert();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0], "文件大小最大值：“20MB”不是大于 0 的整数（或者留空）！");
    // The picture was only opened, so an unsaved result here would mean that Convert went ahead
    // despite the bad limit.
    EXPECT_FALSE(dialog.HasUnsavedResult());
}

TEST_F(WindowLogicTest, ARangeOfOneReadingIsToldOnce) {
    open(test::writeBmpPicture(dir, "photo.bmp", 40, 30));
    // Equal limits leave a single permitted size: 50 KB at 1000 bytes each, hence exactly 50000
    // bytes below. The second Convert repeats the same range and must add no message.
    platform.panel.kbMin = platform.panel.kbMax = "50";
    window.OnConvert();
    window.OnConvert();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].rfind("50-50 KB：", 0), 0u);
    EXPECT_EQ(*dialog.GetDisplayBytes(), 50000);
}

TEST_F(WindowLogicTest, APresetSetsTheSizeAndTheDensityUntilAnotherSizeIsTyped) {
    platform.panel.preset = "2inch";
    window.OnPresetChosen();
    EXPECT_EQ(dialog.GetTargetWidth(), 413);
    EXPECT_EQ(dialog.GetTargetHeight(), 579);
    EXPECT_EQ(platform.panel.dpi, "300");
    EXPECT_TRUE(platform.panel.crop);
    EXPECT_EQ(platform.refreshes.back().targetWidth, 413);
    dialog.SetTargetWidth(400);
    // Setting the width on the dialog does not by itself tell the window; this call does, and it
    // clears the preset because 400 x 579 is no longer the preset's size.
    window.OnTargetTyped();
    EXPECT_EQ(platform.panel.preset, "");
    // The size as typed chosen: nothing changes.
    window.OnPresetChosen();
    EXPECT_EQ(dialog.GetTargetWidth(), 400);
}

// The 640 x 480 picture is scaled by 120 / 640 = 0.1875 to 120 x 90 and centred down the frame:
// (160 - 90) / 2 = 35. The box takes the 300 x 400 target's shape at full height, 480 * 3 / 4 =
// 360 wide, and starts centred at (640 - 360) / 2 = 140.
TEST_F(WindowLogicTest, TheCropViewIsDrawnAndTheKeysAndMouseMoveTheBox) {
    open(test::writeBmpPicture(dir, "wide.bmp", 640, 480));
    window.PaintPreview();
    EXPECT_TRUE(platform.cropViewsDrawn.empty());
    EXPECT_FALSE(window.MoveCropBoxInPreview(1, 0));

    platform.panel.crop = true;
    window.OnPanelChanged();
    ASSERT_TRUE(window.CropViewShown());
    window.PaintPreview();
    ASSERT_EQ(platform.cropViewsDrawn.size(), 1u);
    EXPECT_EQ(platform.cropViewsDrawn[0].overview, (PixelRect{0, 35, 120, 90}));  // the 120 x 160 frame
    EXPECT_EQ(*dialog.GetCropBox(), (CropBox{140, 0, 360, 480}));
    // One preview pixel is 640 / 120 picture pixels, rounded: 5.
    EXPECT_TRUE(window.MoveCropBoxInPreview(-1, 0));
    EXPECT_EQ(dialog.GetCropBox()->left, 135);
    // The press must land inside the box for the drag to move it. With left at 135 the box covers
    // about 25 to 93 across the preview, so 60 is within it.
    window.OnPreviewPressed(60, 80);
    EXPECT_TRUE(window.OnPreviewDragged(63, 80));
    EXPECT_EQ(dialog.GetCropBox()->left, 151);  // 3 / 0.1875 = 16
    // A drag far past the edge is still accepted, but the box stops at the picture's left side
    // instead of going negative.
    EXPECT_TRUE(window.OnPreviewDragged(-500, 80));
    EXPECT_EQ(dialog.GetCropBox()->left, 0);
}

TEST_F(WindowLogicTest, TheViewWindowShowsThePictureAndPlacesTheBoxPixelByPixel) {
    open(test::writeBmpPicture(dir, "wide.bmp", 640, 480));
    window.OnView();
    ASSERT_EQ(platform.picturesShown.size(), 1u);
    EXPECT_EQ(platform.picturesShown[0].sizeLine,
              "640 × 480 像素，" + std::to_string(*platform.fileSize(dir.file("wide.bmp"))) + " 字节");
    EXPECT_FALSE(platform.picturesShown[0].withBox);

    platform.panel.crop = true;
    window.OnPanelChanged();
    // Runs while OnView has the window open, so it must be set beforehand. Each step here is one
    // picture pixel, 140 to 142 after two, where a key step in the preview moves 5. box() is asked
    // after the moves and must give the current place, not the one at opening.
    platform.inViewWindow = [](const PictureWindow& shown) {
        ASSERT_TRUE(shown.moveBox);
        shown.moveBox(1, 0);
        shown.moveBox(1, 0);
        EXPECT_EQ(shown.box()->left, 142);
    };
    window.OnView();
    ASSERT_EQ(platform.picturesShown.size(), 2u);
    EXPECT_TRUE(platform.picturesShown[1].withBox);
    EXPECT_EQ(platform.picturesShown[1].sizeLine, "640 × 480 像素");
    // Read from the dialog after the view has closed: the move reached the real crop box. It also
    // fails if the callback never ran.
    EXPECT_EQ(dialog.GetCropBox()->left, 142);
}

TEST_F(WindowLogicTest, AFileOpenedWithoutTheDialogIsOpenedAsIfChosen) {
    const std::string path = test::writeBmpPicture(dir, "dropped.bmp", 40, 30);
    window.OpenFile(path);
    EXPECT_EQ(dialog.GetPathText(), path);
    EXPECT_EQ(dialog.GetSourceDib().GetWidth(), 40);
    EXPECT_TRUE(platform.dialogsShown.empty());
    // The file's folder becomes the one the next dialog starts in, just as after a choice made in
    // the dialog.
    EXPECT_EQ(platform.dialogFolder(), dir.path().string());
    EXPECT_EQ(platform.refreshes.back().pathText, path);
}

enum class Expect { kCloses, kStays };

// One way of closing: whether a conversion came first, the answers given to the question, and what
// should follow. `questions` is the exact number of times the user is asked, 0 when nothing would
// be lost.
struct CloseCase {
    const char* name;
    bool convert;
    std::vector<CloseAnswer> answers;
    bool saveChosen;  // the save dialog names a file (else it is cancelled)
    Expect expect;
    int questions;
};

class CloseFlow : public WindowLogicTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseFlow, AsksOnlyWhenAConvertedPictureWouldBeLost) {
    const CloseCase& c = GetParam();
    open(test::writeBmpPicture(dir, "photo.bmp", 40, 30));
    if (c.convert) dialog.OnConvert();
    for (CloseAnswer a : c.answers) platform.closeAnswers.push_back(a);
    // With nothing queued, the save dialog counts as cancelled. Closing must then be called off,
    // since the converted picture still exists only in the window.
    if (c.saveChosen) platform.queueChoice(dir.file("kept.jpg"));
    EXPECT_EQ(window.OnClose(), c.expect == Expect::kCloses);
    EXPECT_EQ(platform.closeQuestions, c.questions);
    EXPECT_EQ(std::filesystem::exists(dir.file("kept.jpg")), c.saveChosen);
}

// The names go straight into the test names, where GoogleTest allows only letters, digits and
// underscores, so a new case may not use spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseFlow,
    ::testing::Values(CloseCase{"nothing_converted", false, {}, false, Expect::kCloses, 0},
                      CloseCase{"cancel", true, {CloseAnswer::kCancel}, false, Expect::kStays, 1},
                      CloseCase{"discard", true, {CloseAnswer::kDiscard}, false, Expect::kCloses, 1},
                      CloseCase{"save", true, {CloseAnswer::kSave}, true, Expect::kCloses, 1},
                      CloseCase{"save_cancelled", true, {CloseAnswer::kSave}, false, Expect::kStays, 1}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Keeps settings in memory in place of the real store. A key never written gives nullopt, which
// stays distinct from a key stored with an empty value.
class MapStore final : public KeyValueStore {
public:
    std::map<std::string, std::string> values;
    std::optional<std::string> value(const std::string& key) const override {
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void setValue(const std::string& key, const std::string& value) override { values[key] = value; }
};

TEST_F(WindowLogicTest, SettingsComeBackAsTheyWereLeft) {
    dialog.SetTargetWidth(295);
    dialog.SetTargetHeight(413);
    // Filled by position, so a new or reordered panel field shifts these values. The leading blank
    // in " 20" is deliberate: it is stored, and comes back, as "20".
    platform.panel = {" 20", "50", "300", true, true, "1inch"};
    platform.setDialogFolder(dir.path().string());
    window.SetLanguage(Language::kEnglish);
    MapStore store;
    saveSettings(window, store);
    EXPECT_EQ(store.values["kbMin"], "20");
    EXPECT_EQ(store.values["language"], "en");

    // A second platform and window start from their own defaults, so whatever matches below can
    // only have come through the store. The preset survives because the restored 295 x 413 is its
    // size.
    ScriptedPlatform nextPlatform;
    WindowLogic next(nextPlatform);
    EXPECT_EQ(startLanguage(store), Language::kEnglish);
    restoreSettings(next, store);
    EXPECT_EQ(next.dialog().GetTargetWidth(), 295);
    EXPECT_EQ(next.dialog().GetTargetHeight(), 413);
    EXPECT_EQ(nextPlatform.panel.kbMin, "20");
    EXPECT_EQ(nextPlatform.panel.kbMax, "50");
    EXPECT_EQ(nextPlatform.panel.dpi, "300");
    EXPECT_TRUE(nextPlatform.panel.crop);
    EXPECT_TRUE(nextPlatform.panel.bilinear);
    EXPECT_EQ(nextPlatform.panel.preset, "1inch");
    EXPECT_EQ(nextPlatform.dialogFolder(), dir.path().string());
}

TEST_F(WindowLogicTest, SettingsNoLongerValidKeepTheStartValues) {
    MapStore store;
    // Each value fails in its own way: a folder that was never created, a negative width, a height
    // that is no number, a limit of 0. One bad entry must not disturb the others' start values.
    store.values = {{"folder", dir.file("gone")}, {"targetWidth", "-5"}, {"targetHeight", "abc"},
                    {"kbMax", "0"},          {"preset", "1inch"},       {"language", "fr"}};
    restoreSettings(window, store);
    EXPECT_EQ(platform.dialogFolder(), "");
    EXPECT_EQ(dialog.GetTargetWidth(), 300);
    EXPECT_EQ(dialog.GetTargetHeight(), 400);
    EXPECT_EQ(platform.panel.kbMax, "");
    // 300 x 400 is not the preset's size.
    EXPECT_EQ(platform.panel.preset, "");
}

}  // namespace
}  // namespace ombrel
