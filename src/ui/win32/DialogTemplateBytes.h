#pragma once
// A dialog template of res/ as the system's own in-memory dialog template
// (DLGTEMPLATE and its DLGITEMTEMPLATEs), which the dialog functions take in
// place of a compiled resource. Positions and sizes stay in dialog units:
// the system turns them into pixels by the template's font, as it always has.

#include <cstdint>
#include <vector>

#include "res/DialogTemplate.h"

namespace ombrel {

// The template's words, aligned as the system reads them; pass data() to
// DialogBoxIndirectParamW as a DLGTEMPLATE.
std::vector<uint16_t> dialogTemplateBytes(const res::DialogTemplate& dialog);

// The dialog with the controls of `area` after its own, as one template: the
// dialog's caption, font and styles, the area's rectangle (which is given
// in the dialog's coordinates and holds it), the area's controls after the
// dialog's in the tab order.
std::vector<uint16_t> dialogTemplateBytes(const res::DialogTemplate& dialog, const res::DialogTemplate& area);

// A control's place and size as the system is given them. A drop-down
// list's height is that of the list when it is open, which the templates do
// not say: it gets room for a few items below its box.
res::DialogUnitRect systemControlRect(const res::ControlTemplate& control);

}  // namespace ombrel
