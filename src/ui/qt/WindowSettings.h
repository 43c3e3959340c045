#pragma once
// What the window remembers from one run to the next, in the platform's
// standard place for a program's settings (QSettings); the rules of what is
// kept are the window's (ui/RememberedSettings.h).

#include "text/Message.h"
#include "ui/KeyValueStore.h"

class QSettings;

namespace ombrel {

class CompressDialogShell;

// The settings as the key-value store the window's rules read and write.
class QtSettingsStore final : public KeyValueStore {
public:
    explicit QtSettingsStore(QSettings& settings) : settings_(settings) {}
    std::optional<std::string> value(const std::string& key) const override;
    void setValue(const std::string& key, const std::string& value) override;

private:
    QSettings& settings_;
};

// The language to start in (startLanguage of the store).
Language startLanguage(QSettings& settings);
void restoreWindowSettings(CompressDialogShell& window, QSettings& settings);
void saveWindowSettings(CompressDialogShell& window, QSettings& settings);

}  // namespace ombrel
