#pragma once
// Where the window's settings are kept from one run to the next, as text
// values under stable keys: the Qt window's QSettings, the Windows window's
// INI file. The rules of what is kept (ui/RememberedSettings.h) are the
// same over either.

#include <optional>
#include <string>

namespace ombrel {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The value under `key`; nothing when none is kept.
    virtual std::optional<std::string> value(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, const std::string& value) = 0;
};

}  // namespace ombrel
