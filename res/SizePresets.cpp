// Standard photo sizes at 300 dpi: the pixels are the millimetres at that
// density, rounded (25 mm / 25.4 mm x 300 = 295).

#include "res/SizePresets.h"

#include <iterator>

namespace ombrel::res {
namespace {

// Width stands before height: 35×49 mm gives 413 by 579, as 49 / 25.4 x 300 = 578.7.
const SizePreset kEntries[] = {
    {"1inch", 295, 413, 300, "25×35 mm", MessageId::kPreset1Inch},
    {"2inch", 413, 579, 300, "35×49 mm", MessageId::kPreset2Inch},
    {"small2inch", 390, 567, 300, "33×48 mm", MessageId::kPresetSmall2Inch},
};

}  // namespace

const SizePresetTable kSizePresets{kEntries, std::size(kEntries)};

// The match is exact, case included: "1Inch" finds nothing. The result points into the static
// table, so the caller must not free it.
const SizePreset* sizePresetNamed(const std::string& name) {
    // By reference, since the address of a copy would dangle after the return.
    for (const SizePreset& preset : kEntries)
        if (name == preset.name) return &preset;
    return nullptr;
}

// For 1inch, number carries 295 and number2 carries 413.
Message presetLabel(const SizePreset& preset, const std::string& shownName) {
    Message label{MessageId::kPresetChoice};
    label.text = shownName;
    label.number = preset.width;
    label.number2 = preset.height;
    return label;
}

Message presetTip(const SizePreset& preset) {
    Message tip{MessageId::kPresetSize};
    tip.text = preset.millimetres;
    tip.number = preset.dotsPerInch;
    return tip;
}

}  // namespace ombrel::res
