#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ExercisePicture.h"
#include "FuzzCases.h"
#include "FuzzCheck.h"
#include "ScratchFiles.h"
#include "platform/ScriptedPlatform.h"
#include "ui/CompressDlg.h"

namespace ombrel::fuzz {
namespace {

struct TargetSize {
    int32_t width;
    int32_t height;
};

// What a user may type: the form's size most often, then small, odd,
// refused and enormous sizes. The enormous ones exceed the pixel-block cap
// at every depth: 65536 x 65536 fits it at 1 bit (512 MiB), and filling four
// billion pixels under the sanitizers outlasts the fuzzer's time limit
// without finding anything; large conversions that fit have their own tests.
TargetSize typedSize(uint32_t seed) {
    static const TargetSize sizes[] = {
        {300, 400}, {300, 400}, {300, 400}, {1, 1},    {4100, 3},
        {0, 5},     {-1, 400},  {200000, 200000},     {INT32_MAX, INT32_MAX},
    };
    return sizes[seed % (sizeof sizes / sizeof sizes[0])];
}

void checkDialog(const CCompressDlg& dialog, const ScriptedPlatform& platform) {
    FUZZ_CHECK(platform.busyDepth == 0);
    if (!dialog.HasPreview()) return;
    const PreviewGeometry g = dialog.GetPreviewGeometry();
    FUZZ_CHECK(g.displayWidth == dialog.GetDisplayDib().GetWidth());
    FUZZ_CHECK(g.displayHeight == dialog.GetDisplayDib().GetHeight());
}

// Open, Convert, Save, Convert again on the reloaded file.
void runSession(CCompressDlg& dialog, ScriptedPlatform& platform, const std::string& input,
                const TargetSize& size) {
    platform.queueChoice(input);
    dialog.OnBrowse();
    checkDialog(dialog, platform);
    dialog.SetTargetWidth(size.width);
    dialog.SetTargetHeight(size.height);
    dialog.OnConvert();
    checkDialog(dialog, platform);
    if (dialog.GetOutDib() && dialog.GetOutDib()->IsValid() && dialog.HasPreview()) {
        const CDib& shown = dialog.GetDisplayDib();
        const bool converted = shown.GetWidth() == size.width && shown.GetHeight() == size.height;
        const bool unchanged = shown.GetWidth() == dialog.GetSourceDib().GetWidth() &&
                               shown.GetHeight() == dialog.GetSourceDib().GetHeight();
        FUZZ_CHECK(converted || unchanged);
    }
    platform.queueChoice(scratchPath("saved.jpg"));
    dialog.OnSave();
    checkDialog(dialog, platform);
    dialog.OnConvert();
    checkDialog(dialog, platform);
}

}  // namespace

void dialogCase(const uint8_t* data, size_t size) {
    const bool looksBmp = size >= 2 && data[0] == 'B' && data[1] == 'M';
    // The file under the name that picks its reader, then under the other.
    const std::string asItIs = writeScratchFile(looksBmp ? "input.bmp" : "input.jpg", data, size);
    const std::string misnamed = writeScratchFile(looksBmp ? "input.JPEG" : "input.BMP", data, size);
    const TargetSize typed = typedSize(inputSeed(data, size));
    // Each run starts without a saved file: an earlier input's must not
    // change what this one does.
    std::remove(scratchPath("saved.jpg").c_str());

    // The dialog enters the chosen file's folder, as the desktop's file
    // dialogs do; the fuzzer's own relative paths need the directory back.
    const std::filesystem::path startFolder = std::filesystem::current_path();
    {
        ScriptedPlatform platform;
        CCompressDlg dialog(platform);
        runSession(dialog, platform, asItIs, typed);
        runSession(dialog, platform, misnamed, TargetSize{300, 400});
    }
    std::filesystem::current_path(startFolder);
}

}  // namespace ombrel::fuzz
