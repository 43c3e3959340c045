#pragma once
// The built-in sizes of standard photos that forms ask for, as plain data:
// the command line's --preset takes them by name, and the window lists them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/Message.h"

namespace ombrel::res {

struct SizePreset {
    const char* name;         // as typed after --preset
    int32_t width;            // pixels
    int32_t height;
    int32_t dotsPerInch;      // the density written with it
    const char* millimetres;  // the printed size, "25×35 mm"
    MessageId title;          // its name as the window lists it, in each language
};

struct SizePresetTable {
    const SizePreset* entries;
    size_t count;
};

extern const SizePresetTable kSizePresets;

// The preset of that name; nullptr when there is none.
const SizePreset* sizePresetNamed(const std::string& name);

// What a list of presets shows of one, the window's and the web page's
// alike: its name as the list calls it (its title in the language, or the
// name typed after --preset) with its pixels, "一寸 295×413", and the tip,
// its printed size and density, "25×35 mm，300 dpi".
Message presetLabel(const SizePreset& preset, const std::string& shownName);
Message presetTip(const SizePreset& preset);

}  // namespace ombrel::res
