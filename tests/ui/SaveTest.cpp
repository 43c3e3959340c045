#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "DialogFixture.h"
#include "support/FileReads.h"
#include "ui/DialogSettings.h"

namespace ombrel {
namespace {

using SaveTest = test::DialogTest;

TEST_F(SaveTest, BeforeAnyOpenTellsTheUserAndWritesNothing) {
    save(dir.file("photo"));
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"请先打开一幅图片!"}));
    EXPECT_TRUE(platform.dialogsShown.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("photo.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("photo")));
}

TEST_F(SaveTest, NameWithoutExtensionGetsJpgAndBecomesTheCurrentFile) {
    const std::string opened = test::writeBmpPicture(dir, "photo.bmp", 64, 48);
    browse(opened);
    dlg.OnConvert();
    const std::string measured = dlg.GetSizeText();

    test::TempDir elsewhere;
    save((elsewhere.path() / "result").string());
    const std::string saved = (elsewhere.path() / "result.jpg").string();

    ASSERT_EQ(platform.dialogsShown.size(), 2u);
    const FileDialogSettings& asked = platform.dialogsShown[1];
    EXPECT_EQ(asked.filter, "JPEG文件(*.jpg)|*.jpg||");
    EXPECT_EQ(asked.title, "图片另存为");
    EXPECT_EQ(asked.defaultExtension, "jpg");
    EXPECT_TRUE(asked.overwritePrompt);

    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(CCompressDlg::FormatSizeText(std::filesystem::file_size(saved)), measured);
    EXPECT_EQ(dlg.GetPath(), saved);
    EXPECT_EQ(dlg.GetExt(), "JPG");
    EXPECT_EQ(dlg.GetPathText(), opened);  // the path box keeps the file chosen with Browse
    EXPECT_EQ(dlg.GetSizeText(), measured);
    EXPECT_TRUE(dlg.HasPreview());
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 300);
    EXPECT_EQ(dlg.GetSourceDib().GetHeight(), 400);
    EXPECT_EQ(platform.refreshes.back().pathText, opened);
    EXPECT_TRUE(platform.messages.empty());

    // A cancelled Browse now shows the size of the saved file, the current one.
    browseCancelled();
    EXPECT_EQ(dlg.GetSizeText(), CCompressDlg::FormatSizeText(std::filesystem::file_size(saved)));
}

TEST_F(SaveTest, ConvertAfterSaveStartsFromTheDecodedSavedFile) {
    browse(test::writeBmpPicture(dir, "photo.bmp", 40, 30));
    dlg.SetTargetWidth(20);
    dlg.SetTargetHeight(16);
    dlg.OnConvert();
    const std::string saved = dir.file("saved.jpg");
    save(saved);

    CDib decoded;
    test::readJpegFile(decoded, saved);
    ASSERT_TRUE(decoded.IsValid());
    ASSERT_EQ(dlg.GetWorkDib()->GetPixelBytes(), decoded.GetPixelBytes());
    EXPECT_EQ(std::memcmp(dlg.GetWorkDib()->GetPixels(), decoded.GetPixels(), size_t(decoded.GetPixelBytes())), 0);

    dlg.SetTargetWidth(10);
    dlg.SetTargetHeight(8);
    dlg.OnConvert();
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 10);
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 20);  // the reloaded file
}

TEST_F(SaveTest, BeforeConvertWritesTheOpenedPictureAtItsSize) {
    browse(test::writeJpegPicture(dir, "in.jpg", 33, 17));
    save(dir.file("out.jpeg"));
    CDib back;
    test::readJpegFile(back, dir.file("out.jpeg"));
    EXPECT_TRUE(back.IsValid());
    EXPECT_EQ(back.GetWidth(), 33);
    EXPECT_EQ(back.GetHeight(), 17);
    EXPECT_EQ(dlg.GetExt(), "JPEG");
    EXPECT_TRUE(dlg.HasPreview());
}

// Only JPEG is written: JPEG bytes under photo.bmp or copy.png would pass
// for a picture they are not. Nothing is written, and the window keeps its
// picture and its current file.
TEST_F(SaveTest, NameOfAnotherKindIsRefusedAndNothingWritten) {
    const std::string opened = test::writeBmpPicture(dir, "photo.bmp", 16, 16);
    browse(opened);
    dlg.OnConvert();
    const CDib* output = dlg.GetOutDib();
    for (const char* name : {"copy.bmp", "copy.png", "copy.PNG", "copy.jpg.webp"}) {
        platform.messages.clear();
        save(dir.file(name));
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
        EXPECT_EQ(platform.messages, (std::vector<std::string>{"未保存：" + dir.file(name) +
                                                               "\n只能保存 JPEG 文件，请用以 .jpg 或 .jpeg 结尾的文件名，不要用其他图片格式的扩展名。"}))
            << name;
        EXPECT_EQ(dlg.GetOutDib(), output) << name;
        EXPECT_TRUE(dlg.HasPreview()) << name;
        EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 300) << name;
        EXPECT_EQ(dlg.GetPath(), opened) << name;
        EXPECT_EQ(dlg.GetExt(), "BMP") << name;
    }
    // Either JPEG extension in any case is written, and so is a name whose
    // extension is that of no kind of picture.
    for (const char* name : {"copy.JPEG", "copy.final"}) {
        platform.messages.clear();
        save(dir.file(name));
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
        EXPECT_TRUE(platform.messages.empty()) << name;
    }
}

