/*
 * Carries the window's state to and from QSettings: the folder, the target size, the language, the
 * panel's number boxes and its choices. A number that is missing or not above 0 leaves its field
 * or box as it was, while a missing choice counts as not crop and not bilinear. Restoring fills
 * the dialog's fields first, then shows them in the controls, and settles the preset last, since
 * that is checked against the size.
 */
#include "ui/qt/WindowSettings.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>

#include "platform/qt/QtPlatform.h"
#include "text/Locale.h"
#include "ui/CompressDlg.h"
#include "ui/qt/CompressDialogShell.h"
#include "ui/qt/FitFormPanel.h"

namespace ombrel {
namespace {

// The keys, stable from one version to the next.
const QString kFolderKey = QStringLiteral("folder");
const QString kTargetWidthKey = QStringLiteral("targetWidth");
const QString kTargetHeightKey = QStringLiteral("targetHeight");
const QString kLanguageKey = QStringLiteral("language");
const QString kKbMinKey = QStringLiteral("kbMin");
const QString kKbMaxKey = QStringLiteral("kbMax");
const QString kDpiKey = QStringLiteral("dpi");
const QString kFitKey = QStringLiteral("fit");
const QString kPresetKey = QStringLiteral("preset");
const QString kCropName = QStringLiteral("crop");
const QString kStretchName = QStringLiteral("stretch");
const QString kReductionKey = QStringLiteral("reduction");
const QString kBilinearName = QStringLiteral("bilinear");
const QString kSmoothName = QStringLiteral("smooth");

// Languages as the settings file spells them.
const QString kChineseName = QStringLiteral("zh");
const QString kEnglishName = QStringLiteral("en");

// A positive size the settings hold, or 0.
int storedSize(const QSettings& settings, const QString& key) {
    // A missing key and text such as "12a" both fail the conversion and give 0, which callers take
    // as nothing stored.
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Puts a remembered KB or DPI number back into its box: a whole number
// above 0, or nothing.
void restoreNumberBox(QLineEdit* box, const QSettings& settings, const QString& key) {
    if (storedSize(settings, key) > 0) box->setText(QString::number(storedSize(settings, key)));
}

// The text is stored unchecked, so an emptied box replaces an older number; what is not a number
// above 0 is dropped by storedSize when it is read.
void saveNumberBox(const QLineEdit* box, QSettings& settings, const QString& key) {
    settings.setValue(key, box->text().trimmed());
}

}  // namespace

Language startLanguage(const QSettings& settings) {
    // Any spelling other than the two known ones, or none, leaves the decision to the environment.
    const QString stored = settings.value(kLanguageKey).toString();
    if (stored == kChineseName) return Language::kChinese;
    if (stored == kEnglishName) return Language::kEnglish;
    // The command line's rule, so both programs agree on a system.
    return languageOfEnvironment();
}

void restoreWindowSettings(CompressDialogShell& window, const QSettings& settings) {
    const QString folder = settings.value(kFolderKey).toString();
    // A folder deleted or unplugged since the last run is passed over, and the platform keeps the
    // one it has.
    if (!folder.isEmpty() && QDir(folder).exists()) window.platform().setFolder(folder);

    CCompressDlg& dialog = window.logic();
    if (const int width = storedSize(settings, kTargetWidthKey)) dialog.SetTargetWidth(width);
    if (const int height = storedSize(settings, kTargetHeightKey)) dialog.SetTargetHeight(height);
    // The setters change the dialog's fields only; this puts them into the controls.
    window.platform().refreshControls(dialog.GetExchangedFields());

    FitFormPanel& panel = window.panel();
    restoreNumberBox(panel.kbMinBox(), settings, kKbMinKey);
    restoreNumberBox(panel.kbMaxBox(), settings, kKbMaxKey);
    restoreNumberBox(panel.dpiBox(), settings, kDpiKey);
    panel.chooseCrop(settings.value(kFitKey).toString() == kCropName);
    panel.chooseBilinear(settings.value(kReductionKey).toString() == kBilinearName);
    // The preset stays chosen only while its size is the one typed.
    panel.choosePreset(settings.value(kPresetKey).toString());
    // Runs after choosePreset and with the restored size: a stored preset whose size differs from
    // it gives way to the typed size.
    panel.followTypedSize(dialog.GetTargetWidth(), dialog.GetTargetHeight());
}

void saveWindowSettings(const CompressDialogShell& window, QSettings& settings) {
    // With no folder set, the one stored earlier is kept rather than blanked.
    if (!window.platform().folder().isEmpty()) settings.setValue(kFolderKey, window.platform().folder());
    settings.setValue(kTargetWidthKey, window.logic().GetTargetWidth());
    settings.setValue(kTargetHeightKey, window.logic().GetTargetHeight());
    settings.setValue(kLanguageKey, window.language() == Language::kChinese ? kChineseName : kEnglishName);

    const FitFormPanel& panel = window.panel();
    saveNumberBox(panel.kbMinBox(), settings, kKbMinKey);
    saveNumberBox(panel.kbMaxBox(), settings, kKbMaxKey);
    saveNumberBox(panel.dpiBox(), settings, kDpiKey);
    settings.setValue(kFitKey, panel.cropChosen() ? kCropName : kStretchName);
    settings.setValue(kReductionKey, panel.bilinearChosen() ? kBilinearName : kSmoothName);
    const res::SizePreset* preset = panel.chosenPreset();
    // Stored by name, so the choice does not hang on a position in the list; the empty name stands
    // for the typed size.
    settings.setValue(kPresetKey, preset ? QString::fromUtf8(preset->name) : QString());
}

}  // namespace ombrel
