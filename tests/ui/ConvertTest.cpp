/*
 * Drives the dialog's conversion: a test writes a picture into `dir`, browses to it, sets a target
 * size and calls OnConvert. It then looks at the source, work, output and display pictures, and at
 * the messages, previews, refreshes and deleted files that `platform` recorded. Expected size
 * texts come from saving the same picture separately. Several tests watch the scratch file used
 * for measuring: it must be gone afterwards, and whatever already bears its name must be left
 * alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "DialogFixture.h"
#include "resample/ImageResizer.h"
#include "support/FileReads.h"
#include "support/TempDir.h"
#include "ui/DialogSettings.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

using ConvertTest = test::DialogTest;

// The sizes are compared before the bytes, so memcmp runs only when both pictures hold the same
// number of them.
bool samePixels(const CDib& a, const CDib& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           a.GetBitCount() == b.GetBitCount() && a.GetPixelBytes() == b.GetPixelBytes() &&
           std::memcmp(a.GetPixels(), b.GetPixels(), size_t(a.GetPixelBytes())) == 0;
}

// The size text a JPEG of this picture gets, written the way Save writes it.
std::string sizeTextOfJpeg(const CDib& picture) {
    // The JPEG goes into a directory of its own, so it cannot upset the tests that count the
    // entries of `dir`.
    test::TempDir own;
    CDib copy;
    copy.CopyFrom(&picture);
    const std::string path = own.file("expected.jpg");
    // This text is no size, so a failed save makes the caller's comparison fail.
    if (!saveJpeg(copy, path).ok()) return "not saved";
    return CCompressDlg::FormatSizeText(int64_t(std::filesystem::file_size(path)));
}

TEST_F(ConvertTest, DoesNothingWithoutAPicture) {
    // The first call comes before any file was chosen, the second after one was refused.
    dlg.OnConvert();
    browse(dir.write("bad.bmp", std::vector<uint8_t>(64, 0)));
    // Browsing to the bad file has effects of its own; clearing the messages and counting the
    // refreshes here leaves only those of the convert to be seen.
    platform.messages.clear();
    const size_t refreshes = platform.refreshes.size();
    dlg.OnConvert();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.previewsDrawn.empty());
    EXPECT_EQ(platform.refreshes.size(), refreshes);
    EXPECT_FALSE(std::filesystem::exists(dir.file(kScratchFileName)));
}

TEST_F(ConvertTest, ResamplesShowsAndMeasuresTheResult) {
    // No target is set in this test, so the dialog's initial 300 by 400 applies and the 160 by 120
    // picture is stretched to it.
    const std::string path = test::writeBmpPicture(dir, "photo.bmp", 160, 120);
    browse(path);
    const std::string openedSize = dlg.GetSizeText();
    dlg.OnConvert();

    for (const CDib* picture : {dlg.GetWorkDib(), dlg.GetOutDib(), &dlg.GetDisplayDib()}) {
        EXPECT_EQ(picture->GetWidth(), 300);
        EXPECT_EQ(picture->GetHeight(), 400);
    }
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 160);
    EXPECT_TRUE(samePixels(*dlg.GetWorkDib(), dlg.GetDisplayDib()));

    // Stops the test here if nothing was drawn, since the next line reads the first element.
    ASSERT_EQ(platform.previewsDrawn.size(), 1u);
    const PreviewGeometry g = platform.previewsDrawn[0];
    EXPECT_EQ(g.displayWidth, 300);
    EXPECT_EQ(g.displayHeight, 400);
    // Half the difference between frame and picture, plus one: (120 - 300) / 2 + 1 = -89, and
    // below (160 - 400) / 2 + 1 = -119. Negative offsets mean the picture is larger than the
    // frame.
    EXPECT_EQ(g.offsetX, -89);   // frame 120
    EXPECT_EQ(g.offsetY, -119);  // frame 160

    EXPECT_EQ(dlg.GetSizeText(), sizeTextOfJpeg(*dlg.GetOutDib()));
    EXPECT_NE(dlg.GetSizeText(), openedSize);
    EXPECT_EQ(platform.refreshes.back().sizeText, dlg.GetSizeText());
    EXPECT_EQ(platform.refreshes.back().targetHeight, 400);
    EXPECT_EQ(platform.refreshes.back().targetWidth, 300);

    // The scratch file was the one in the current directory, and it is gone.
    ASSERT_EQ(platform.deletedFiles, (std::vector<std::string>{kScratchFileName}));
    EXPECT_FALSE(std::filesystem::exists(dir.file(kScratchFileName)));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertTest, SecondConvertStartsFromTheFirstResult) {
    const std::string path = test::writeBmpPicture(dir, "photo.bmp", 60, 80);
    browse(path);
    dlg.SetTargetWidth(37);
    dlg.SetTargetHeight(53);
    dlg.OnConvert();
    dlg.SetTargetWidth(15);
    dlg.SetTargetHeight(20);
    dlg.OnConvert();

    // The expected picture takes the same two steps from the file, 37 by 53 and then 15 by 20,
    // each resampling the result before it.
    CDib expected;
    test::readBmpFile(expected, path);
    CImageResizer resizer;
    resizer.Resample(expected, 37, 53, 2);
    resizer.Resample(expected, 15, 20, 2);
    EXPECT_TRUE(samePixels(*dlg.GetWorkDib(), expected));
    EXPECT_TRUE(samePixels(*dlg.GetOutDib(), expected));
    EXPECT_EQ(dlg.GetSourceDib().GetWidth(), 60);

    // One step straight to 15 by 20 must give other pixels; otherwise the comparison above could
    // not tell which picture the second convert began from.
    CDib direct;
    test::readBmpFile(direct, path);
    resizer.Resample(direct, 15, 20, 2);
    EXPECT_FALSE(samePixels(*dlg.GetWorkDib(), direct));
}

TEST_F(ConvertTest, RefusesATargetBelowOnePixel) {
    browse(test::writeBmpPicture(dir, "photo.bmp", 6, 4));
    const std::string size = dlg.GetSizeText();
    // Height comes first: {400, 0} is a good height with a width of nothing. One bad side is
    // enough for a refusal, and both bad still give one message.
    const struct {
        int32_t height, width;
    } cases[] = {{0, 300}, {400, 0}, {-5, 300}, {400, -1}, {0, 0}};
    for (const auto& c : cases) {
        dlg.SetTargetHeight(c.height);
        dlg.SetTargetWidth(c.width);
        platform.messages.clear();
        dlg.OnConvert();
        EXPECT_EQ(platform.messages, (std::vector<std::string>{"图像高度和宽度必须是大于0的整数!"}));
        // A width still at 6 shows that the refusal came before the pictures were changed.
        EXPECT_EQ(dlg.GetWorkDib()->GetWidth(), 6);
        EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 6);
        EXPECT_EQ(dlg.GetSizeText(), size);
        EXPECT_TRUE(platform.previewsDrawn.empty());
    }
    // A one-pixel target is a size like any other.
    dlg.SetTargetHeight(1);
    dlg.SetTargetWidth(1);
    dlg.OnConvert();
    EXPECT_EQ(dlg.GetWorkDib()->GetWidth(), 1);
    EXPECT_EQ(dlg.GetWorkDib()->GetHeight(), 1);
}

// No memory would be enough for a block above the cap: said so with the
// size and the limit, not as a failed allocation.
TEST_F(ConvertTest, SizeAboveTheBlockCapIsToldAsTooLargeAndChangesNothing) {
    browse(test::writeBmpPicture(dir, "photo.bmp", 6, 4));
    const std::string size = dlg.GetSizeText();
    // At three bytes a pixel this needs 100000 x 100000 x 3 = 30,000,000,000 bytes, about 27.94
    // GiB, which the message rounds up to 28.
    dlg.SetTargetHeight(100000);
    dlg.SetTargetWidth(100000);
    dlg.OnConvert();
    EXPECT_EQ(platform.messages,
              (std::vector<std::string>{"尺寸 100000 \u00d7 100000 太大：需要 28 GiB，上限为 1 GiB。"}));
    EXPECT_EQ(dlg.GetWorkDib()->GetWidth(), 6);
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 6);
    EXPECT_EQ(dlg.GetSizeText(), size);
    EXPECT_TRUE(platform.previewsDrawn.empty());
}

TEST_F(ConvertTest, PalettePictureKeepsItsDepth) {
    // The last argument is the depth: 8 bits a pixel, which the result must still have.
    browse(test::writeBmpPicture(dir, "palette.bmp", 12, 9, 8));
    dlg.SetTargetWidth(5);
    dlg.SetTargetHeight(7);
    dlg.OnConvert();
    EXPECT_EQ(dlg.GetDisplayDib().GetBitCount(), 8);
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 5);
    EXPECT_EQ(dlg.GetSizeText(), sizeTextOfJpeg(dlg.GetDisplayDib()));
}

// The resampler leaves a 16-bit picture as it is; the dialog hands it over as
// 24 bits so that the result has the size asked for.
TEST_F(ConvertTest, SixteenBitPictureIsResampledToo) {
    browse(test::writeBmpPicture(dir, "hicolor.bmp", 10, 10, 16));
    dlg.SetTargetWidth(4);
    dlg.SetTargetHeight(3);
    dlg.OnConvert();
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 4);
    EXPECT_EQ(dlg.GetDisplayDib().GetHeight(), 3);
    EXPECT_EQ(dlg.GetDisplayDib().GetBitCount(), 24);
    // The picture as opened keeps its 16 bits; the change to 24 must not reach it.
    EXPECT_EQ(dlg.GetSourceDib().GetBitCount(), 16);
}

TEST_F(ConvertTest, ExistingScratchNameIsNeverTouched) {
    const std::vector<uint8_t> users = {'m', 'i', 'n', 'e'};
    // The user's file has to be there before the convert, so that the measure finds its usual name
    // taken.
    dir.write(kScratchFileName, users);
    browse(test::writeBmpPicture(dir, "photo.bmp", 30, 20));
    dlg.OnConvert();

    EXPECT_EQ(test::readFileBytes(dir.file(kScratchFileName)), users);
    ASSERT_EQ(platform.deletedFiles.size(), 1u);
    const std::string used = platform.deletedFiles[0];
    // The one file deleted bore another name, so it was not the user's.
    EXPECT_NE(used, kScratchFileName);
    EXPECT_FALSE(std::filesystem::exists(used));
    EXPECT_EQ(dlg.GetSizeText(), sizeTextOfJpeg(*dlg.GetOutDib()));
    // Nothing else was left in the folder.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // the user's file and the picture
}

// Whoever can write the picture's folder may have put a link at the scratch
// name: the measure neither follows it nor removes it.
TEST_F(ConvertTest, ScratchNameThatIsALinkCannotRedirectTheMeasure) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links are a POSIX matter; files_tests covers Windows names";
#endif
    const std::vector<uint8_t> victims = {'k', 'e', 'e', 'p'};
    const std::string victim = dir.write("victim.jpg", victims);
    // Writing through this link would overwrite the victim, and deleting the name would remove the
    // link; the checks below look for both.
    std::filesystem::create_symlink(victim, dir.file(kScratchFileName));
    browse(test::writeBmpPicture(dir, "photo.bmp", 30, 20));
    dlg.OnConvert();

    EXPECT_EQ(test::readFileBytes(victim), victims);
    // is_symlink looks at the link itself, where exists would follow it to the victim.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(kScratchFileName)));
    ASSERT_EQ(platform.deletedFiles.size(), 1u);
    EXPECT_NE(platform.deletedFiles[0], kScratchFileName);
    EXPECT_FALSE(std::filesystem::exists(platform.deletedFiles[0]));
    EXPECT_EQ(dlg.GetSizeText(), sizeTextOfJpeg(*dlg.GetOutDib()));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertTest, CurrentDirectoryThatCannotTakeAFileIsNotNeeded) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not remove a folder that is a process's current directory";
#endif
    browse(test::writeBmpPicture(dir, "photo.bmp", 30, 20));
    // The folder the dialog left us in disappears under us.
    {
        // Its destructor removes the folder at the closing brace while the process still stands in
        // it, so a file with a relative name can no longer be made there.
        test::TempDir doomed;
        std::filesystem::current_path(doomed.path());
    }

    dlg.OnConvert();
    ASSERT_EQ(platform.deletedFiles.size(), 1u);
    // The measure had to use a name other than the plain relative one, and still clean up after
    // itself.
    EXPECT_NE(platform.deletedFiles[0], kScratchFileName);
    EXPECT_FALSE(std::filesystem::exists(platform.deletedFiles[0]));
    EXPECT_EQ(dlg.GetSizeText(), sizeTextOfJpeg(*dlg.GetOutDib()));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertTest, FailedMeasurementKeepsTheSizeTextAndLeavesNoFile) {
    // A refused file leaves an output picture the writer cannot store.
    browse(dir.write("bad.bmp", std::vector<uint8_t>(2500, 'Q')));
    platform.messages.clear();
    // Called directly, because OnConvert does nothing after a refused file and would not get as
    // far as measuring.
    dlg.MeasureJpegSize();

    EXPECT_EQ(platform.messages, (std::vector<std::string>{"Error storing JPEG file"}));
    // The text shown for the refused file's 2500 bytes stays as it was.
    EXPECT_EQ(dlg.GetSizeText(), "3 kb");
    EXPECT_FALSE(std::filesystem::exists(dir.file(kScratchFileName)));
    // The failed save is cleaned up as well: one file was deleted, and the count below finds only
    // bad.bmp.
    ASSERT_EQ(platform.deletedFiles.size(), 1u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ConvertTest, CancelledBrowseAfterConvertShowsTheFilesSizeAgain) {
    const std::string path = test::writeBmpPicture(dir, "photo.bmp", 200, 150);
    browse(path);
    const std::string fileSize = dlg.GetSizeText();
    dlg.SetTargetWidth(20);
    dlg.SetTargetHeight(20);
    dlg.OnConvert();
    // If both texts were equal, the check after the cancelled browse would pass without showing
    // anything.
    ASSERT_NE(dlg.GetSizeText(), fileSize);
    browseCancelled();
    // Cancelling brings back the size text of the file, though the picture on display is still the
    // converted one.
    EXPECT_EQ(dlg.GetSizeText(), fileSize);
    EXPECT_EQ(dlg.GetDisplayDib().GetWidth(), 20);  // the converted picture stays
}

}  // namespace
}  // namespace ombrel
