#pragma once
// The fit-a-form panel's rules, without its controls: what the boxes as
// typed ask of Convert (or which box holds what cannot be taken, naming it
// and its text), the preset list in the window's language, and the rule
// that a size typed unlike the chosen preset's makes the choice the size as
// typed. Each window only exchanges the fields with its controls
// (Platform::readPanel, refreshPanel).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "text/Message.h"
#include "ui/FormFit.h"

namespace ombrel {

struct PanelReading {
    FormFit fit;
    // What is wrong with the fields, when something is; `fit` is then unset.
    std::optional<Message> problem;
    // Told before converting: the range holds for one reading of a KB only
    // (workflow/FormSize.h).
    std::optional<Message> notice;
};

// The fields' settings. Empty boxes set nothing; a box that holds anything
// but a whole number above 0 is told by its name and text, and a minimum
// above the maximum is told with both.
PanelReading readPanelFields(const PanelFields& fields);

// The list's items: the size as typed first, then every preset with its
// name in `language`, its pixels and, as the tip, its printed size and DPI.
std::vector<PresetItem> presetItems(Language language);

// The preset name the choice keeps once the target is width x height: the
// chosen one while its size is that, else none (the size as typed).
std::string presetForTypedSize(const std::string& chosen, int32_t width, int32_t height);

// A box's text without the blanks around it.
std::string trimmedBoxText(const std::string& text);

}  // namespace ombrel
