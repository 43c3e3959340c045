// The Windows window driven as a user drives it, by messages to its
// controls: open, the fit-a-form panel (presets, a KB range, its boxes'
// problems), the crop box moved in the preview, Convert, Save, the close question, the language, files dropped
// on it and named at the start, and what it remembers from one run to the
// next. What it saves is what ombrel-cli.exe writes with the same options.
// The rules themselves are tested once, without a window (tests/ui).

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "WindowDriver.h"
#include "platform/win32/Win32Platform.h"
#include "res/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "support/WindowsCommand.h"
#include "text/MessageText.h"
#include "ui/CompressDlg.h"
#include "ui/RememberedSettings.h"
#include "ui/WindowLogic.h"
#include "ui/win32/IniSettingsStore.h"
#include "workflow/JpegOutput.h"

namespace ombrel {
namespace {

using test::acknowledgeNextMessage;
using test::answerNextModal;
using test::chooseInNextFileDialog;
using test::FileDialogSeen;
using test::ModalWindow;
using test::TempDir;
using test::WindowDriver;

// What ombrel-cli.exe writes for `photo` with these options.
std::vector<uint8_t> cliBytes(const TempDir& dir, std::vector<std::string> options, const std::string& photo) {
    // Called again in the same test, this writes over the same output file, so the bytes are read
    // back at once and returned by value.
    const std::string out = dir.file("cli.jpg");
    options.insert(options.end(), {"-q", "-o", out, photo});
    const int status = test::runWindowsCommand(OMBREL_CLI_PATH, options, "", dir.path().u8string(), "",
                                               dir.file("cli.out"), dir.file("cli.err"));
    const std::vector<uint8_t> errors = test::readFileBytes(dir.file("cli.err"));
    // A failed run is noted but does not stop the helper: the command's own error text goes into
    // the failure message, and the comparison in the caller then fails as well.
    EXPECT_EQ(status, 0) << std::string(errors.begin(), errors.end());
    return test::readFileBytes(out);
}

CompressDialogWin32::Start inLanguage(Language language) {
    CompressDialogWin32::Start start;
    start.language = language;
    return start;
}

class Win32Window : public ::testing::Test {
protected:
    // Each test gets a new fixture and so a folder of its own. As a member it outlives the windows
    // and settings stores that a test body makes on its files.
    TempDir dir;
};

TEST_F(Win32Window, ShowsTheDialogAndThePanelInTemplateOrder) {
    WindowDriver w(inLanguage(Language::kChinese));
    // Every control of 102 and then of 104, with its identifier and text.
    std::vector<const res::ControlTemplate*> expected;
    // The additions follow the main dialog's controls, and the window must hold both as one run of
    // siblings in this order, which is also the order the Tab key follows.
    for (int id : {res::kMainDialog, res::kWindowAdditions})
        for (const res::ControlTemplate& c : *res::findDialogTemplate(id)) expected.push_back(&c);
    std::vector<HWND> shown;
    for (HWND c = GetWindow(w.window(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) shown.push_back(c);
    // This must stop the test when it fails: the loop below uses one index for both lists and
    // would run past the end of the shorter one.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        // A dialog identifier has 16 bits. An identifier of -1 in a template is therefore compared
        // as 65535, which the cast to uint16_t gives.
        EXPECT_EQ(GetDlgCtrlID(shown[i]), static_cast<int>(static_cast<uint16_t>(expected[i]->id))) << i;
        // Texts are compared for labels only, and not for the size label, whose text the program
        // writes as it runs.
        if (expected[i]->kind == res::ControlKind::Label && expected[i]->id != res::kSizeLabel) {
            EXPECT_EQ(WindowDriver::windowText(shown[i]), expected[i]->text) << i;
        }
    }
    EXPECT_EQ(WindowDriver::windowText(w.window()), "网上报名照片压缩－－Corvane");
    EXPECT_EQ(w.listItems(res::kPresetList),
              (std::vector<std::string>{"自定义", "一寸 295×413", "二寸 413×579", "小二寸 390×567"}));
    EXPECT_EQ(w.listChoice(res::kPresetList), 0);
    EXPECT_TRUE(w.checked(res::kStretchChoice));
    EXPECT_TRUE(w.checked(res::kSmoothChoice));
    EXPECT_EQ(w.text(res::kHeightBox), "400");
    EXPECT_EQ(w.text(res::kWidthBox), "300");
    // There is no picture to view yet. The next test finds the same button enabled once a file is
    // open.
    EXPECT_FALSE(IsWindowEnabled(w.control(res::kViewButton)));
    EXPECT_EQ(w.dialog().platform().tip(res::kPresetList), "");
    EXPECT_EQ(w.dialog().platform().tip(res::kBilinearChoice), "双线性：与原来的转换相同，每个点只取最近的 2×2 个像素");
    // Files dropped on it are taken.
    EXPECT_TRUE(GetWindowLongPtrW(w.window(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(Win32Window, OpensConvertsAndSavesTheDescribedWay) {
    WindowDriver w;
    const std::string photo = test::writeBmpPicture(dir, "photo.bmp", 64, 48);
    w.browse(photo);
    EXPECT_EQ(w.text(res::kPathBox), photo);
    EXPECT_TRUE(IsWindowEnabled(w.control(res::kViewButton)));
    // The height comes first here and the width second, so this asks for 30 wide by 40 high. That
    // is why the display is 30 wide and the command line gets 30x40.
    w.convertTo(40, 30);
    EXPECT_EQ(w.dialog().logic().dialog().GetDisplayDib().GetWidth(), 30);
    EXPECT_TRUE(w.dialog().logic().dialog().HasUnsavedResult());
    FileDialogSeen seen;
    const std::string saved = dir.file("plain.jpg");
    w.save(saved, &seen);
    // The described Save: its one choice, no name offered.
    EXPECT_EQ(seen.offeredName, "");
    EXPECT_EQ(seen.kinds, (std::vector<std::string>{"JPEG文件(*.jpg)"}));
    EXPECT_EQ(test::readFileBytes(saved), cliBytes(dir, {"--size", "30x40"}, photo));
}

TEST_F(Win32Window, APresetSetsSizeDensityAndCropAndSavesTheCommandLinesBytes) {
    WindowDriver w;
    // Noise has detail in every part, so a crop box that is off by a little shows in the saved
    // bytes, where a flat picture could hide it.
    const std::string photo = test::writeNoiseBmp(dir, "photo.bmp", 200, 160);
    w.browse(photo);
    // Sent to the list itself, the Down key moves the choice from 0, the custom entry, to 1, and
    // the panel has to follow as it does for a user.
    w.key(res::kPresetList, VK_DOWN);
    EXPECT_EQ(w.listChoice(res::kPresetList), 1);
    EXPECT_EQ(w.text(res::kWidthBox), "295");
    EXPECT_EQ(w.text(res::kHeightBox), "413");
    EXPECT_EQ(w.text(res::kDpiBox), "300");
    EXPECT_TRUE(w.checked(res::kCropChoice));
    // The list's tip: the chosen preset's printed size.
    EXPECT_EQ(w.dialog().platform().tip(res::kPresetList), "25×35 mm，300 dpi");
    const CCompressDlg& logic = w.dialog().logic().dialog();
    EXPECT_EQ(logic.GetTargetWidth(), 295);
    // Copied before Convert, so the command line below is given the box the panel had chosen when
    // the button was pressed.
    const CropBox box = *logic.GetCropBox();

    w.click(res::kConvertButton);
    FileDialogSeen seen;
    const std::string saved = dir.file("preset.jpg");
    w.save(saved, &seen);
    // A form's photo: a name of its own and both JPEG endings.
    EXPECT_EQ(seen.offeredName, "photo-form.jpg");
    EXPECT_EQ(seen.kinds, (std::vector<std::string>{"JPEG文件(*.jpg,*.jpeg)"}));
    // The command line takes the box as left, top, width, height, in pixels of the opened picture.
    const std::string crop = std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                             std::to_string(box.width) + "," + std::to_string(box.height);
    EXPECT_EQ(test::readFileBytes(saved),
              cliBytes(dir, {"--size", "295x413", "--dpi", "300", "--crop", crop}, photo));

    // Another size typed is no longer the preset.
    w.typeInto(res::kWidthBox, "300");
    EXPECT_EQ(w.listChoice(res::kPresetList), 0);
    EXPECT_EQ(w.dialog().logic().ReadPanel().preset, "");
}

TEST_F(Win32Window, ACropBoxMovedInThePreviewSavesTheCommandLinesBytesForThatBox) {
    CompressDialogWin32::Start start;
    // The file is opened by the window itself while the driver is being built, so no Browse is
    // needed before the crop choice is clicked.
    start.file = test::writeNoiseBmp(dir, "photo.bmp", 640, 480);
    WindowDriver w(start);
    w.click(res::kCropChoice);
    WindowLogic& window = w.dialog().logic();
    ASSERT_TRUE(window.CropViewShown());
    // Shift and an arrow key, then a drag of a few pixels back.
    WindowDriver::press(w.control(res::kPreviewFrame), VK_RIGHT, true);
    // Read after the key press, because the drag must begin inside the box where it now stands.
    // From 5 to 2 pixels past its left edge is 3 pixels to the left, with no move up or down.
    const PixelRect shown = window.CropViewNow()->box;
    w.drag(shown.left + 5, shown.top + 5, shown.left + 2, shown.top + 5);
    // This box is in pixels of the picture, while the one used for the drag is in pixels of the
    // preview frame. The command line needs the former.
    const CropBox box = *window.dialog().GetCropBox();
    // At 300 by 400 the largest crop of a 640 by 480 picture is 360 by 480, and centred it starts
    // at (640 - 360) / 2 = 140. Any other left edge means the box was moved.
    ASSERT_NE(box.left, 140) << "the box moved from the middle";

    w.click(res::kConvertButton);
    const std::string saved = dir.file("moved.jpg");
    w.save(saved);
    const std::string crop = std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                             std::to_string(box.width) + "," + std::to_string(box.height);
    // The driver was given a copy of `start`, so the file name can still be read from it here.
    EXPECT_EQ(test::readFileBytes(saved), cliBytes(dir, {"--size", "300x400", "--crop", crop}, start.file.value()));
}

TEST_F(Win32Window, AKbRangeGivesTheCommandLinesFileAndTheSizeLineSaysSo) {
    WindowDriver w;
    // The picture already has the default target size, 300 by 400, so the range is met by the
    // choice of JPEG quality.
    const std::string photo = test::writeNoiseBmp(dir, "noise.bmp", 300, 400);
    w.browse(photo);
    w.typeInto(res::kKbMinBox, "40");
    w.typeInto(res::kKbMaxBox, "60");
    w.click(res::kConvertButton);
    EXPECT_EQ(test::pendingModalAnswers(), 0u);
    const CCompressDlg& logic = w.dialog().logic().dialog();
    const int quality = logic.GetFittedQuality();
    ASSERT_GE(quality, 1);
    const int64_t bytes = *logic.GetDisplayBytes();
    // The exact bytes in the size label, and at length under the window.
    const std::string exact = groupedNumber(bytes);
    EXPECT_EQ(w.text(res::kSizeLabel), exact + " 字节");
    EXPECT_EQ(w.text(res::kFormSizeLine), renderMessage(formSizeText(bytes, 0, quality), Language::kChinese));
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // checks that the line begins with the exact byte count.
    EXPECT_EQ(w.text(res::kFormSizeLine).rfind(exact + " 字节（", 0), 0u) << w.text(res::kFormSizeLine);

    // The size lines are kept as messages: the other language writes them again.
    w.command(res::kEnglishCommand);
    EXPECT_EQ(w.text(res::kSizeLabel), exact + " bytes");
    EXPECT_EQ(w.text(res::kFormSizeLine), renderMessage(formSizeText(bytes, 0, quality), Language::kEnglish));

    const std::string saved = dir.file("fitted.jpg");
    w.save(saved);
    // The size shown before saving is a promise: the file on disk must have exactly that many
    // bytes.
    EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(std::filesystem::u8path(saved))), bytes);
    // Each end is held to its stricter reading of a KB: at least 40 × 1024 = 40960 bytes and at
    // most 60 × 1000 = 60000. Such a file is within 40 to 60 KB whether a KB is counted as 1000 or
    // 1024 bytes.
    EXPECT_GE(bytes, 40 * 1024);
    EXPECT_LE(bytes, 60 * 1000);
    EXPECT_EQ(test::readFileBytes(saved), cliBytes(dir, {"--size", "300x400", "--kb", "40-60"}, photo));
}

TEST_F(Win32Window, BoxesThatHoldNoSoundNumbersAreToldByName) {
    // The first three rows spoil one box each and leave the others empty, which is allowed. In the
    // last row both numbers are sound by themselves, but 50 is above 20.
    const struct {
        const char* kbMin;
        const char* kbMax;
        const char* dpi;
        const char* told;
    } cases[] = {
        {"abc", "", "", "文件大小最小值：“abc”不是大于 0 的整数（或者留空）！"},
        {"", "0", "", "文件大小最大值：“0”不是大于 0 的整数（或者留空）！"},
        {"", "", "-3", "DPI：“-3”不是大于 0 的整数（或者留空）！"},
        {"50", "20", "", "文件大小的最小值 50 KB 大于最大值 20 KB！"},
    };
    const std::string photo = test::writeBmpPicture(dir, "photo.bmp", 40, 30);
    for (const auto& c : cases) {
        // A new window for each row, so nothing typed for one row is left in the boxes for the
        // next.
        WindowDriver w;
        w.browse(photo);
        w.typeInto(res::kKbMinBox, c.kbMin);
        w.typeInto(res::kKbMaxBox, c.kbMax);
        w.typeInto(res::kDpiBox, c.dpi);
        std::string told;
        // The answer has to be waiting before the click, which returns only when the message box
        // has closed. If no message comes, `told` stays empty and the comparison fails.
        acknowledgeNextMessage(&told);
        w.click(res::kConvertButton);
        EXPECT_EQ(told, c.told);
        EXPECT_FALSE(w.dialog().logic().dialog().HasUnsavedResult()) << c.told;
    }
}

// The three answers of the question before closing with a converted
// picture not saved: the window stays, goes, or goes once it is saved.
TEST_F(Win32Window, TheCloseQuestionAsksBeforeAConvertedPictureIsLost) {
    const std::string photo = test::writeBmpPicture(dir, "photo.bmp", 40, 30);
    {
        WindowDriver w;
        w.close();
        EXPECT_TRUE(w.dialog().ended()) << "nothing to lose: no question";
    }
    WindowDriver w;
    w.browse(photo);
    w.convertTo(20, 10);
    std::string question;
    std::vector<std::string> buttons;
    // The texts are copied while the question is on screen, since its controls are gone once a
    // button has ended it.
    answerNextModal([&](const ModalWindow& box) {
        question = box.text();
        buttons = box.buttonTexts();
        // Cancel keeps the window and its unsaved picture, so the same window can be asked again
        // below.
        box.press(IDCANCEL);
    });
    w.close();
    EXPECT_EQ(test::pendingModalAnswers(), 0u);
    EXPECT_NE(question.find("转换后的图片还没有保存。关闭前要保存吗？"), std::string::npos) << question;
    EXPECT_EQ(buttons, (std::vector<std::string>{"保存", "不保存", "取消"}));
    EXPECT_FALSE(w.dialog().ended());

    // Save: the save dialog, then the window goes.
    const std::string saved = dir.file("on-close.jpg");
    // Two answers are queued in the order their windows appear: the question first, then the save
    // dialog that its Yes leads to.
    answerNextModal([](const ModalWindow& box) { box.press(IDYES); });
    chooseInNextFileDialog(saved);
    w.close();
    EXPECT_EQ(test::pendingModalAnswers(), 0u);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(saved)));
    EXPECT_TRUE(w.dialog().ended());

    WindowDriver discarding;
    discarding.browse(photo);
    discarding.convertTo(20, 10);
    // Only the question is answered. After No there must be no save dialog, as nothing is queued
    // to end one.
    answerNextModal([](const ModalWindow& box) { box.press(IDNO); });
    discarding.close();
    EXPECT_TRUE(discarding.dialog().ended());
}

TEST_F(Win32Window, TheLanguageMenuSwitchesEveryText) {
    WindowDriver w(inLanguage(Language::kChinese));
    // Typed before the switch, to show below that changing the language leaves the user's entries
    // alone.
    w.typeInto(res::kKbMaxBox, "50");
    w.command(res::kEnglishCommand);
    EXPECT_EQ(w.dialog().platform().language(), Language::kEnglish);
    EXPECT_EQ(WindowDriver::windowText(w.window()), "Registration Photo Compressor -- Corvane");
    std::vector<HWND> shown;
    for (HWND c = GetWindow(w.window(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) shown.push_back(c);
    size_t i = 0;
    // Controls are matched to the English templates by position, so these must list their controls
    // in the same order as the Chinese ones.
    for (int id : {res::kMainDialogEnglish, res::kWindowAdditionsEnglish})
        for (const res::ControlTemplate& c : *res::findDialogTemplate(id)) {
            const HWND control = shown.at(i++);
            // Boxes and lists hold entries rather than a caption, and the size label is written by
            // the program, so the template's text is no measure for them.
            if (c.kind == res::ControlKind::EditBox || c.kind == res::ControlKind::ComboBox ||
                c.kind == res::ControlKind::Frame || c.id == res::kSizeLabel)
                continue;
            EXPECT_EQ(WindowDriver::windowText(control), c.text) << i;
        }
    EXPECT_EQ(w.listItems(res::kPresetList),
              (std::vector<std::string>{"Custom", "1 inch 295×413", "2 inch 413×579", "small 2 inch 390×567"}));
    EXPECT_EQ(w.dialog().platform().tip(res::kBilinearChoice),
              "Bilinear: as the original conversion, each pixel taken from the nearest 2×2");
    // What was typed stays.
    EXPECT_EQ(w.text(res::kKbMaxBox), "50");
    // The next message speaks it too.
    std::string told;
    // Queued before the typing, because the height box complains as soon as its text changes. The
    // KB and DPI boxes are checked at Convert instead.
    acknowledgeNextMessage(&told);
    w.typeInto(res::kHeightBox, "x");
    EXPECT_EQ(told, "Please enter an integer.");

    w.command(res::kChineseCommand);
    EXPECT_EQ(WindowDriver::windowText(w.window()), "网上报名照片压缩－－Corvane");
    EXPECT_EQ(w.text(res::kConvertButton), "转换");
    EXPECT_EQ(w.listItems(res::kPresetList).at(1), "一寸 295×413");
}

TEST_F(Win32Window, AFileDroppedOrNamedAtTheStartOpensAsIfBrowsed) {
    const std::string first = test::writeBmpPicture(dir, "first.bmp", 40, 30);
    const std::string second = test::writeBmpPicture(dir, "second.bmp", 20, 10);
    {
        WindowDriver w;
        // The two pictures differ in width, 40 and 20, so the display below tells which of them
        // was opened.
        w.drop({first, second});  // several at once: the first
        EXPECT_EQ(w.text(res::kPathBox), first);
        EXPECT_EQ(w.dialog().logic().dialog().GetDisplayDib().GetWidth(), 40);
        // The folder of a dropped file becomes the file dialogs' folder. It is kept without a
        // separator at its end, hence the one added here.
        EXPECT_EQ(w.dialog().platform().dialogFolder() + "\\first.bmp", first);
    }
    CompressDialogWin32::Start start;
    start.file = second;
    WindowDriver w(start);
    EXPECT_EQ(w.text(res::kPathBox), second);
    EXPECT_EQ(w.dialog().logic().dialog().GetDisplayDib().GetWidth(), 20);
}

TEST_F(Win32Window, RemembersItsSettingsFromOneRunToTheNext) {
    const std::string file = dir.file("Ombrel\\settings.ini");
    const std::string photo = test::writeBmpPicture(dir, "photo.bmp", 20, 20);
    {
        // Declared before the driver and so destroyed after it: the window holds only a pointer to
        // this store.
        IniSettingsStore settings(file);
        CompressDialogWin32::Start start = inLanguage(Language::kChinese);
        start.settings = &settings;
        WindowDriver w(start);
        // Dropped: no file dialog remembers the folder on its own.
        w.drop({photo});
        // The preset comes before the other entries and no size is typed after it, since that
        // would turn the choice back to custom.
        w.key(res::kPresetList, VK_DOWN);  // 1 inch: 295 by 413, 300 DPI, crop
        w.typeInto(res::kKbMinBox, "20");
        w.typeInto(res::kKbMaxBox, "50");
        w.click(res::kBilinearChoice);
        w.command(res::kEnglishCommand);
        // Nothing was converted, so closing asks no question and no answer is queued.
        w.close();
        ASSERT_TRUE(w.dialog().ended());
        ASSERT_TRUE(settings.save());
    }
    // The next run starts elsewhere: the folder comes from the settings.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    // A second store on the same path, so what the window finds now has come from the file and not
    // from the first store's memory.
    IniSettingsStore settings(file);
    CompressDialogWin32::Start start;
    start.language = startLanguage(settings);
    start.settings = &settings;
    WindowDriver w(start);
    EXPECT_EQ(w.dialog().platform().language(), Language::kEnglish);
    EXPECT_EQ(w.text(res::kConvertButton), "Convert");
    EXPECT_EQ(w.text(res::kHeightBox), "413");
    EXPECT_EQ(w.text(res::kWidthBox), "295");
    EXPECT_EQ(w.listChoice(res::kPresetList), 1);
    EXPECT_EQ(w.text(res::kKbMinBox), "20");
    EXPECT_EQ(w.text(res::kKbMaxBox), "50");
    EXPECT_EQ(w.text(res::kDpiBox), "300");
    EXPECT_TRUE(w.checked(res::kCropChoice));
    EXPECT_TRUE(w.checked(res::kBilinearChoice));
    EXPECT_EQ(w.dialog().platform().dialogFolder(), dir.path().u8string());
    // The open dialog starts there.
    FileDialogSeen seen;
    // Cancelled, because only the folder the dialog opens in is of interest. The empty queue below
    // proves that the dialog did show.
    test::cancelNextFileDialog(&seen);
    w.click(res::kBrowseButton);
    EXPECT_EQ(test::pendingModalAnswers(), 0u);
    EXPECT_EQ(seen.folder, dir.path().u8string());
}

}  // namespace
}  // namespace ombrel
