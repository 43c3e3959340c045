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

}  // namespace ombrel
