// The Windows window's Convert after the crop box was moved, and its Save:
// the file holds the very bytes ombrel-cli.exe writes for that box.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MainWindowDriver.h"
#include "ModalSteps.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "support/WindowsCommand.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

using test::MainWindowDriver;
using test::ModalSteps;

std::vector<char> bytesOf(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the save dialog with `path`, typed into its file name box.
void answerSaveDialog(HWND dialog, const std::string& path) {
    const std::wstring name = utf16FromUtf8(path);
    // The file name box: a combo box in Explorer's dialog, an edit box in
    // older ones.
    for (int id : {0x47C /* cmb13 */, 0x480 /* edt1 */}) SetDlgItemTextW(dialog, id, name.c_str());
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

TEST(ConvertCropBox, SavesTheBytesTheCommandLineMakesWithTheMovedBox) {
    const test::TempDir dir;
    const std::string photo = test::writeJpegPicture(dir, "photo.jpg", 640, 480);
    MainWindowDriver window(photo);
    ASSERT_TRUE(window.dialog().HasPreview());
    window.chooseCrop(true);
    window.key(window.frame(), VK_RIGHT, true);
    const int x = window.logic().CropViewNow()->box.left + 5, y = 60;
    window.drag(x, y, x - 3, y);
    const CropBox box = *window.dialog().GetCropBox();
    ASSERT_NE(box.left, 140) << "the box moved";

    window.click(res::kConvertButton);
    ASSERT_EQ(window.dialog().GetOutDib()->GetWidth(), 300);
    const std::string saved = dir.file("saved.jpg");
    {
        ModalSteps steps(ModalSteps::ofClass(L"#32770", window.window()),
                         [&](HWND dialog) { answerSaveDialog(dialog, saved); });
        window.click(res::kSaveButton);
        ASSERT_TRUE(steps.ran());
    }

    const std::string cli = dir.file("cli.jpg");
    const std::string crop = std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                             std::to_string(box.width) + "," + std::to_string(box.height);
    ASSERT_EQ(test::runWindowsCommand(OMBREL_CLI_PATH, {"-q", "--size", "300x400", "--crop", crop, "-o", cli, photo}, "",
                                      dir.path().u8string(), "", dir.file("out.txt"), dir.file("err.txt")),
              0);
    const std::vector<char> fromWindow = bytesOf(saved), fromCli = bytesOf(cli);
    ASSERT_FALSE(fromWindow.empty());
    EXPECT_TRUE(fromWindow == fromCli) << fromWindow.size() << " bytes from the window, " << fromCli.size()
                                       << " from ombrel-cli.exe";
}

}  // namespace
}  // namespace ombrel
