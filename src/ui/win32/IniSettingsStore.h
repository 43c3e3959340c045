#pragma once
// What the window remembers on Windows: a small INI file, by default
// %APPDATA%\Ombrel\settings.ini, of one section of "key=value" lines in
// UTF-8 with CRLF line ends. It is read once, when the store is made, and
// written whole by save(): into a new file beside it that then takes its
// place, so that a crash or a full disk never leaves half a file.

#include <map>
#include <optional>
#include <string>

#include "ui/KeyValueStore.h"

namespace ombrel {

class IniSettingsStore final : public KeyValueStore {
public:
    // Reads the file at PATH (UTF-8) when there is one. A file that cannot
    // be read, or lines that are no "key=value", hold nothing.
    explicit IniSettingsStore(std::string path);

    std::optional<std::string> value(const std::string& key) const override;
    // A value of more than one line is not kept: the file holds one a line.
    void setValue(const std::string& key, const std::string& value) override;

    // Writes every value, making the file's folder when it is missing;
    // false when the file could not be written (the old one is then as it
    // was).
    bool save() const;

    // %APPDATA%\Ombrel\settings.ini; empty when the system names no
    // application-data folder.
    static std::string standardPath();

    // The file's text of these values, and the values of a file's text.
    static std::string textOf(const std::map<std::string, std::string>& values);
    static std::map<std::string, std::string> valuesOf(const std::string& text);

private:
    std::string path_;
    std::map<std::string, std::string> values_;
};

}  // namespace ombrel
