#include "ui/qt/WindowSettings.h"

#include <QSettings>

#include "ui/RememberedSettings.h"
#include "ui/qt/CompressDialogShell.h"

namespace ombrel {

std::optional<std::string> QtSettingsStore::value(const std::string& key) const {
    const QVariant stored = settings_.value(QString::fromStdString(key));
    if (!stored.isValid()) return std::nullopt;
    return stored.toString().toStdString();
}

void QtSettingsStore::setValue(const std::string& key, const std::string& value) {
    settings_.setValue(QString::fromStdString(key), QString::fromStdString(value));
}

Language startLanguage(QSettings& settings) { return startLanguage(QtSettingsStore(settings)); }

void restoreWindowSettings(CompressDialogShell& window, QSettings& settings) {
    restoreSettings(window.window(), QtSettingsStore(settings));
}

void saveWindowSettings(CompressDialogShell& window, QSettings& settings) {
    QtSettingsStore store(settings);
    saveSettings(window.window(), store);
}

}  // namespace ombrel
