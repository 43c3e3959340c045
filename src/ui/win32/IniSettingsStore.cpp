/*
 * Keeps settings in a map and carries them to and from an INI text. The constructor fills the map
 * through fileText and valuesOf, after which value and setValue work in memory; changes reach the
 * disk when save is called, which renders the whole map with textOf.
 */
#include "ui/win32/IniSettingsStore.h"

#include <windows.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "files/ReadableFile.h"
#include "files/SafeFileReplace.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

constexpr char kSection[] = "[Ombrel]";
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
// Far more than the window's few settings: a larger file is not ours.
constexpr int64_t kLargestFile = 64 * 1024;

std::string fileText(const std::string& path) {
    ReadableFile file;
    // A missing, unreadable or oversized file gives the same empty text, so the store simply
    // starts without values.
    if (file.open(path) != FileOpening::kOpened || file.size() > kLargestFile) return {};
    std::string text(static_cast<size_t>(file.size()), '\0');
    if (!text.empty() && !file.readAt(0, text.data(), text.size())) return {};
    return text;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {
    if (!path_.empty()) values_ = valuesOf(fileText(path_));
}

std::optional<std::string> IniSettingsStore::value(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void IniSettingsStore::setValue(const std::string& key, const std::string& value) {
    // These keys would not survive a round trip: "a=b" with value "c" would be read back as "a"
    // with value "b=c", and a leading bracket or semicolon would make the line be skipped. A
    // refused call leaves the earlier value in place.
    if (key.empty() || key.find_first_of("=\r\n") != std::string::npos || key[0] == '[' || key[0] == ';') return;
    if (value.find_first_of("\r\n") != std::string::npos) return;
    values_[key] = value;
}

std::string IniSettingsStore::textOf(const std::map<std::string, std::string>& values) {
    std::string text = std::string(kSection) + "\r\n";
    for (const auto& [key, value] : values) text += key + "=" + value + "\r\n";
    return text;
}

std::map<std::string, std::string> IniSettingsStore::valuesOf(const std::string& text) {
    std::map<std::string, std::string> values;
    size_t start = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts; start then passes the end of the text and
        // stops the loop.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        // Section lines, comments and anything without a key are not values.
        if (equals == std::string::npos || equals == 0 || line[0] == '[' || line[0] == ';') continue;
        // Splits at the first equals sign, so a value may hold more of them. Spaces are kept, and
        // a repeated key takes its last value.
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

bool IniSettingsStore::save() const {
    if (path_.empty()) return false;
    const size_t separator = path_.find_last_of("\\/");
    // Makes the last folder of the path but not its parents.
    if (separator != std::string::npos && separator > 0)
        CreateDirectoryW(utf16FromUtf8(path_.substr(0, separator)).c_str(), nullptr);  // there already: fine
    const std::string text = textOf(values_);
    return replaceFileSafely(path_.c_str(), [&text](std::FILE* out) {
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    });
}

std::string IniSettingsStore::standardPath() {
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length == 0) return {};
    std::vector<wchar_t> folder(length, L'\0');
    // The first call's length counts the terminating null and this one's does not; a mismatch
    // means that the variable changed in between or could not be read.
    if (GetEnvironmentVariableW(L"APPDATA", folder.data(), length) + 1 != length) return {};
    return utf8FromUtf16(folder.data()) + "\\Ombrel\\settings.ini";
}

}  // namespace ombrel
