// A form's photo is made from the opened photo at every Convert, also after
// a Save, whose reload does not replace it then; its Save dialog proposes a
// name and both JPEG endings. The panel at its defaults keeps the described
// rule: Convert starts from the previous result, and Save's dialog and
// reload are as they were.

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "support/PictureFiles.h"

namespace ombrel {
namespace {

class FormSaveTest : public test::DialogTest {
protected:
    void SetUp() override {
        photo = test::writeJpegPicture(dir, "photo.jpg", 640, 480);
        browse(photo);
        ASSERT_TRUE(dlg.HasPreview());
    }
    void convertTo(int32_t width, int32_t height, FitMode fit) {
        FormFit form;
        form.dotsPerInch = 300;
        form.fit = fit;
        dlg.SetFormFit(form);
        dlg.SetTargetWidth(width);
        dlg.SetTargetHeight(height);
        dlg.OnConvert();
    }
    std::string photo;
};

TEST_F(FormSaveTest, EveryConvertStartsFromTheOpenedPhotoAlsoAfterASave) {
    for (FitMode fit : {FitMode::kStretch, FitMode::kCrop}) {
        // The second size straight from the photo ...
        convertTo(413, 579, fit);
        save(dir.file("direct.jpg"));
        const std::vector<uint8_t> direct = test::readFileBytes(dir.file("direct.jpg"));
        // ... and after another size was made and saved.
        convertTo(295, 413, fit);
        save(dir.file("first.jpg"));
        EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 640) << "the saved photo did not replace the opened one";
        EXPECT_EQ(dlg.GetPath(), photo);
        EXPECT_EQ(dlg.GetPathText(), photo);
        EXPECT_FALSE(dlg.HasUnsavedResult());
        convertTo(413, 579, fit);
        save(dir.file("second.jpg"));
        EXPECT_EQ(test::readFileBytes(dir.file("second.jpg")), direct);
    }
}

TEST_F(FormSaveTest, TheSaveDialogProposesANameAndBothEndings) {
    convertTo(295, 413, FitMode::kCrop);
    save(dir.file("out.jpg"));
    ASSERT_FALSE(platform.dialogsShown.empty());
    const FileDialogSettings& shown = platform.dialogsShown.back();
    EXPECT_EQ(shown.suggestedName, "photo-form.jpg");
    EXPECT_EQ(shown.filter, "JPEG文件(*.jpg,*.jpeg)|*.jpg;*.jpeg||");
}

TEST_F(FormSaveTest, AtItsDefaultsThePanelLeavesTheDescribedRule) {
    dlg.SetTargetWidth(320);
    dlg.SetTargetHeight(240);
    dlg.OnConvert();
    save(dir.file("plain.jpg"));
    const FileDialogSettings& shown = platform.dialogsShown.back();
    EXPECT_EQ(shown.suggestedName, "");
    EXPECT_EQ(shown.filter, "JPEG文件(*.jpg)|*.jpg||");
    // The saved file is the current one now, and the next Convert starts
    // from it.
    EXPECT_EQ(dlg.GetPath(), dir.file("plain.jpg"));
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 320);
    EXPECT_EQ(dlg.GetWorkDib()->GetWidth(), 320);
}

TEST(FormJpegName, IsTheOpenedFilesStemWithFormJpg) {
    EXPECT_EQ(CCompressDlg::formJpegName("/home/u/photos/me.png"), "me-form.jpg");
    EXPECT_EQ(CCompressDlg::formJpegName("/home/u/photos/my.best.jpeg"), "my.best-form.jpg");
    EXPECT_EQ(CCompressDlg::formJpegName("/home/u/.hidden"), ".hidden-form.jpg");
    EXPECT_EQ(CCompressDlg::formJpegName(""), "photo-form.jpg");
}

}  // namespace
}  // namespace ombrel
