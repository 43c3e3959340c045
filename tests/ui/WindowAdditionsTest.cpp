// What the window's additions read from the dialog: whether a converted
// picture would be lost by closing, the byte count of the picture shown,
// and the language of the dialogs it asks the platform for.

#include <gtest/gtest.h>

#include <filesystem>

#include "DialogFixture.h"
#include "workflow/ReaderTable.h"

namespace ombrel {
namespace {

enum class Step { kOpen, kConvert, kSave, kSaveCancelled, kSaveFails, kSaveAsPng, kOpenUnknownKind };

struct UnsavedCase {
    const char* name;
    std::vector<Step> steps;
    bool unsaved;
};

class UnsavedResult : public test::DialogTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedResult, FollowsConversionsSavesAndReads) {
    for (Step step : GetParam().steps) {
        switch (step) {
            case Step::kOpen: browse(test::writeBmpPicture(dir, "photo.bmp", 40, 30)); break;
            case Step::kConvert: dlg.OnConvert(); break;
            case Step::kSave: save(dir.file("out.jpg")); break;
            case Step::kSaveCancelled:
                platform.queueCancel();
                dlg.OnSave();
                break;
            case Step::kSaveFails: save(dir.file("no/such/folder/out.jpg")); break;
            case Step::kSaveAsPng: save(dir.file("copy.png")); break;
            case Step::kOpenUnknownKind: browse(dir.write("notes.txt", {'x'})); break;
        }
    }
    EXPECT_EQ(dlg.HasUnsavedResult(), GetParam().unsaved);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, UnsavedResult,
    ::testing::Values(
        UnsavedCase{"nothing", {}, false},
        UnsavedCase{"opened", {Step::kOpen}, false},
        UnsavedCase{"converted", {Step::kOpen, Step::kConvert}, true},
        UnsavedCase{"saved", {Step::kOpen, Step::kConvert, Step::kSave}, false},
        UnsavedCase{"save cancelled", {Step::kOpen, Step::kConvert, Step::kSaveCancelled}, true},
        // The reload of the name that was not written replaces the picture
        // (the JPEG reader tells of the missing file itself).
        UnsavedCase{"save failed", {Step::kOpen, Step::kConvert, Step::kSaveFails}, false},
        // A name of another kind is refused before anything is written.
        UnsavedCase{"saved as png", {Step::kOpen, Step::kConvert, Step::kSaveAsPng}, true},
        UnsavedCase{"converted again", {Step::kOpen, Step::kConvert, Step::kSave, Step::kConvert}, true},
        UnsavedCase{"another file opened", {Step::kOpen, Step::kConvert, Step::kOpen}, false},
        // A file that is no picture is refused; the window keeps its picture.
        UnsavedCase{"no picture opened", {Step::kOpen, Step::kConvert, Step::kOpenUnknownKind}, true}),
    [](const ::testing::TestParamInfo<UnsavedCase>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

using DisplayBytesTest = test::DialogTest;

TEST_F(DisplayBytesTest, AreTheOpenedFilesThenTheMeasuredJpegsWhichASaveWrites) {
    EXPECT_FALSE(dlg.GetDisplayBytes().has_value());
    const std::string opened = test::writeBmpPicture(dir, "photo.bmp", 64, 48);
    browse(opened);
    ASSERT_TRUE(dlg.GetDisplayBytes().has_value());
    EXPECT_EQ(*dlg.GetDisplayBytes(), int64_t(std::filesystem::file_size(opened)));

    dlg.OnConvert();
    ASSERT_TRUE(dlg.GetDisplayBytes().has_value());
    const int64_t measured = *dlg.GetDisplayBytes();
    EXPECT_EQ(CCompressDlg::FormatSizeText(measured), dlg.GetSizeText());
    save(dir.file("out.jpg"));
    EXPECT_EQ(int64_t(std::filesystem::file_size(dir.file("out.jpg"))), measured);
    EXPECT_EQ(dlg.GetDisplayBytes(), measured);  // the reloaded file is those bytes

    // A cancelled Browse shows the current file's size again, but the
    // picture shown is still the one those bytes are.
    browseCancelled();
    EXPECT_EQ(dlg.GetDisplayBytes(), measured);
}

TEST_F(DisplayBytesTest, NoneBeforeAPictureAndKeptWithThePictureARefusalKeeps) {
    browse(dir.write("refused.bmp", {'B', 'M', 0}));
    EXPECT_FALSE(dlg.HasPreview());
    EXPECT_FALSE(dlg.GetDisplayBytes().has_value());
    const std::string opened = test::writeBmpPicture(dir, "photo.bmp", 8, 8);
    browse(opened);
    browse(dir.write("refused.bmp", {'B', 'M', 0}));
    EXPECT_TRUE(dlg.HasPreview());
    EXPECT_EQ(dlg.GetDisplayBytes(), int64_t(std::filesystem::file_size(opened)));
}

using WindowLanguageTest = test::DialogTest;

TEST_F(WindowLanguageTest, DialogsAreAskedForInTheWindowsLanguage) {
    platform.windowLanguage = Language::kEnglish;
    browse(test::writeBmpPicture(dir, "photo.bmp", 8, 8));
    save(dir.file("out"));
    ASSERT_EQ(platform.dialogsShown.size(), 2u);
    EXPECT_EQ(platform.dialogsShown[0].filter, openDialogFilter(Language::kEnglish));
    EXPECT_EQ(platform.dialogsShown[0].filter.rfind("Supported files(*.bmp,*.jpg", 0), 0u);
    EXPECT_EQ(platform.dialogsShown[1].filter, "JPEG files(*.jpg)|*.jpg||");
    EXPECT_EQ(platform.dialogsShown[1].title, "Save picture as");
    dlg.SetTargetWidth(0);
    dlg.OnConvert();
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"The height and width must be whole numbers greater than 0!"}));
}

}  // namespace
}  // namespace ombrel
