/*
 * Carries the window's settings to and from a key-value store as text. startLanguage needs only
 * the store, so it can run before the window is built; restoreSettings then fills the built
 * window, and saveSettings writes the same keys. Reading expects missing or malformed values:
 * storedNumber turns them into 0 and storedBox into empty text, which the callers take as nothing
 * remembered.
 */
#include "ui/RememberedSettings.h"

#include <cstdint>
#include <limits>

#include "files/FilePaths.h"
#include "text/Locale.h"
#include "ui/CompressDlg.h"
#include "ui/FormPanel.h"
#include "ui/WindowLogic.h"

namespace ombrel {
namespace {

// The keys, stable from one version to the next.
constexpr const char* kFolderKey = "folder";
constexpr const char* kTargetWidthKey = "targetWidth";
constexpr const char* kTargetHeightKey = "targetHeight";
constexpr const char* kLanguageKey = "language";
constexpr const char* kKbMinKey = "kbMin";
constexpr const char* kKbMaxKey = "kbMax";
constexpr const char* kDpiKey = "dpi";
constexpr const char* kFitKey = "fit";
constexpr const char* kPresetKey = "preset";
// From here on the names mix stored values with keys. restoreSettings compares with "crop" and
// "bilinear" alone, so any other text, or none, means stretch and smooth.
constexpr const char* kCropName = "crop";
constexpr const char* kStretchName = "stretch";
constexpr const char* kReductionKey = "reduction";
constexpr const char* kBilinearName = "bilinear";
constexpr const char* kSmoothName = "smooth";
// Languages as the settings spell them.
constexpr const char* kChineseName = "zh";
constexpr const char* kEnglishName = "en";

// A whole number above 0 the store holds under `key`, or 0.
int32_t storedNumber(const KeyValueStore& store, const char* key) {
    const std::optional<std::string> text = store.value(key);
    // The length limit keeps the sum within int64. Ten digits can still exceed int32: 9999999999
    // passes here and becomes 0 at the return.
    if (!text || text->empty() || text->size() > 10) return 0;
    int64_t value = 0;
    for (const char c : *text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + (c - '0');
    }
    return value <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : 0;
}

// A remembered KB or DPI number for its box: a whole number above 0, or
// nothing.
std::string storedBox(const KeyValueStore& store, const char* key) {
    const int32_t value = storedNumber(store, key);
    // The number is written anew, so a stored "0050" fills the box with "50".
    return value > 0 ? std::to_string(value) : std::string();
}

}  // namespace

Language startLanguage(const KeyValueStore& store) {
    // A missing language becomes empty text, which matches neither name and falls through to the
    // environment's rule.
    const std::string stored = store.value(kLanguageKey).value_or("");
    if (stored == kChineseName) return Language::kChinese;
    if (stored == kEnglishName) return Language::kEnglish;
    // The command line's rule, so both programs agree on a system.
    return languageOfEnvironment();
}

void restoreSettings(WindowLogic& window, const KeyValueStore& store) {
    const std::string folder = store.value(kFolderKey).value_or("");
    // A folder can vanish between two runs, so it is looked up again before the file dialogs are
    // pointed at it.
    if (!folder.empty() && isExistingFolder(folder)) window.platform().setDialogFolder(folder);

    // The sizes must be set before SetPanel below, which keeps the preset only if the dialog's
    // size equals the preset's. In the other order a remembered preset would be compared with the
    // start size and could be lost.
    CCompressDlg& dialog = window.dialog();
    // The condition also tests the number: 0 skips the call, and width and height are restored
    // independently of each other.
    if (const int32_t width = storedNumber(store, kTargetWidthKey)) dialog.SetTargetWidth(width);
    if (const int32_t height = storedNumber(store, kTargetHeightKey)) dialog.SetTargetHeight(height);

    PanelFields panel;
    panel.kbMin = storedBox(store, kKbMinKey);
    panel.kbMax = storedBox(store, kKbMaxKey);
    panel.dpi = storedBox(store, kDpiKey);
    panel.crop = store.value(kFitKey).value_or("") == kCropName;
    panel.bilinear = store.value(kReductionKey).value_or("") == kBilinearName;
    panel.preset = store.value(kPresetKey).value_or("");
    window.SetPanel(panel);
}

void saveSettings(WindowLogic& window, KeyValueStore& store) {
    const std::string folder = window.platform().dialogFolder();
    // With no folder to tell, nothing is written, and one remembered from an earlier run stays in
    // the store.
    if (!folder.empty()) store.setValue(kFolderKey, folder);
    store.setValue(kTargetWidthKey, std::to_string(window.dialog().GetTargetWidth()));
    store.setValue(kTargetHeightKey, std::to_string(window.dialog().GetTargetHeight()));
    store.setValue(kLanguageKey, window.language() == Language::kChinese ? kChineseName : kEnglishName);

    // ReadPanel asks the controls themselves, so text typed since the last event is saved too;
    // panel() would give only the last reading.
    const PanelFields panel = window.ReadPanel();
    store.setValue(kKbMinKey, trimmedBoxText(panel.kbMin));
    store.setValue(kKbMaxKey, trimmedBoxText(panel.kbMax));
    store.setValue(kDpiKey, trimmedBoxText(panel.dpi));
    store.setValue(kFitKey, panel.crop ? kCropName : kStretchName);
    store.setValue(kReductionKey, panel.bilinear ? kBilinearName : kSmoothName);
    // The empty name is written as well, so that a size as typed replaces a preset remembered
    // earlier.
    store.setValue(kPresetKey, panel.preset);
}

}  // namespace ombrel
