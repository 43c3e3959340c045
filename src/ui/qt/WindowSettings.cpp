#include "ui/qt/WindowSettings.h"

#include <QDir>
#include <QSettings>

#include "platform/qt/QtPlatform.h"
#include "text/Locale.h"
#include "ui/CompressDlg.h"
#include "ui/qt/CompressDialogShell.h"

namespace ombrel {
namespace {

// The keys, stable from one version to the next.
const QString kFolderKey = QStringLiteral("folder");
const QString kTargetWidthKey = QStringLiteral("targetWidth");
const QString kTargetHeightKey = QStringLiteral("targetHeight");
const QString kLanguageKey = QStringLiteral("language");

// Languages as the settings file spells them.
const QString kChineseName = QStringLiteral("zh");
const QString kEnglishName = QStringLiteral("en");

// A positive size the settings hold, or 0.
int storedSize(const QSettings& settings, const QString& key) {
    bool ok = false;
    const int value = settings.value(key).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

}  // namespace

Language startLanguage(const QSettings& settings) {
    const QString stored = settings.value(kLanguageKey).toString();
    if (stored == kChineseName) return Language::kChinese;
    if (stored == kEnglishName) return Language::kEnglish;
    // The command line's rule, so both programs agree on a system.
    return languageOfEnvironment();
}

void restoreWindowSettings(CompressDialogShell& window, const QSettings& settings) {
    const QString folder = settings.value(kFolderKey).toString();
    if (!folder.isEmpty() && QDir(folder).exists()) window.platform().setFolder(folder);

    CCompressDlg& dialog = window.logic();
    if (const int width = storedSize(settings, kTargetWidthKey)) dialog.SetTargetWidth(width);
    if (const int height = storedSize(settings, kTargetHeightKey)) dialog.SetTargetHeight(height);
    window.platform().refreshControls(dialog.GetExchangedFields());
}

void saveWindowSettings(const CompressDialogShell& window, QSettings& settings) {
    if (!window.platform().folder().isEmpty()) settings.setValue(kFolderKey, window.platform().folder());
    settings.setValue(kTargetWidthKey, window.logic().GetTargetWidth());
    settings.setValue(kTargetHeightKey, window.logic().GetTargetHeight());
    settings.setValue(kLanguageKey, window.language() == Language::kChinese ? kChineseName : kEnglishName);
}

}  // namespace ombrel