// After an Open that its reader refused there is no picture to write: Save
// says so, as before any Open, shows no dialog and leaves an existing file
// of the name it would have been given alone.
class SaveAfterRefusedOpenTest : public test::DialogTest {
protected:
    void refuseThenSave(const std::string& refused) {
        const std::string older = test::writeJpegPicture(dir, "older.jpg", 50, 20);
        const std::vector<uint8_t> olderBytes = test::readFileBytes(older);
        browse(test::writeBmpPicture(dir, "photo.bmp", 16, 16));
        browse(refused);
        ASSERT_FALSE(dlg.HasPreview());
        platform.messages.clear();
        const size_t dialogs = platform.dialogsShown.size();
        save(older);
        EXPECT_EQ(platform.messages, (std::vector<std::string>{"请先打开一幅图片!"}));
        EXPECT_EQ(platform.dialogsShown.size(), dialogs);
        EXPECT_EQ(test::readFileBytes(older), olderBytes);
        EXPECT_FALSE(dlg.HasPreview());
        EXPECT_EQ(dlg.GetPath(), refused);
    }
};

TEST_F(SaveAfterRefusedOpenTest, NotABitmap) { refuseThenSave(dir.write("refused.bmp", std::vector<uint8_t>(100, 'Q'))); }

// A .jpg name its reader refuses is told once, naming it, and the window
// keeps the picture it showed: Save writes that one.
TEST_F(SaveTest, AfterARefusedJpegNameTheShownPictureIsSaved) {
    const std::string photo = test::writeBmpPicture(dir, "photo.bmp", 16, 16);
    browse(photo);
    const std::string refused = dir.write("refused.jpg", {'n', 'o'});
    browse(refused);
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"无法打开文件：" + refused + "\n读取文件头失败!"}));
    ASSERT_TRUE(dlg.HasPreview());
    EXPECT_EQ(dlg.GetPath(), photo);
    EXPECT_EQ(dlg.GetPathText(), photo);
    save(dir.file("kept.jpg"));
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 16);
    EXPECT_TRUE(std::filesystem::exists(dir.file("kept.jpg")));
}

TEST_F(SaveTest, FailedWriteIsReportedAndTheReloadReportsTheMissingFile) {
    browse(test::writeBmpPicture(dir, "photo.bmp", 16, 16));
    const std::string target = dir.file("no/such/folder/out.jpg");
    save(target);
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"Error storing JPEG file", "读取文件头失败!",
                                                           "读取文件头失败!"}));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(dlg.GetPath(), target);
    EXPECT_FALSE(dlg.HasPreview());
}

TEST_F(SaveTest, FailedWriteOverAnOlderFileShowsThatFileAtItsOwnSize) {
    // A picture wider than a JPEG can be is not written and leaves the older
    // file at the chosen name alone; the reload then shows that file, which
    // need not have the size the preview was last laid out for.
    const std::string older = test::writeJpegPicture(dir, "older.jpg", 50, 20);
    browse(test::writeBmpPicture(dir, "wide.bmp", 70000, 1));
    ASSERT_TRUE(dlg.HasPreview());
    save(older);
    EXPECT_EQ(platform.messages, (std::vector<std::string>{"Error storing JPEG file"}));

    ASSERT_TRUE(dlg.HasPreview());
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 50);
    const PreviewGeometry geometry = dlg.GetPreviewGeometry();
    EXPECT_EQ(geometry.displayWidth, 50);
    EXPECT_EQ(geometry.displayHeight, 20);
    EXPECT_EQ(geometry.offsetX, CCompressDlg::CentreOffset(geometry.frameWidth, 50));
    EXPECT_EQ(geometry.offsetY, CCompressDlg::CentreOffset(geometry.frameHeight, 20));
}

TEST_F(SaveTest, CancelChangesNothing) {
    const std::string opened = test::writeBmpPicture(dir, "photo.bmp", 16, 16);
    browse(opened);
    const size_t refreshes = platform.refreshes.size();
    platform.queueCancel();
    dlg.OnSave();
    EXPECT_EQ(dlg.GetPath(), opened);
    EXPECT_EQ(platform.refreshes.size(), refreshes);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace ombrel
